/*
 * Splits a typed chat line into an optional private recipient and a message, names the emoticon
 * sound files, and picks the sound a message plays. ParseChatLine tries a quoted recipient first,
 * then a plain one, and both rely on MessageAfter for the blank and the rest of the line. Any
 * failure falls back to the whole line as a message for everyone. FindSmilieSound lowercases the
 * text once, then walks the 128 trigger entries in an order set by the caller's start, and the
 * first whole-word match gives the sound.
 */
#include "Tovrel/Zelvane/Client/GameObject/ChatText.h"

#include <algorithm>

namespace Tovrel::Zelvane::Client::GameObject {

namespace {

// One trigger entry: a pattern and the kEmoticonSoundNames index it plays. Equal patterns under
// different sounds are separate entries, so which one wins depends only on where the search
// starts.
struct Trigger {
  const char* pattern;
  std::size_t sound;
};

// The searched order matters only through the random start; kept in the
// order players know (some patterns appear under several sounds).
constexpr std::array<Trigger, 128> kTriggers = {{
    {"lol", 0},       {":d", 0},        {":-d", 0},       {"mdr", 1},       {":d", 1},        {":-d", 1},
    {"lol", 2},       {"gniarc", 3},    {">:)", 3},       {">=)", 3},       {">:-)", 3},      {">:)", 4},
    {">=)", 4},       {">:-)", 4},      {"wouhou", 5},    {"youhou", 5},    {":d", 5},        {":-d", 5},
    {":p", 6},        {":-p", 6},       {">:)", 7},       {">=)", 7},       {">:-)", 7},      {":>", 7},
    {"banzai", 8},    {"youpi", 9},     {"youpie", 9},    {"youhou", 9},    {":d", 9},        {"^^", 9},
    {"alleluia", 10}, {"alleluia", 11}, {"bonsai", 12},   {"banzai", 12},   {"bansai", 12},   {"burp", 13},
    {"rot", 13},      {"burp", 14},     {"rot", 14},      {"burp", 15},     {"rot", 15},      {"chicken", 16},
    {"chicken", 17},  {"chicken", 18},  {"chicken", 19},  {"euh", 20},      {":?", 20},       {":-?", 20},
    {"grr", 21},      {"grrr", 21},     {"grrrr", 21},    {"grrrrr", 21},   {":@", 21},       {":-@", 21},
    {"fuck", 21},     {">:o", 21},      {">:-o", 21},     {"lol", 22},      {"haha", 22},     {"rofl", 23},
    {"hihi", 23},     {"mdr", 23},      {"juhu", 24},     {"jouhou", 24},   {"kamikaze", 25}, {"kamikazee", 25},
    {"kamikazi", 25}, {"hehe", 26},     {"lol", 26},      {"lol", 27},      {"mdr", 27},      {"mdr", 27},
    {"rofl", 27},     {"meep", 28},     {"bipbip", 28},   {"muhaha", 29},   {"muhahah", 29},  {"mouhaha", 29},
    {"mouahah", 29},  {"oops", 30},     {"oups", 30},     {":s", 30},       {":-s", 30},      {"tarzan", 31},
    {"yahoo", 31},    {"banzai", 31},   {"bansai", 31},   {"tictac", 32},   {"tic-tac", 32},  {"tic tac", 32},
    {"ticking", 32},  {"uhoh", 33},     {"uh-oh", 33},    {"uh oh", 33},    {":o", 33},       {":-o", 33},
    {"woohoo", 34},   {"wuhoo", 34},    {"wouhoo", 34},   {"snif", 35},     {":'(", 35},      {":''(", 35},
    {":((", 35},      {":\"(", 35},     {"doh", 36},      {"d'oh", 36},     {"dho", 36},      {":!", 36},
    {"xo", 36},       {"x-o", 36},      {"doh", 37},      {"d'oh", 37},     {"dho", 37},      {":!", 37},
    {"xo", 37},       {"x-o", 37},      {"doh", 38},      {"d'oh", 38},     {"dho", 38},      {":!", 38},
    {"xo", 38},       {"x-o", 38},      {"********", 22}, {"********", 22}, {"********", 22}, {"********", 22},
    {"********", 22}, {"********", 22},
}};

static_assert(kTriggers.back().pattern != nullptr, "every trigger has a pattern");

// The six ASCII whitespace characters, tested directly so that no locale takes part.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only ASCII letters block a whole-word match; digits, punctuation and bytes above 127 do not, so
// "lol2" still matches "lol".
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Past the blanks at `at`; `at` itself when there are none.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The message after a recipient that ends at `at`: at least one blank, then
// the rest, which may not hold a line break.
std::optional<std::string_view> MessageAfter(std::string_view line, std::size_t at) {
  // Requires at least one blank after the recipient: for "/msg bob" the recipient ends at the end
  // of the line, start equals at, and the line stays public. For "/msg bob " the message is empty.
  const std::size_t start = SkipBlanks(line, at);
  if (start == at) return std::nullopt;
  const std::string_view rest = line.substr(start);
  // A line break anywhere in the message makes the whole line a message for everyone.
  if (rest.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return rest;
}

std::optional<ChatLine> QuotedRecipient(std::string_view line, std::size_t at) {
  // For `/msg "a b" hi` the quotes sit at 5 and 9, so the recipient is "a b" and the message is
  // "hi". An empty `""` or an unclosed quote fails here and is left to PlainRecipient.
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  const std::size_t close = line.find('"', at + 1);
  if (close == std::string_view::npos || close == at + 1) return std::nullopt;
  const auto message = MessageAfter(line, close + 1);
  if (!message) return std::nullopt;
  return ChatLine{std::string(line.substr(at + 1, close - at - 1)), std::string(*message)};
}

// The recipient runs to the first blank, so `/msg "a b hi` gives the recipient `"a` and the
// message "b hi". "/msg bob   hi there" gives "bob" and "hi there", because all the blanks between
// are skipped.
std::optional<ChatLine> PlainRecipient(std::string_view line, std::size_t at) {
  std::size_t end = at;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  if (end == at) return std::nullopt;
  const auto message = MessageAfter(line, end);
  if (!message) return std::nullopt;
  return ChatLine{std::string(line.substr(at, end - at)), std::string(*message)};
}

// Only A to Z change, one byte for one byte, so each pattern position found in the lowered text is
// also a position in the original.
std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// For example, "xlol" fails on the 'x', while "(lol)" and "lol!" match.
bool IsWholeWordAt(std::string_view text, std::size_t at, std::size_t length) {
  const bool letter_before = at > 0 && IsAsciiLetter(text[at - 1]);
  const bool letter_after = at + length < text.size() && IsAsciiLetter(text[at + length]);
  return !letter_before && !letter_after;
}

}  // namespace

// "/msg" must open the line and be followed by at least one blank. "/msgbob hi" leaves at at 4,
// not past it, so it is public, and " /msg bob hi" fails the prefix test.
ChatLine ParseChatLine(std::string_view line) {
  constexpr std::string_view kCommand = "/msg";
  if (line.substr(0, kCommand.size()) == kCommand) {
    const std::size_t at = SkipBlanks(line, kCommand.size());
    if (at > kCommand.size()) {
      if (auto quoted = QuotedRecipient(line, at)) return *quoted;
      if (auto plain = PlainRecipient(line, at)) return *plain;
    }
  }
  // The fallback keeps the line as typed, including a leading "/msg" that did not parse.
  return ChatLine{std::nullopt, std::string(line)};
}

const std::array<const char*, kEmoticonSoundCount> kEmoticonSoundNames = {
    "Giggle1",  "Giggle2",  "Giggle3",   "Giggle4",  "Giggle5", "Giggle6", "Giggle7", "Giggle8",
    "Bansai",   "Youpi",    "Alleluia2", "Alleluia", "Bansai",  "Burp2",   "Burp3",   "Burp",
    "Chicken1", "Chicken2", "Chicken3",  "Chicken4", "Euh",     "Grr",     "Haha",    "Hihi",
    "Juhu",     "Kamikaze", "Laugh",     "Lol",      "Meep",    "Muhaha",  "Oops",    "Tarzan",
    "Tic-tac",  "Uh-oh",    "Woohoo",    "Snif",     "Doh1",    "Doh2",    "Doh3"};

// at() throws std::out_of_range for an index of 39 or more; index 8 gives
// "Sounds/InGame/EmotiSounds/Bansai.wav".
std::string EmoticonSoundPath(std::size_t index) {
  return std::string("Sounds/InGame/EmotiSounds/") + kEmoticonSoundNames.at(index) + ".wav";
}

// The table is lowercased once here rather than once per pattern; the patterns themselves hold no
// capitals.
std::optional<std::size_t> FindSmilieSound(std::string_view text, unsigned start) {
  const std::string lower = AsciiLowerCase(text);
  for (unsigned j = 0; j < kTriggers.size(); ++j) {
    // XOR with a fixed value permutes 0 to 127, so each of the 128 entries is tried exactly once.
    // For start 5 the order is 5, 4, 7, 6, 1 and so on, and a start above 127 acts as start &
    // 0x7F.
    const Trigger& trigger = kTriggers[(start ^ j) & 0x7F];
    const std::string_view pattern = trigger.pattern;
    // Only the first occurrence is tested: in "xlol lol" find returns 1, the 'x' rejects it, and
    // this entry does not look at the later "lol".
    const std::size_t at = lower.find(pattern);
    if (at != std::string::npos && IsWholeWordAt(lower, at, pattern.size())) return trigger.sound;
  }
  return std::nullopt;
}

}  // namespace Tovrel::Zelvane::Client::GameObject

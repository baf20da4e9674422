/*
 * Parses the server's list of games and its record of a kept game into plain values, and tracks
 * where a replay stands. ParseGameList splits the text on ';' and then on ':', checking each
 * field. ParseReplayedGame reads one round per non-blank line through ParseGameRecord and holds
 * later rounds to the first round's variant. It takes the players and the result from the first
 * line's JSON. ReplayCursor holds each round's move count and clamps every step to it.
 */
#include "Tovrel/Zelvane/GameReplay.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace Tovrel::Zelvane {
namespace {

// Collected so that ReplayTexts can hand every key to the translations in one span.
constexpr const char* kTexts[] = {
    kReplayMove, kReplayRoundMove, kReplayWon,   kReplayDraw, kGamesOf,         kNoGamesOf,   kGamesAsked,  kGameWon,
    kGameLost,   kReplayButton,    kCloseButton, kNoSuchGame, kTooManyRequests, kNoGamesKept, kBadGameList, kBadRecord};

// The parts of `text` between `separator`s (one empty part for "").
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // "a;;b" gives "a", "" and "b", and a trailing separator gives a final empty part.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // For the last part, the npos length takes the rest of the text.
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<long long> Number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Any whole long long is accepted, negatives included; range checks are left to the callers.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename T>
std::optional<T> Refuse(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ListedGame>> ParseGameList(std::string_view text, std::string* error) {
  using List = std::vector<ListedGame>;
  List games;
  // Checked first because Split would turn "" into one empty entry, which would fail the six-field
  // check.
  if (text.empty()) return games;
  const auto entries = Split(text, ';');
  // The count is checked before any entry is read.
  if (entries.size() > kMaxListedGames) return Refuse<List>(error, "too many games");
  for (std::string_view entry : entries) {
    const auto fields = Split(entry, ':');
    // An entry such as "7:v:w:b:draw:100" has exactly six fields.
    if (fields.size() != 6) return Refuse<List>(error, "an entry has not six fields");
    const auto id = Number(fields[0]);
    const auto finished = Number(fields[5]);
    // Only the id must be positive; the finished time may be any number.
    if (!id || *id <= 0 || !finished) return Refuse<List>(error, "a game's id or time is not a number");
    if (fields[1].empty() || fields[2].empty() || fields[3].empty())
      return Refuse<List>(error, "a game's rules or player is missing");
    if (fields[4] != "white" && fields[4] != "black" && fields[4] != "draw")
      return Refuse<List>(error, "unknown result \"" + std::string(fields[4]) + "\"");
    games.push_back({*id, std::string(fields[1]), std::string(fields[2]), std::string(fields[3]),
                     std::string(fields[4]), *finished});
  }
  return games;
}

std::optional<ReplayedGame> ParseReplayedGame(std::string_view text, std::string* error) {
  // The limit applies to the whole text before it is split into lines.
  if (text.size() > kMaxRecordText * 4) return Refuse<ReplayedGame>(error, "the record is too long");
  ReplayedGame game;
  for (std::string_view line : Split(text, '\n')) {
    // Lines that are blank or hold only spaces, including the empty part after a final newline,
    // are skipped and are not counted as rounds.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    // Checked before parsing, so one round over the limit is refused without being read.
    if (game.rounds.size() == kMaxReplayRounds) return Refuse<ReplayedGame>(error, "too many rounds");
    RecordError refusal;
    // The first round sets the variant, and every later round is passed it so that ParseGameRecord
    // refuses a mismatch.
    const std::optional<GameRule> expected =
        game.rounds.empty() ? std::nullopt : std::optional<GameRule>(game.rounds.front().rules.gameRule);
    auto round = ParseGameRecord(line, &refusal, expected);
    // Prefixes every message with the round's 1-based number, as in "round 2: ".
    const std::string where = "round " + std::to_string(game.rounds.size() + 1) + ": ";
    if (!round) return Refuse<ReplayedGame>(error, where + refusal.Text());
    if (game.rounds.empty()) {
      // ParseGameRecord read it: a JSON object.
      const auto facts = nlohmann::json::parse(line, nullptr, false);
      const auto text_of = [&facts](const char* key) {
        const auto found = facts.find(key);
        // A missing key, or a value that is not a string, gives an empty string.
        return found != facts.end() && found->is_string() ? found->get<std::string>() : std::string();
      };
      game.white = text_of("white");
      game.black = text_of("black");
      game.result = text_of("result");
      if (game.white.empty() || game.black.empty()) return Refuse<ReplayedGame>(error, where + "no players");
      if (game.result != "white" && game.result != "black" && game.result != "draw")
        return Refuse<ReplayedGame>(error, where + "no known result");
    }
    game.rounds.push_back(std::move(*round));
  }
  if (game.rounds.empty()) return Refuse<ReplayedGame>(error, "the record has no round");
  return game;
}

ReplayCursor::ReplayCursor(std::vector<std::size_t> round_moves) : moves_(std::move(round_moves)) {
  // An empty list becomes one round with no moves, so moves_[round_] is always valid.
  if (moves_.empty()) moves_.push_back(0);
}

bool ReplayCursor::Go(Step step) {
  // Saved so that Go can tell whether the step changed anything.
  const std::size_t round = round_, move = move_;
  switch (step) {
    case Step::Start:
      move_ = 0;
      break;
    case Step::Back:
      // At 0 the count stays 0 instead of wrapping the unsigned value.
      move_ -= move_ > 0 ? 1 : 0;
      break;
    case Step::Forward:
      // Forward stops at the round's last move.
      move_ = std::min(move_ + 1, moves_[round_]);
      break;
    case Step::End:
      move_ = moves_[round_];
      break;
    case Step::PreviousRound:
      if (round_ > 0) --round_;
      break;
    case Step::NextRound:
      if (round_ + 1 < moves_.size()) ++round_;
      break;
  }
  // Changing round resets to the start. From round 2 at move 5, PreviousRound gives round 1 at
  // move 0 and returns true. From round 0 the same step changes nothing and returns false.
  if (round_ != round) move_ = 0;
  return round_ != round || move_ != move;
}

std::span<const char* const> ReplayTexts() {
  return kTexts;
}

}  // namespace Tovrel::Zelvane

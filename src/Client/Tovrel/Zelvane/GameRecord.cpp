/*
 * Reads and writes a round's record in two text forms: a bare string of classic column digits, or
 * a JSON object holding rules and move words. Every move read is played on a grid built by
 * GridFactory, so only records whose moves the grid accepts are returned. A failure is reported as
 * a RecordError that points at one of the fixed message patterns, which RecordMessagePatterns
 * lists for translation. RecordToText chooses the digit form only for default rules.
 * ParseGameRecord chooses the parser by whether the trimmed text begins with '{'.
 */
#include "Tovrel/Zelvane/GameRecord.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "Tovrel/Zelvane/GridFactory.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane {

namespace {

using Json = nlohmann::json;
using Connect4Grid::CounterType;

constexpr const char* kTruncated = "The game record is truncated.";
constexpr const char* kNotARecord = "This is not a game record.";
constexpr const char* kTooLong = "The game record is too long.";
constexpr const char* kUnknownVersion = "The game record has an unknown version ({}).";
constexpr const char* kBadRules = "The rules of the game record cannot be read.";
constexpr const char* kNotAMove = "Move {} of the game record is not a move.";
constexpr const char* kRefusedMove = "Move {} of the game record is not allowed in that position.";
constexpr const char* kOtherVariant = "This is a record of another variant ({}).";
// SavedGame.cpp's own.
constexpr const char* kNotASavedGame = "This is not a saved game.";
constexpr const char* kUnknownSavedGameVersion = "The saved game has an unknown version ({}).";

// The saved-game patterns are listed here too, so that RecordMessagePatterns covers both files.
constexpr const char* kPatterns[] = {
    kTruncated, kNotARecord,  kTooLong,      kUnknownVersion, kBadRules,
    kNotAMove,  kRefusedMove, kOtherVariant, kNotASavedGame,  kUnknownSavedGameVersion};

// Returns nothing so that callers can return its result directly. Only the pattern pointer is
// stored, which is why every pattern is a string constant.
std::optional<GameRecord> Refuse(RecordError* error, const char* pattern, std::string argument = {}) {
  if (error) *error = {pattern, std::move(argument)};
  return std::nullopt;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  // Both ends exist here, so last >= first; for example, "  45\n" gives "45".
  return text.substr(first, last - first + 1);
}

std::string MoveText(const RecordedMove& move) {
  // The 0-based column is written 1-based, so a Delete counter in column 2 becomes "d3". All other
  // counter types are written with no prefix.
  const char* prefix = move.type == CounterType::Delete ? "d" : (move.type == CounterType::Neutral ? "n" : "");
  return fmt::format("{}{}", prefix, move.column + 1);
}

// The digits carry nothing but the moves: only the default rules fit them.
bool IsClassicDigits(const GameRecord& record) {
  // Comparing with a default-constructed GameRules means any changed field (variant, starting
  // colour or a time limit) forces the JSON form.
  return record.rules == GameRules{};
}

// One move word of the JSON form, its colour taken from the mover; no value
// for anything else.
std::optional<RecordedMove> ParseMoveWord(const Json& word, bool whitesTurn) {
  if (!word.is_string()) return std::nullopt;
  std::string_view text = word.get_ref<const std::string&>();
  // The mover's colour is the default; a "d" or "n" prefix replaces it.
  RecordedMove move{whitesTurn ? CounterType::White : CounterType::Black, 0};
  if (!text.empty() && (text[0] == 'd' || text[0] == 'n')) {
    move.type = text[0] == 'd' ? CounterType::Delete : CounterType::Neutral;
    text.remove_prefix(1);
  }
  // Allows one or two digits with no leading zero, so "10" is accepted and "0" and "05" are
  // refused.
  if (text.empty() || text.size() > 2 || text[0] == '0') return std::nullopt;
  int column = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    column = column * 10 + (c - '0');
  }
  // The texts "1" to "99" give columns 0 to 98, which fit in uint8_t. Whether that column exists
  // is decided by the grid when the move is played.
  move.column = static_cast<std::uint8_t>(column - 1);
  return move;
}

// Plays `move` on `grid`; refuses it with its number (from 1) otherwise.
bool PlayChecked(Connect4Grid::IGrid& grid, const RecordedMove& move, std::size_t number, RecordError* error) {
  // On failure the argument reads like "3 (d4)": the move's number, then its text.
  if (GridFactory::PlayRecordedMove(grid, move)) return true;
  if (error) *error = {kRefusedMove, fmt::format("{} ({})", number, MoveText(move))};
  return false;
}

std::optional<GameRecord> ParseDigits(std::string_view text, RecordError* error) {
  GameRecord record;
  // Digits always mean classic rules with White starting, because StartRound(true) matches the
  // default GameRules of `record`.
  auto grid = GridFactory::MakeGridForRules(GameRule::Classic);
  grid->StartRound(true);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A bad first character means the text is not a digit record at all, while a later one names
    // that move; "44x" is refused as move 3. An empty text never enters the loop and gives a
    // record with no moves.
    if (c < '1' || c > '9') return Refuse(error, i == 0 ? kNotARecord : kNotAMove, std::to_string(i + 1));
    // The colour comes from the grid's turn after the moves before it, because digits carry no
    // colour.
    const RecordedMove move{grid->IsWhitesTurn() ? CounterType::White : CounterType::Black,
                            static_cast<std::uint8_t>(c - '1')};
    if (!PlayChecked(*grid, move, i + 1, error)) return std::nullopt;
    record.moves.push_back(move);
  }
  return record;
}

std::optional<GameRecord> ParseJson(std::string_view text, RecordError* error) {
  Json object;
  try {
    object = Json::parse(text);
  } catch (const Json::parse_error& failure) {
    // The parser stops at the end of the text when the document is cut short.
    return Refuse(error, failure.byte >= text.size() ? kTruncated : kNotARecord);
  } catch (const Json::exception&) {
    // Any other error from the JSON library is also treated as not a record.
    return Refuse(error, kNotARecord);
  }
  if (!object.is_object()) return Refuse(error, kNotARecord);
  const auto version = object.find("record");
  if (version == object.end()) return Refuse(error, kNotARecord);
  // A version written as a string or a float counts as unknown too, and its JSON text becomes the
  // message argument.
  if (!version->is_number_integer() || version->get<std::int64_t>() != kGameRecordVersion)
    return Refuse(error, kUnknownVersion, version->dump());
  const auto rulesText = object.find("rules");
  // The rules object is handed back to GameRules::Parse as text. A missing "rules" key counts as
  // unreadable rules.
  const auto rules = rulesText == object.end() ? std::nullopt : GameRules::Parse(rulesText->dump());
  if (!rules) return Refuse(error, kBadRules);
  const auto moves = object.find("moves");
  if (moves == object.end() || !moves->is_array()) return Refuse(error, kNotARecord);
  // The length is checked before any move is replayed.
  if (moves->size() > kMaxRecordMoves) return Refuse(error, kTooLong);

  GameRecord record{*rules, {}};
  auto grid = GridFactory::MakeGridForRules(rules->gameRule);
  // Each word's colour is taken from the grid's turn, which is why plain move words store no
  // colour.
  grid->StartRound(rules->whitesStart);
  std::size_t number = 0;
  for (const Json& word : *moves) {
    // Moves are numbered from 1 to match the messages.
    ++number;
    const auto move = ParseMoveWord(word, grid->IsWhitesTurn());
    if (!move) return Refuse(error, kNotAMove, std::to_string(number));
    if (!PlayChecked(*grid, *move, number, error)) return std::nullopt;
    record.moves.push_back(*move);
  }
  return record;
}

}  // namespace

std::span<const char* const> RecordMessagePatterns() {
  return kPatterns;
}

std::string RecordError::Text() const {
  return fmt::format(fmt::runtime(pattern), argument);
}

std::string RecordToJson(const GameRecord& record) {
  Json moves = Json::array();
  for (const RecordedMove& move : record.moves) moves.push_back(MoveText(move));
  Json object;
  object["record"] = kGameRecordVersion;
  // The rules go in as a nested object, not a string, by reparsing their Dump text. Keys come out
  // in byte order because nlohmann::json keeps an object's keys sorted.
  object["rules"] = Json::parse(record.rules.Dump());
  object["moves"] = std::move(moves);
  return object.dump();
}

std::string RecordToText(const GameRecord& record) {
  GetVariant(record.rules.gameRule);  // throws for a variant outside the table
  if (!IsClassicDigits(record)) return RecordToJson(record);
  std::string digits;
  digits.reserve(record.moves.size());
  // Column 3 is written as '4'; counter types are not written in this form.
  for (const RecordedMove& move : record.moves) digits += static_cast<char>('1' + move.column);
  return digits;
}

std::optional<GameRecord> ParseGameRecord(std::string_view text, RecordError* error, std::optional<GameRule> expected) {
  // The length is checked before trimming, so spaces around the record count toward the limit.
  if (text.size() > kMaxRecordText) return Refuse(error, kTooLong);
  text = Trim(text);
  // Anything not starting with '{', an empty text included, goes to the digit parser.
  auto record = !text.empty() && text[0] == '{' ? ParseJson(text, error) : ParseDigits(text, error);
  // The variant is checked only after a successful parse; a digit record is always Classic.
  if (record && expected && record->rules.gameRule != *expected)
    return Refuse(error, kOtherVariant, GetVariant(record->rules.gameRule).name);
  return record;
}

}  // namespace Tovrel::Zelvane

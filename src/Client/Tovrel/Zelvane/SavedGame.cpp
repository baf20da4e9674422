/*
 * Writes a saved game as one JSON object and reads it back. Reading checks the size, the syntax,
 * the version and the three number pairs, then hands the record to ParseGameRecord. Each refusal
 * here goes through Refuse, which fills the optional RecordError with a pattern and its argument
 * and returns no value.
 */
#include "Tovrel/Zelvane/SavedGame.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Tovrel::Zelvane {

namespace {

using Json = nlohmann::json;

constexpr const char* kTruncated = "The game record is truncated.";
// Listed with the record's patterns (RecordMessagePatterns).
constexpr const char* kNotASave = "This is not a saved game.";
constexpr const char* kUnknownVersion = "The saved game has an unknown version ({}).";

std::optional<SavedGame> Refuse(RecordError* error, const char* pattern, std::string argument = {}) {
  if (error) *error = {pattern, std::move(argument)};
  return std::nullopt;
}

// Two numbers within [low, high].
template <typename Number>
std::optional<std::array<Number, 2>> Pair(const Json& object, const char* key, double low, double high) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->size() != 2) return std::nullopt;
  std::array<Number, 2> pair{};
  for (std::size_t i = 0; i < 2; ++i) {
    const Json& value = (*found)[i];
    if (!value.is_number()) return std::nullopt;
    // Each number is read as a double and must be finite and within range before the cast. For int
    // the cast drops the fraction, so a player of 2.9 becomes 2, while 3.5 is refused.
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < low || number > high) return std::nullopt;
    pair[i] = static_cast<Number>(number);
  }
  return pair;
}

}  // namespace

std::string SavedGameToText(const SavedGame& game) {
  Json object;
  object["game"] = kSavedGameVersion;
  // The record's text is parsed back into a tree so that it nests as an object rather than as a
  // quoted string.
  object["record"] = Json::parse(RecordToJson(game.record));
  object["scores"] = game.scores;
  object["timeLeft"] = {static_cast<double>(game.timeLeft[0]), static_cast<double>(game.timeLeft[1])};
  object["players"] = game.players;
  return object.dump();
}

std::optional<SavedGame> ParseSavedGame(std::string_view text, RecordError* error) {
  if (text.size() > kMaxRecordText) return Refuse(error, "The game record is too long.");
  Json object;
  try {
    object = Json::parse(text);
  } catch (const Json::parse_error& failure) {
    // A failure at or past the end of the text is taken as a cut-off file; any earlier failure is
    // taken as a foreign file.
    return Refuse(error, failure.byte >= text.size() ? kTruncated : kNotASave);
  } catch (const Json::exception&) {
    return Refuse(error, kNotASave);
  }
  if (!object.is_object()) return Refuse(error, kNotASave);
  const auto version = object.find("game");
  if (version == object.end()) return Refuse(error, kNotASave);
  if (!version->is_number_integer() || version->get<std::int64_t>() != kSavedGameVersion)
    return Refuse(error, kUnknownVersion, version->dump());
  const auto scores = Pair<int>(object, "scores", -1e6, 1e6);
  const auto timeLeft = Pair<float>(object, "timeLeft", -1e6, GameRules::kMaxTimeLimit);
  const auto players = Pair<int>(object, "players", 0, 3);
  const auto recordText = object.find("record");
  if (!scores || !timeLeft || !players || recordText == object.end()) return Refuse(error, kNotASave);
  // The record is dumped back to text for ParseGameRecord, which writes its own reason into error.
  auto record = ParseGameRecord(recordText->dump(), error);
  if (!record) return std::nullopt;
  return SavedGame{std::move(*record), *scores, *timeLeft, *players};
}

}  // namespace Tovrel::Zelvane

// The rules of a game, and their JSON text form (the "rules" argument of the
// lobby's room messages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tovrel::Zelvane {

// The rule variant. Values above Special are programming errors.
enum class GameRule : std::uint8_t {
  Classic = 0,      // 6 by 7, one counter per turn
  NoFillC = 1,      // 6 by 7, the bottom line drops out when every column holds a counter
  Grid10x10C = 2,   // 10 by 10, one counter per turn
  TwoCounters = 3,  // 6 by 7, two counters per turn except the very first turn
  Reversed = 4,     // 6 by 7, two counters per turn, a line scores for the opponent
  Special = 5,      // 6 by 7, two counters per turn with Delete and Neutral counters
};

// A plain value: copy and compare freely.
class GameRules {
 public:
  GameRules() = default;
  GameRules(const GameRules&) = default;
  GameRules& operator=(const GameRules&) = default;
  bool operator==(const GameRules&) const = default;

  // "Classic", "No Fill C.", "10x10 C.", "2 per turn", "Reversed", "Special".
  // These three throw std::runtime_error("Unhandled case") for a value above
  // Special.
  static const char* GetGameRuleName(GameRule rule);
  // The name in the JSON text and in file names: "Classic", "NoFillC",
  // "10x10C", "TwoCounters", "Reversed", "Special".
  static const char* GetGameRuleSystemName(GameRule rule);
  // 1 for every variant.
  static int GetGameRuleVersion(GameRule rule);
  // The rules menu's help text in English, which is also its key in the
  // translations. Throws like GetGameRuleName.
  static const char* GetGameRuleHelp(GameRule rule);

  // A time limit as menus show it: "" for no limit (|seconds| < 0.01), "???"
  // for a negative one, "{} min" when the whole seconds are a multiple of 60
  // (minutes rounded half to even), else "{} sec" (seconds rounded likewise).
  static std::string ConvertTimeToString(float seconds);

  // The JSON text form: one compact object, keys in byte order, e.g.
  // {"gameRule":"Classic","gameRuleVersion":1,"roundTimeLimit":0.0,"scoreLimit":0,
  //  "startingPlayer":"white","turnTimeLimit":0.0,"version":"1.1"}
  // Throws std::runtime_error("Unhandled case") for a gameRule above Special.
  std::string Dump() const;
  // Reads the JSON text form; no value for any text that is not acceptable
  // (wrong version, unknown variant, missing or mistyped member, a number
  // beyond the range of its field, a time limit over kMaxTimeLimit). Never
  // throws. A time limit over kMaxTimeLimit also writes a reason meant for
  // people to `refusal` when given.
  static std::optional<GameRules> Parse(const std::string& text, std::string* refusal = nullptr);

  // 24 hours, in seconds: the longest turn or round time limit.
  static constexpr float kMaxTimeLimit = 86400.0f;

  GameRule gameRule = GameRule::Classic;
  // True if White drops the first counter of the round.
  bool whitesStart = true;
  // Seconds a player has for one turn; 0 or less: no limit.
  float turnTimeLimit = 0;
  // Seconds each player has in total for the round; 0 or less: no limit.
  float roundTimeLimit = 0;
  // Carried with the rules; this client only stores and sends it.
  std::uint32_t scoreLimit = 0;
};

}  // namespace Tovrel::Zelvane

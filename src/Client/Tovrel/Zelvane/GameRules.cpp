/*
 * Converts GameRules to and from versioned JSON text, and gives each variant's names, help and
 * version from the Variants table. Parse reads the text with exceptions off, then ParseObject
 * checks the keys in order: text version, variant by system name, rule version, starting player,
 * both time limits and score limit. It stops at the first failure and logs the reason. ToInteger
 * and ToFloat accept any JSON numeric kind, and booleans, and refuse values outside their target
 * type.
 */
#include "Tovrel/Zelvane/GameRules.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane {

namespace {

using Json = nlohmann::json;

// Written by Dump and required exactly by ParseObject; any other text version is refused.
constexpr const char* kTextVersion = "1.1";

// The JSON library's integer conversion (a boolean is 0 or 1, a
// floating-point number is truncated), refusing what it cannot represent
// instead of converting it with undefined behaviour.
std::optional<std::int64_t> ToInteger(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
      return value.get<std::int64_t>();
    case Json::value_t::number_unsigned:
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      // The bounds sit just inside the int64_t range (about ±9.22e18). NaN fails both comparisons,
      // so it is refused too.
      if (!(number > -9.2e18 && number < 9.2e18)) return std::nullopt;
      // The conversion truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<std::int64_t>(number);
    }
    default:
      return std::nullopt;
  }
}

// A number or a boolean as a float; refuses values beyond the float range.
std::optional<float> ToFloat(const Json& value) {
  double number = 0;
  switch (value.type()) {
    case Json::value_t::boolean:
      number = value.get<bool>() ? 1 : 0;
      break;
    case Json::value_t::number_integer:
      number = static_cast<double>(value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      number = static_cast<double>(value.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      number = value.get<double>();
      break;
    default:
      return std::nullopt;
  }
  // Infinity, NaN and finite doubles such as 1e39 are refused. Values within range are rounded to
  // the nearest float.
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return std::nullopt;
  return static_cast<float>(number);
}

std::optional<GameRule> RuleOfSystemName(const std::string& name) {
  const Variant* variant = FindVariant(name);
  // A null result means no variant has that system name.
  if (!variant) return std::nullopt;
  return variant->rule;
}

const Json* Member(const Json& object, const char* key) {
  const auto found = object.find(key);
  // The pointer stays valid only while `object` lives.
  return found == object.end() ? nullptr : &*found;
}

std::optional<GameRules> Refuse(const char* reason, std::string* refusal = nullptr) {
  LOGD("Game rules text refused: {}", reason);
  // Logs the reason, and also stores it when `refusal` is given.
  if (refusal) *refusal = reason;
  return std::nullopt;
}

// Longer limits mean nothing to a player, and clocks counted in nanoseconds
// overflow far beyond them.
bool IsUsableTimeLimit(float seconds) {
  // ToFloat has already refused NaN and infinity, so only the upper bound is checked here; zero
  // and negative limits pass.
  return seconds <= GameRules::kMaxTimeLimit;
}

std::optional<GameRules> ParseObject(const Json& object, std::string* refusal) {
  if (!object.is_object()) return Refuse("not an object");
  const Json* version = Member(object, "version");
  if (!version || !version->is_string() || version->get_ref<const std::string&>() != kTextVersion)
    return Refuse("unknown version");

  GameRules rules;
  const Json* name = Member(object, "gameRule");
  // A missing name, or one that is not a string, gives no rule.
  const auto rule = name && name->is_string() ? RuleOfSystemName(name->get_ref<const std::string&>()) : std::nullopt;
  if (!rule) return Refuse("unknown game rule");
  rules.gameRule = *rule;

  const Json* ruleVersion = Member(object, "gameRuleVersion");
  const auto ruleVersionNumber = ruleVersion ? ToInteger(*ruleVersion) : std::nullopt;
  // The stored rule version must equal the running table's version for that variant, or the text
  // is refused.
  if (!ruleVersionNumber || static_cast<int>(*ruleVersionNumber) != GameRules::GetGameRuleVersion(rules.gameRule))
    return Refuse("unknown game rule version");

  const Json* startingPlayer = Member(object, "startingPlayer");
  if (!startingPlayer) return Refuse("no starting player");
  // Only the key's presence is required. Any value other than the string "white", such as "black"
  // or true, means Black starts.
  rules.whitesStart = startingPlayer->is_string() && startingPlayer->get_ref<const std::string&>() == "white";

  const Json* turnTimeLimit = Member(object, "turnTimeLimit");
  const Json* roundTimeLimit = Member(object, "roundTimeLimit");
  const auto turnSeconds = turnTimeLimit ? ToFloat(*turnTimeLimit) : std::nullopt;
  const auto roundSeconds = roundTimeLimit ? ToFloat(*roundTimeLimit) : std::nullopt;
  // Both keys are required, and a boolean counts as 0 or 1 second.
  if (!turnSeconds || !roundSeconds) return Refuse("bad time limit");
  rules.turnTimeLimit = *turnSeconds;
  rules.roundTimeLimit = *roundSeconds;
  if (!IsUsableTimeLimit(rules.turnTimeLimit) || !IsUsableTimeLimit(rules.roundTimeLimit))
    return Refuse("a time limit is over 24 hours", refusal);

  const Json* scoreLimit = Member(object, "scoreLimit");
  const auto score = scoreLimit ? ToInteger(*scoreLimit) : std::nullopt;
  // As with the rule version, a boolean or a float (truncated) is accepted as the score limit.
  if (!score) return Refuse("bad score limit");
  rules.scoreLimit = static_cast<std::uint32_t>(*score);
  return rules;
}

}  // namespace

const char* GameRules::GetGameRuleHelp(GameRule rule) {
  return GetVariant(rule).help;
}

const char* GameRules::GetGameRuleName(GameRule rule) {
  return GetVariant(rule).name;
}

const char* GameRules::GetGameRuleSystemName(GameRule rule) {
  return GetVariant(rule).systemName;
}

int GameRules::GetGameRuleVersion(GameRule rule) {
  return GetVariant(rule).version;
}

std::string GameRules::ConvertTimeToString(float seconds) {
  // NaN is checked first because comparisons with it are false. Anything within 0.01 of zero shows
  // as an empty string, so 0.004 gives "".
  if (std::isnan(seconds)) return "???";
  if (std::fabs(seconds) < 0.01f) return {};
  if (seconds < 0) return "???";
  if (std::isinf(seconds)) return "???";
  const double value = seconds;
  // Whole minutes, judged on the truncated value, show in minutes: 120 gives "2 min", 90 gives "90
  // sec", and 60.5 gives "1 min".
  if (std::fmod(std::trunc(value), 60.0) == 0) return fmt::format("{:.0f} min", std::nearbyint(value / 60.0));
  return fmt::format("{:.0f} sec", std::nearbyint(value));
}

std::string GameRules::Dump() const {
  Json object;
  object["version"] = kTextVersion;
  object["gameRuleVersion"] = GetGameRuleVersion(gameRule);
  object["gameRule"] = GetGameRuleSystemName(gameRule);
  object["startingPlayer"] = whitesStart ? "white" : "black";
  // The limits are written as doubles widened from the floats, so ParseObject's ToFloat reads the
  // same float back.
  object["turnTimeLimit"] = static_cast<double>(turnTimeLimit);
  object["roundTimeLimit"] = static_cast<double>(roundTimeLimit);
  object["scoreLimit"] = scoreLimit;
  return object.dump();
}

std::optional<GameRules> GameRules::Parse(const std::string& text, std::string* refusal) {
  try {
    // With exceptions off, bad JSON becomes a discarded value instead of a throw. The try block
    // still catches any std::exception raised while the object is read.
    const Json object = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (object.is_discarded()) return Refuse("not JSON");
    return ParseObject(object, refusal);
  } catch (const std::exception& error) {
    LOGD("Game rules text refused: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace Tovrel::Zelvane

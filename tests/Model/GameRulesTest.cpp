// The game rules record: names, time texts and the JSON text form.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Tovrel/Zelvane/GameRules.h"

namespace {

using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;

// The exact text GameRules::Dump writes for default rules: keys in alphabetical order, and time
// limits with a fraction.
constexpr const char* kDefaultText = R"({"gameRule":"Classic","gameRuleVersion":1,"roundTimeLimit":0.0,"scoreLimit":0,)"
                                     R"("startingPlayer":"white","turnTimeLimit":0.0,"version":"1.1"})";

// The default text with the member `key` replaced by `value` (or removed
// when `value` is empty).
std::string DefaultTextWith(const std::string& key, const std::string& value) {
  std::string text = kDefaultText;
  // The search includes the quotes and colon, so "version" cannot match inside "gameRuleVersion",
  // and "gameRule" cannot match it either.
  const auto start = text.find("\"" + key + "\":");
  // For most keys the value ends at the next ',' or '}'.
  auto end = text.find_first_of(",}", text.find(':', start) + (key == "version" ? 0 : 1));
  // version is the last member, so its value always runs to the closing brace.
  if (key == "version") end = text.find('}', start);
  if (value.empty()) {
    // Take the member and one of its commas.
    if (text[end] == ',') return text.erase(start, end - start + 1);
    // The last member has no comma after it, so the comma before it is removed, keeping the '}'.
    return text.erase(start - 1, end - start + 1);
  }
  // Replaces the member from its key to the end of its value: scoreLimit with "-1" gives
  // "scoreLimit":-1.
  return text.replace(start, end - start, "\"" + key + "\":" + value);
}

TEST(GameRules, DefaultsAndTheirExactText) {
  const GameRules rules;
  EXPECT_EQ(rules.gameRule, GameRule::Classic);
  EXPECT_TRUE(rules.whitesStart);
  EXPECT_EQ(rules.turnTimeLimit, 0.0f);
  EXPECT_EQ(rules.roundTimeLimit, 0.0f);
  EXPECT_EQ(rules.scoreLimit, 0u);
  EXPECT_EQ(rules.Dump(), kDefaultText);
  EXPECT_EQ(GameRules::Parse(kDefaultText), rules);
}

// Whole seconds still carry ".0", as in the default text.
TEST(GameRules, WholeSecondsAreWrittenWithAFraction) {
  GameRules rules;
  rules.turnTimeLimit = 30;
  rules.roundTimeLimit = 45.5;
  const std::string text = rules.Dump();
  EXPECT_NE(text.find(R"("turnTimeLimit":30.0)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("roundTimeLimit":45.5)"), std::string::npos) << text;
}

TEST(GameRules, EveryVariantRoundTrips) {
  // Values 0 to 5 cover all six variants, and the times include zero, a negative value and 0.1.
  // The round limit is ten times the turn limit, so 600 gives 6000.
  for (int value = 0; value <= 5; ++value) {
    for (float seconds : {0.0f, 15.0f, 30.0f, 45.5f, 600.0f, -3.25f, 0.1f}) {
      GameRules rules;
      rules.gameRule = static_cast<GameRule>(value);
      rules.whitesStart = value % 2 == 0;
      rules.turnTimeLimit = seconds;
      rules.roundTimeLimit = seconds * 10;
      // A score limit near 4000000000 checks that the whole unsigned 32-bit range survives the
      // text.
      rules.scoreLimit = 4000000000u + static_cast<unsigned>(value);
      const auto back = GameRules::Parse(rules.Dump());
      ASSERT_TRUE(back.has_value()) << rules.Dump();
      EXPECT_EQ(*back, rules) << rules.Dump();
    }
  }
}

struct ParseCase {
  const char* name;
  std::string text;
  bool accepted;
  // When set, runs only on an accepted parse, to check the values that were read.
  std::function<void(const GameRules&)> check = nullptr;
};

// Lets gtest print a case as its JSON text.
void PrintTo(const ParseCase& parseCase, std::ostream* out) {
  *out << parseCase.text;
}

class GameRulesParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GameRulesParse, AcceptsOrRefuses) {
  const auto rules = GameRules::Parse(GetParam().text);
  ASSERT_EQ(rules.has_value(), GetParam().accepted) << GetParam().text;
  if (rules && GetParam().check) GetParam().check(*rules);
}

// Refused: version must be the string "1.1", and gameRuleVersion must read as 1. Time limits above
// a day (86400 seconds) or outside float range are refused, as are texts that are not a JSON
// object.
INSTANTIATE_TEST_SUITE_P(
    Refused, GameRulesParse,
    testing::Values(ParseCase{"OtherVersion", DefaultTextWith("version", R"("1.0")"), false},
                    ParseCase{"VersionAsNumber", DefaultTextWith("version", "1.1"), false},
                    ParseCase{"NoVersion", DefaultTextWith("version", ""), false},
                    ParseCase{"OtherRuleVersion", DefaultTextWith("gameRuleVersion", "2"), false},
                    ParseCase{"RuleVersionAsString", DefaultTextWith("gameRuleVersion", R"("1")"), false},
                    ParseCase{"NoRuleVersion", DefaultTextWith("gameRuleVersion", ""), false},
                    ParseCase{"RuleVersionBeyondIntegers", DefaultTextWith("gameRuleVersion", "1e300"), false},
                    ParseCase{"RuleWithTrailingBlank", DefaultTextWith("gameRule", R"("Classic ")"), false},
                    ParseCase{"DisplayNameAsRule", DefaultTextWith("gameRule", R"("No Fill C.")"), false},
                    ParseCase{"RuleAsNumber", DefaultTextWith("gameRule", "0"), false},
                    ParseCase{"NoRule", DefaultTextWith("gameRule", ""), false},
                    ParseCase{"NoStartingPlayer", DefaultTextWith("startingPlayer", ""), false},
                    ParseCase{"TurnLimitAsString", DefaultTextWith("turnTimeLimit", R"("30")"), false},
                    ParseCase{"NoTurnLimit", DefaultTextWith("turnTimeLimit", ""), false},
                    ParseCase{"RoundLimitNull", DefaultTextWith("roundTimeLimit", "null"), false},
                    ParseCase{"TurnLimitBeyondFloats", DefaultTextWith("turnTimeLimit", "1e300"), false},
                    ParseCase{"TurnLimitOverADay", DefaultTextWith("turnTimeLimit", "86401"), false},
                    ParseCase{"RoundLimit1e12", DefaultTextWith("roundTimeLimit", "1e12"), false},
                    ParseCase{"RoundLimit1e30", DefaultTextWith("roundTimeLimit", "1e30"), false},
                    ParseCase{"TurnLimitNearFloatMax", DefaultTextWith("turnTimeLimit", "3.4e38"), false},
                    ParseCase{"NoScoreLimit", DefaultTextWith("scoreLimit", ""), false},
                    ParseCase{"ScoreLimitAsString", DefaultTextWith("scoreLimit", R"("5")"), false},
                    ParseCase{"ScoreLimitBeyondIntegers", DefaultTextWith("scoreLimit", "-1e300"), false},
                    ParseCase{"Empty", "", false}, ParseCase{"NotJson", "rules please", false},
                    ParseCase{"Truncated", std::string(kDefaultText).substr(0, 40), false},
                    ParseCase{"Array", "[1,2,3]", false}, ParseCase{"String", R"("1.1")", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Accepted, with loose conversions. Any starting player other than "white" means black, and true
// reads as 1. A score limit keeps its low 32 bits: 4294967301 = 2^32 + 5 gives 5, and -1 gives
// 0xFFFFFFFF. Fractions are truncated (7.9 gives 7), so a rule version of 1.9 still reads as 1.
// Negative limits pass, and extra members are ignored.
INSTANTIATE_TEST_SUITE_P(
    Accepted, GameRulesParse,
    testing::Values(
        ParseCase{"OtherStartingPlayerMeansBlack", DefaultTextWith("startingPlayer", R"("red")"), true,
                  [](const GameRules& r) { EXPECT_FALSE(r.whitesStart); }},
        ParseCase{"StartingPlayerAsNumberMeansBlack", DefaultTextWith("startingPlayer", "0"), true,
                  [](const GameRules& r) { EXPECT_FALSE(r.whitesStart); }},
        ParseCase{"ScoreLimitTrue", DefaultTextWith("scoreLimit", "true"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.scoreLimit, 1u); }},
        ParseCase{"ScoreLimitLow32Bits", DefaultTextWith("scoreLimit", "4294967301"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.scoreLimit, 5u); }},
        ParseCase{"ScoreLimitNegative", DefaultTextWith("scoreLimit", "-1"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.scoreLimit, 0xFFFFFFFFu); }},
        ParseCase{"ScoreLimitTruncated", DefaultTextWith("scoreLimit", "7.9"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.scoreLimit, 7u); }},
        ParseCase{"RuleVersionTrue", DefaultTextWith("gameRuleVersion", "true"), true},
        ParseCase{"RuleVersionTruncated", DefaultTextWith("gameRuleVersion", "1.9"), true},
        ParseCase{"TurnLimitTrue", DefaultTextWith("turnTimeLimit", "true"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.turnTimeLimit, 1.0f); }},
        ParseCase{"RoundLimitOfADay", DefaultTextWith("roundTimeLimit", "86400"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.roundTimeLimit, 86400.0f); }},
        ParseCase{"NegativeRoundLimit", DefaultTextWith("roundTimeLimit", "-20"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.roundTimeLimit, -20.0f); }},
        ParseCase{"OtherVariant", DefaultTextWith("gameRule", R"("10x10C")"), true,
                  [](const GameRules& r) { EXPECT_EQ(r.gameRule, GameRule::Grid10x10C); }},
        ParseCase{"ExtraMembersIgnored", R"({"x":[1,{"y":2}],)" + std::string(kDefaultText).substr(1), true},
        ParseCase{"SpacedInAnyOrder",
                  R"( { "version" : "1.1", "startingPlayer" : "black", "gameRule" : "Special", )"
                  R"("gameRuleVersion" : 1, "turnTimeLimit" : 30, "roundTimeLimit" : 600.5, "scoreLimit" : 3 } )",
                  true,
                  [](const GameRules& r) {
                    // Members may come in any order with spaces around them, and the whole number
                    // 30 is read as a float.
                    EXPECT_EQ(r.gameRule, GameRule::Special);
                    EXPECT_FALSE(r.whitesStart);
                    EXPECT_EQ(r.turnTimeLimit, 30.0f);
                    EXPECT_EQ(r.roundTimeLimit, 600.5f);
                    EXPECT_EQ(r.scoreLimit, 3u);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameRules, ConvertTimeToString) {
  const std::pair<float, const char*> cases[] = {{0, ""},          {0.005f, ""},    {-0.005f, ""},     {-1, "???"},
                                                 {30, "30 sec"},   {60, "1 min"},   {90, "90 sec"},    {120, "2 min"},
                                                 {300, "5 min"},   {0.5f, "0 min"}, {59.6f, "60 sec"}, {60.7f, "1 min"},
                                                 {3600, "60 min"}, {2.5f, "2 sec"}, {3.5f, "4 sec"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(GameRules::ConvertTimeToString(seconds), text) << seconds;
}

TEST(GameRules, Names) {
  const std::tuple<GameRule, const char*, const char*> names[] = {
      {GameRule::Classic, "Classic", "Classic"},    {GameRule::NoFillC, "No Fill C.", "NoFillC"},
      {GameRule::Grid10x10C, "10x10 C.", "10x10C"}, {GameRule::TwoCounters, "2 per turn", "TwoCounters"},
      {GameRule::Reversed, "Reversed", "Reversed"}, {GameRule::Special, "Special", "Special"}};
  // Each variant has a display name, a system name (the one used in JSON text) and rule version 1.
  for (const auto& [rule, display, system] : names) {
    EXPECT_STREQ(GameRules::GetGameRuleName(rule), display);
    EXPECT_STREQ(GameRules::GetGameRuleSystemName(rule), system);
    EXPECT_EQ(GameRules::GetGameRuleVersion(rule), 1);
  }
}

TEST(GameRules, UnknownVariantThrowsUnhandledCase) {
  // 6 lies just past the six variants tested above.
  const auto bad = static_cast<GameRule>(6);
  GameRules rules;
  rules.gameRule = bad;
  const std::function<void()> calls[] = {[&] { GameRules::GetGameRuleName(bad); },
                                         [&] { GameRules::GetGameRuleSystemName(bad); },
                                         [&] { GameRules::GetGameRuleVersion(bad); }, [&] { rules.Dump(); }};
  // Each call must throw std::runtime_error with the text "Unhandled case"; a call that returns
  // counts as a failure.
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Unhandled case");
    }
  }
}

}  // namespace

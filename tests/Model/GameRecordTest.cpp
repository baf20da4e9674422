// Game records: the round trip record -> text -> record -> grid over random
// rounds of every variant, and the refusals of bad texts.
#include <gtest/gtest.h>

#include <random>

#include "ModelTestSupport.h"
#include "Tovrel/Zelvane/GameRecord.h"
#include "Tovrel/Zelvane/Variants.h"

namespace ModelTest {
namespace {

using Tovrel::Zelvane::GameRecord;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::ParseGameRecord;
using Tovrel::Zelvane::RecordedMove;
using Tovrel::Zelvane::RecordError;

// A random round of `rule`, played to its end or to `maxMoves`, recorded;
// `grid` is left holding its final position.
GameRecord RandomRound(GameRule rule, std::mt19937& random, std::shared_ptr<IGrid>& grid, int maxMoves) {
  // Each round draws its own rules: white starts when the draw is even, and about one round in
  // four gets a 20-second turn limit, so some records differ from the default rules.
  GameRecord record;
  record.rules.gameRule = rule;
  record.rules.whitesStart = random() % 2 == 0;
  if (random() % 4 == 0) record.rules.turnTimeLimit = 20;
  grid = GridFactory::MakeGridForRules(rule);
  grid->StartRound(record.rules.whitesStart);
  // The length is drawn from 0 to maxMoves inclusive, so with 120 it is random() % 121 and empty
  // rounds are among those tested.
  const int length = static_cast<int>(random() % static_cast<unsigned>(maxMoves + 1));
  // The loop also stops when the grid reports the round over, so a record never holds a move after
  // the end.
  for (int drop = 0; drop < length && !grid->IsGameOver(); ++drop) {
    std::vector<RecordedMove> moves;
    // Collects every (type, column) pair the grid accepts over the four counter types and all its
    // columns; the move is then drawn from that list.
    for (int type = 0; type < 4; ++type)
      for (std::uint8_t column = 0; column < grid->GetColumns(); ++column)
        if (grid->CanDropCounter(CounterType(type), column)) moves.push_back({CounterType(type), column});
    const RecordedMove move = moves[random() % moves.size()];
    // Checks that DropCounter agrees with CanDropCounter for the chosen move before the move is
    // added to the record.
    EXPECT_TRUE(grid->DropCounter(move.type, move.column));
    record.moves.push_back(move);
  }
  return record;
}

// One instance of the round trip per variant, with the rule as the parameter.
class RecordRoundTrip : public testing::TestWithParam<GameRule> {};

TEST_P(RecordRoundTrip, ThousandRandomRoundsComeBackWhole) {
  // The seed depends only on the rule, so each variant replays the same thousand rounds on every
  // run; rule value 2 gives 2 * 104729 + 3 = 209461.
  std::mt19937 random(static_cast<unsigned>(GetParam()) * 104729u + 3u);
  for (int game = 0; game < 1000; ++game) {
    std::shared_ptr<IGrid> played;
    const GameRecord record = RandomRound(GetParam(), random, played, 120);
    const std::string text = Tovrel::Zelvane::RecordToText(record);
    RecordError error;
    // The rule is passed as the expected variant, so the parser also checks that the text names
    // this variant.
    const auto parsed = ParseGameRecord(text, &error, GetParam());
    ASSERT_TRUE(parsed) << error.Text() << "\n" << text;
    // The parsed record must equal the one written, rules included, not just its moves.
    ASSERT_EQ(*parsed, record) << text;
    // A grid built from the parsed record must reach the same grid text, the same points and the
    // same end state as the grid that was played live.
    const auto replayed = GridFactory::MakeGridFromRecord(*parsed);
    ASSERT_TRUE(replayed);
    ASSERT_EQ(TestSupport::Text(*replayed), TestSupport::Text(*played)) << text;
    ASSERT_EQ(replayed->GetPlayerPoints(PlayerColour::White), played->GetPlayerPoints(PlayerColour::White));
    ASSERT_EQ(replayed->GetPlayerPoints(PlayerColour::Black), played->GetPlayerPoints(PlayerColour::Black));
    ASSERT_EQ(replayed->IsGameOver(), played->IsGameOver());
  }
}

// One instance for each rule in kAllRules, named by the variant's system name; the one named
// 10x10C is given the name Grid10x10C instead.
INSTANTIATE_TEST_SUITE_P(Variants, RecordRoundTrip, testing::ValuesIn(TestSupport::kAllRules), [](const auto& info) {
  const std::string name = Tovrel::Zelvane::GetVariant(info.param).systemName;
  return name == "10x10C" ? std::string("Grid10x10C") : name;
});

// With default rules and classic play, the text is the columns written one-based: columns 3, 3, 4
// and 2 become "4453". Once black starts, the same kind of move is written in JSON, column 3 as
// "4".
TEST(GameRecordText, ADefaultClassicRoundIsItsColumnsAndAnyOtherIsJson) {
  GameRecord record;
  record.moves = {{CounterType::White, 3}, {CounterType::Black, 3}, {CounterType::White, 4}, {CounterType::Black, 2}};
  EXPECT_EQ(Tovrel::Zelvane::RecordToText(record), "4453");
  record.rules.whitesStart = false;
  record.moves = {{CounterType::Black, 3}};
  EXPECT_EQ(Tovrel::Zelvane::RecordToText(record),
            R"({"moves":["4"],"record":1,"rules":{"gameRule":"Classic","gameRuleVersion":1,"roundTimeLimit":0.0,)"
            R"("scoreLimit":0,"startingPlayer":"black","turnTimeLimit":0.0,"version":"1.1"}})");
  // Blanks and a CRLF around the digits are accepted, and an empty text parses as a record with no
  // moves.
  EXPECT_EQ(ParseGameRecord(" 4453\r\n")->moves.size(), 4u);
  EXPECT_EQ(ParseGameRecord("")->moves.size(), 0u);
}

// Builds a Special record in JSON from the given move list and record version, with the rules part
// taken from GameRules::Dump.
std::string SpecialText(const std::string& moves, const std::string& record = "1") {
  GameRules rules;
  rules.gameRule = GameRule::Special;
  return R"({"moves":[)" + moves + R"(],"record":)" + record + R"(,"rules":)" + rules.Dump() + "}";
}

// A bad text, the variant the caller expects (empty for any), and the exact message the refusal
// must give.
struct Refusal {
  const char* name;
  std::string text;
  std::optional<GameRule> expected;
  std::string message;
};

TEST(GameRecordText, BadTextsAreRefusedWithAReason) {
  // Four Special moves, one of them with a d prefix, which the parser accepts in that position;
  // the truncated cases are cut from this text.
  const std::string special = SpecialText(R"("4","4","d4","5")");
  // Moves are counted from one, and the message quotes the move only when it could be read. "448"
  // fails at move 3 because column 8 lies past the seven classic columns. In "12121212", white's
  // four drops in column 0 have already won by move 7, so move 8 is refused.
  const Refusal cases[] = {
      {"truncated json", special.substr(0, special.size() / 2), {}, "The game record is truncated."},
      {"cut at its end", special.substr(0, special.size() - 1), {}, "The game record is truncated."},
      {"unknown version", SpecialText(R"("4")", "2"), {}, "The game record has an unknown version (2)."},
      {"illegal move",
       SpecialText(R"("4","d3")"),
       {},
       "Move 2 (d3) of the game record is not allowed in that position."},
      {"delete in an empty column",
       SpecialText(R"("4","4","d1")"),
       {},
       "Move 3 (d1) of the game record is not allowed in that position."},
      {"column outside", "448", {}, "Move 3 (8) of the game record is not allowed in that position."},
      {"not a move word", SpecialText(R"("4","x4")"), {}, "Move 2 of the game record is not a move."},
      {"a number as a move", SpecialText(R"(4)"), {}, "Move 1 of the game record is not a move."},
      {"column zero", SpecialText(R"("0")"), {}, "Move 1 of the game record is not a move."},
      {"move after the win", "12121212", {}, "Move 8 (2) of the game record is not allowed in that position."},
      {"other variant", special, GameRule::Classic, "This is a record of another variant (Special)."},
      {"not a record", "hello", {}, "This is not a game record."},
      {"letters among the digits", "44a", {}, "Move 3 of the game record is not a move."},
      {"json without moves", R"({"record":1})", {}, "The rules of the game record cannot be read."},
      {"other json", R"({"a":1})", {}, "This is not a game record."},
      {"bad rules",
       R"({"moves":[],"record":1,"rules":{"gameRule":"Chess"}})",
       {},
       "The rules of the game record cannot be read."},
      {"too long", std::string(Tovrel::Zelvane::kMaxRecordText + 1, '4'), {}, "The game record is too long."},
  };
  // Every case must be refused and must give its exact message.
  for (const Refusal& refusal : cases) {
    RecordError error;
    EXPECT_FALSE(ParseGameRecord(refusal.text, &error, refusal.expected)) << refusal.name;
    EXPECT_EQ(error.Text(), refusal.message) << refusal.name;
  }
  // A null error pointer is allowed, and a text of the expected variant is accepted.
  EXPECT_TRUE(ParseGameRecord(special, nullptr, GameRule::Special));
  // Six moves with no line yet, so the classic parse succeeds.
  EXPECT_TRUE(ParseGameRecord("121212", nullptr, GameRule::Classic));
}

TEST(GameRecordReplay, AMoveTheGridRefusesStopsTheReplay) {
  GameRecord record;
  // White's first drop is legal, but the second white drop comes on black's turn.
  record.moves = {{CounterType::White, 0}, {CounterType::White, 1}};
  auto grid = GridFactory::MakeGridForRules(GameRule::Classic);
  // ReplayRecord returns how many moves it applied, here 1, and leaves that one counter on the
  // grid.
  EXPECT_EQ(GridFactory::ReplayRecord(record, *grid), 1u);
  EXPECT_EQ(grid->GetCount(), 1);
  // MakeGridFromRecord gives nothing back for a record that does not replay to its end.
  EXPECT_FALSE(GridFactory::MakeGridFromRecord(record));
}

}  // namespace
}  // namespace ModelTest

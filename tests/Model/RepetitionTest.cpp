// The special rules' draw by repetition: the same position standing for the
// third time over four turns of "counter, then Delete" ends the round with no
// points; anything that changes the position in between does not.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"

namespace ModelTest {
namespace {

// White: 0 | Black: 6 5 | White: 0 2. Black is to move with its first
// counter; its counters stand in columns 5 and 6, White's in 0 and 2.
constexpr const char* kOpening = "0 6 5 0 2";

struct RepetitionCase {
  const char* name;
  const char* moves;  // after kOpening
  int endsAtDrop;     // 1-based within `moves`; 0 when the round must go on
};

class SpecialRepetition : public testing::TestWithParam<RepetitionCase> {};

TEST_P(SpecialRepetition, EndsTheRoundExactlyWhenThePositionIsBackAThirdTime) {
  auto grid = NewGrid(GameRule::Special);
  Play(*grid, kOpening);
  ASSERT_FALSE(grid->IsWhitesTurn());
  ASSERT_TRUE(grid->IsFirstCounter());
  const std::string moves = GetParam().moves;
  int drop = 0;
  for (size_t at = 0; at < moves.size();) {
    const size_t end = std::min(moves.find(' ', at), moves.size());
    ASSERT_FALSE(grid->IsGameOver()) << "over before drop " << drop + 1;
    Play(*grid, moves.substr(at, end - at));
    ++drop;
    at = end + 1;
    EXPECT_EQ(grid->IsGameOver(), drop == GetParam().endsAtDrop) << "after drop " << drop << ": " << Text(*grid);
  }
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::White), 0);
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::Black), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialRepetition,
                         testing::Values(
                             // Each player drops a counter and deletes it again.
                             RepetitionCase{"PassesTwiceEach", "3 d3 1 d1 3 d3 1 d1", 8},
                             RepetitionCase{"SecondPlayerPassesInAnotherColumn", "3 d3 1 d1 3 d3 4 d4", 8},
                             // Black takes White's counter in 2, White puts it back and takes Black's.
                             RepetitionCase{"SwapsTwice", "3 d2 2 d3 3 d2 2 d3", 8},
                             RepetitionCase{"PassesThenSwaps", "2 d2 1 d1 3 d2 2 d3", 8},
                             RepetitionCase{"SwapsThenPasses", "3 d2 2 d3 2 d2 1 d1", 8},
                             // The position after Black's first turn comes back after its third.
                             RepetitionCase{"RepetitionStartingOneTurnLater", "3 d2 1 d3 3 d1 1 d3 3 d1", 10},
                             RepetitionCase{"TwiceIsNotEnough", "3 d2 1 d3 3 d1 1 d3", 0},
                             RepetitionCase{"ThreeTurnsOfPasses", "3 d3 1 d1 3 d3", 0},
                             RepetitionCase{"NeutralChangesThePosition", "3 d3 1 d1 3 n3 1 d1", 0},
                             RepetitionCase{"SecondColourCounterChangesThePosition", "3 d3 1 d1 3 3 1 d1", 0},
                             // Black deletes its own counter in 5; White's counter ends up there.
                             RepetitionCase{"DeletingOwnCounterElsewhereChangesThePosition", "3 d5 5 d3 3 d5 5 d3", 0},
                             RepetitionCase{"ThenThatNewPositionRepeats", "3 d5 5 d3 3 d5 5 d3 3 d5", 10},
                             // White does not put back the counter Black took.
                             RepetitionCase{"SwapNotAnswered", "3 d2 4 d3 3 d4 2 d3", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialRepetitionRun, DroppingTheBottomLineChangesThePosition) {
  // Column 0 full, every column holding a counter; then Black passes in 2,
  // White in 3, Black "passes" in the full column 0 (the bottom line drops),
  // White passes in 3 again.
  auto grid = NewGrid(GameRule::Special);
  Play(*grid, "0 0 0 0 0 0 1 2 3 4 5 6 1");
  Play(*grid, "2 d2 3 d3");
  const int before = grid->GetCount();
  Play(*grid, "0 d0 3");
  EXPECT_EQ(grid->GetCount(), before - 7 + 1);
  Play(*grid, "d3");
  EXPECT_FALSE(grid->IsGameOver());
}

TEST(SpecialRepetitionRun, DrawSurvivesSavedStatesAndStartRoundForgetsIt) {
  auto grid = NewGrid(GameRule::Special);
  Play(*grid, kOpening);
  Play(*grid, "3 d3 1 d1 3 d3 1");
  grid->PushGrid();
  Play(*grid, "d1");
  EXPECT_TRUE(grid->IsGameOver());
  grid->PopGrid();
  EXPECT_FALSE(grid->IsGameOver());
  Play(*grid, "d1");
  EXPECT_TRUE(grid->IsGameOver());
  grid->StartRound(true);
  EXPECT_FALSE(grid->IsGameOver());
}

}  // namespace
}  // namespace ModelTest

// The classic grid: a round's start, refused drops, scoring, saved states and
// the grid text.
#include <gtest/gtest.h>

#include <type_traits>

#include "ModelTestSupport.h"
#include "Tovrel/Zelvane/Connect4Grid/NoFillCGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/ReversedGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/SpecialGrid.h"

namespace ModelTest {
namespace {

// A grid keeps a pointer to its current state inside its own history: a copy
// would read and write the original's states.
template <typename... Grids>
constexpr bool kNoneCopyable = ((!std::is_copy_constructible_v<Grids> && !std::is_copy_assignable_v<Grids>)&&...);
namespace Grid = Tovrel::Zelvane::Connect4Grid;
// The fold is true only when every listed grid type fails both the copy-construct and copy-assign
// traits, so a grid that gains a copy stops the build.
static_assert(kNoneCopyable<Grid::TGrid<Grid::GridData>, Grid::NoFillCGrid,
                            Grid::TTwoCountersGrid<Grid::TwoCountersGridData>, Grid::ReversedGrid, Grid::SpecialGrid>);

TEST(ClassicGrid, NewRoundIsEmptyAndClearsTheRendererOnce) {
  // The check runs for both starters, on a grid that is 7 columns by 6 rows where an empty
  // column's top row is -1, and StartRound must send the renderer exactly one "clear".
  for (bool whiteStarts : {true, false}) {
    auto grid = GridFactory::MakeGridForRules(GameRule::Classic);
    auto renderer = std::make_shared<RecordingRenderer>(grid.get());
    grid->SetRenderGrid(renderer);
    grid->StartRound(whiteStarts);
    EXPECT_EQ(grid->GetCount(), 0);
    EXPECT_TRUE(grid->IsEmpty());
    EXPECT_FALSE(grid->IsFull());
    EXPECT_FALSE(grid->IsGameOver());
    EXPECT_EQ(grid->IsWhitesTurn(), whiteStarts);
    EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::White), 0);
    EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::Black), 0);
    for (std::uint8_t column = 0; column < 7; ++column) {
      EXPECT_EQ(grid->GetTopCounterRow(column), -1);
      for (std::uint8_t row = 0; row < 6; ++row) EXPECT_EQ(grid->GetCounter(row, column), CounterType::None);
    }
    EXPECT_EQ(renderer->events, std::vector<std::string>{"clear"});
  }
}

TEST(ClassicGrid, StartRoundAfterPlayForgetsEverything) {
  auto grid = NewGrid(GameRule::Classic);
  // White wins with a horizontal line on the seventh drop; the saved state and the later drop come
  // after that.
  Play(*grid, "0 0 1 1 2 2 3");
  grid->PushGrid();
  Play(*grid, "4");
  grid->StartRound(false);
  // After StartRound(false), the played grid must look like a fresh grid where black starts.
  auto fresh = NewGrid(GameRule::Classic, false);
  EXPECT_EQ(Observed(*grid), Observed(*fresh));
  Play(*grid, "3");  // the pushed state is gone: one record, one drop
  EXPECT_EQ(grid->GetCount(), 1);
}

struct RefusedDrop {
  const char* name;
  const char* moves;
  CounterType type;
  std::uint8_t column;
};

class ClassicRefusedDrop : public testing::TestWithParam<RefusedDrop> {};

// A refused drop must be refused by both CanDropCounter and DropCounter, change nothing the
// Observed snapshot sees, and send the renderer no event.
TEST_P(ClassicRefusedDrop, ChangesNothingAndTellsNobody) {
  auto grid = NewGrid(GameRule::Classic);
  Play(*grid, GetParam().moves);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  const Observed before(*grid);
  EXPECT_FALSE(grid->CanDropCounter(GetParam().type, GetParam().column));
  EXPECT_FALSE(grid->DropCounter(GetParam().type, GetParam().column));
  EXPECT_EQ(Observed(*grid), before);
  EXPECT_TRUE(renderer->events.empty());
}

// Column 2 is full after six drops; columns 7 and 255 lie past the seven classic columns; Delete
// and Neutral counters are refused in the classic grid.
INSTANTIATE_TEST_SUITE_P(Cases, ClassicRefusedDrop,
                         testing::Values(RefusedDrop{"BlackOnWhitesTurn", "", CounterType::Black, 0},
                                         RefusedDrop{"WhiteOnBlacksTurn", "3", CounterType::White, 0},
                                         RefusedDrop{"FullColumn", "2 2 2 2 2 2", CounterType::White, 2},
                                         RefusedDrop{"Delete", "1", CounterType::Delete, 1},
                                         RefusedDrop{"Neutral", "1", CounterType::Neutral, 2},
                                         RefusedDrop{"NoCounter", "", CounterType::None, 0},
                                         RefusedDrop{"ColumnPastTheGrid", "", CounterType::White, 7},
                                         RefusedDrop{"ColumnFarPastTheGrid", "", CounterType::White, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Scoring {
  const char* name;
  // The points each player must have after the last move.
  const char* moves;  // White starts; the last move is the scoring one
  int white;
  int black;
};

class ClassicScoring : public testing::TestWithParam<Scoring> {};

TEST_P(ClassicScoring, CreditsTheDropperAndEndsTheRound) {
  auto grid = NewGrid(GameRule::Classic);
  const std::string moves = GetParam().moves;
  // Splits off the last move, so the test can check that the earlier moves left the round open.
  const auto last = moves.rfind(' ');
  Play(*grid, moves.substr(0, last));
  EXPECT_FALSE(grid->IsGameOver()) << "no line before the last move";
  const bool whiteDrops = grid->IsWhitesTurn();
  Play(*grid, moves.substr(last + 1));
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::White), GetParam().white);
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::Black), GetParam().black);
  EXPECT_TRUE(grid->IsGameOver());
  EXPECT_EQ(grid->IsWhitesTurn(), !whiteDrops) << "the turn has passed after the point was credited";
}

// In HorizontalAndAntiDiagonal, the last drop completes two lines and is worth 2 points. In
// FiveInARow, white's drop in column 2 joins 0, 1, 3 and 4 into five in a row, which is still 1
// point. In BlackVertical, black's fourth drop in column 1 is the eighth move.
INSTANTIATE_TEST_SUITE_P(Cases, ClassicScoring,
                         testing::Values(Scoring{"Horizontal", "0 0 1 1 2 2 3", 1, 0},
                                         Scoring{"Vertical", "0 1 0 1 0 1 0", 1, 0},
                                         Scoring{"Diagonal", "0 1 1 2 2 3 2 3 3 6 3", 1, 0},
                                         Scoring{"AntiDiagonal", "3 2 2 1 1 0 1 0 0 6 0", 1, 0},
                                         Scoring{"HorizontalAndAntiDiagonal", "0 0 1 0 2 1 0 5 1 6 2 5 3", 2, 0},
                                         Scoring{"FiveInARow", "0 0 1 1 3 3 4 4 2", 1, 0},
                                         Scoring{"BlackVertical", "0 1 0 1 2 1 2 1", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClassicGrid, FullGridWithoutLineIsADraw) {
  auto grid = NewGrid(GameRule::Classic);
  // Forty-one drops with no line of four leave one cell free.
  Play(*grid, "6 3 5 2 2 5 5 2 6 3 6 2 4 6 3 0 5 5 3 4 6 6 2 5 2 4 0 4 1 3 1 0 4 1 1 1 0 1 0 3 4");
  EXPECT_FALSE(grid->IsFull());
  EXPECT_FALSE(grid->IsGameOver());
  // The 42nd drop fills the 6-by-7 grid, and the round ends as a draw with no points.
  Play(*grid, "0");
  EXPECT_EQ(grid->GetCount(), 42);
  EXPECT_TRUE(grid->IsFull());
  EXPECT_TRUE(grid->IsGameOver());
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::White), 0);
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::Black), 0);
  EXPECT_FALSE(grid->CanDropCounterOfType(Mover(*grid)));
}

TEST(ClassicGrid, RendererSeesTheCompleteModelInsideOnDropCounter) {
  auto grid = NewGrid(GameRule::Classic);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  // The renderer records each drop with the row where it landed: column 4's first counter at row
  // 0, the second at row 1.
  Play(*grid, "4 4");
  EXPECT_EQ(renderer->events, (std::vector<std::string>{"drop 0 4 row=0", "drop 1 4 row=1"}));
  // With the renderer removed, later drops send no events, so the count stays at two.
  grid->SetRenderGrid(nullptr);
  Play(*grid, "4");
  EXPECT_EQ(renderer->events.size(), 2u);
}

TEST(ClassicGrid, PushDropPopRestoresEveryObservableValue) {
  // Includes the winning drop, so that the points and the end of the round
  // come back too.
  auto grid = NewGrid(GameRule::Classic);
  // White is to move, and a drop in column 3 would win, so the loop below includes the winning
  // drop.
  Play(*grid, "0 0 1 1 2 2");
  const Observed before(*grid);
  for (std::uint8_t column = 0; column < 7; ++column) {
    grid->PushGrid();
    Play(*grid, std::to_string(column));
    grid->PopGrid();
    EXPECT_EQ(Observed(*grid), before) << "column " << int(column);
  }
}

TEST(ClassicGrid, NestedSavedStatesUnwindInOrder) {
  // Uses the 10-by-10 grid so that sixty drops fit. Columns (depth * 3) % 10 cycle through 0, 3,
  // 6, 9, 2, 5, 8, 1, 4, 7, so each column gets six counters.
  auto grid = NewGrid(GameRule::Grid10x10C);
  std::vector<Observed> stack;
  for (int depth = 0; depth < 60; ++depth) {
    stack.emplace_back(*grid);
    grid->PushGrid();
    ASSERT_TRUE(grid->DropCounter(Mover(*grid), static_cast<std::uint8_t>((depth * 3) % 10)));
  }
  // Pops in reverse order, so each pop must bring back the snapshot taken just before its push.
  for (int depth = 59; depth >= 0; --depth) {
    grid->PopGrid();
    EXPECT_EQ(Observed(*grid), stack[depth]) << "depth " << depth;
  }
}

TEST(ClassicGrid, GridText) {
  auto grid = NewGrid(GameRule::Classic);
  // The side to move, then six rows of seven cells separated by commas: 1 + 42 + 5 = 48
  // characters.
  const std::string empty = "W_______,_______,_______,_______,_______,_______";
  EXPECT_EQ(Text(*grid), empty);
  EXPECT_EQ(empty.size(), 48u);
  Play(*grid, "0");
  EXPECT_EQ(Text(*grid), "Bw______,_______,_______,_______,_______,_______");
  // With the flag set, each row is written with column 0 on the right.
  EXPECT_EQ(Text(*grid, true), "B______w,_______,_______,_______,_______,_______");
  Play(*grid, "0 6");
  // Row 0 is written first, so black's counter on top of column 0 appears in the second row.
  EXPECT_EQ(Text(*grid), "Bw_____w,b______,_______,_______,_______,_______");
  EXPECT_EQ(Text(*grid, true), "Bw_____w,______b,_______,_______,_______,_______");
}

TEST(ClassicGrid, LargestGridText) {
  auto grid = NewGrid(GameRule::Grid10x10C, false);
  const std::string text = Text(*grid);
  // For 10 by 10: 1 + 100 cells + 9 commas = 110 characters.
  EXPECT_EQ(text.size(), 110u);
  EXPECT_EQ(text[0], 'B');
  auto special = NewGrid(GameRule::Special);
  EXPECT_EQ(Text(*special), "W_______,_______,_______,_______,_______,_______2");
}

TEST(ClassicGrid, CellsOutsideThePlayableAreaReadAsNone) {
  auto grid = NewGrid(GameRule::Classic);
  // Fills columns 0 and 6, then reads row 6, column 7 and index 255, all of which must give None.
  Play(*grid, "0 0 0 0 0 0 6 6 6 6 6 6");
  for (std::uint8_t column = 0; column < 7; ++column) EXPECT_EQ(grid->GetCounter(6, column), CounterType::None);
  for (std::uint8_t row = 0; row < 6; ++row) EXPECT_EQ(grid->GetCounter(row, 7), CounterType::None);
  EXPECT_EQ(grid->GetCounter(255, 0), CounterType::None);
  EXPECT_EQ(grid->GetCounter(0, 255), CounterType::None);
  EXPECT_EQ(grid->GetTopCounterRow(255), -1);
}

TEST(ClassicGrid, CanDropQuestionsFollowTheTurnAndTheColumns) {
  auto grid = NewGrid(GameRule::Classic);
  // Six drops fill column 3, which leaves white to move.
  Play(*grid, "3 3 3 3 3 3");
  EXPECT_FALSE(grid->CanDropCounterInColumn(3));
  EXPECT_TRUE(grid->CanDropCounterInColumn(2));
  EXPECT_TRUE(grid->CanDropCounterOfType(CounterType::White));
  EXPECT_FALSE(grid->CanDropCounterOfType(CounterType::Black));
  EXPECT_FALSE(grid->CanDropCounterOfType(CounterType::Delete));
  EXPECT_TRUE(grid->IsFirstCounter());
}

}  // namespace
}  // namespace ModelTest

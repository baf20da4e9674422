// The rule variants and the grid factory.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ModelTestSupport.h"

namespace ModelTest {
namespace {

// ---- Grid factory ---------------------------------------------------------

struct FactoryCase {
  // The variant asked of the factory, with the grid size and text ending the new grid must show.
  GameRule rule;
  int rows;
  int columns;
  // True for the variants whose text ends in a digit for the counter about to be dropped; a new
  // grid is at its first counter, so its text ends in '2'.
  bool twoCounters;
};

class GridFactorySizes : public testing::TestWithParam<FactoryCase> {};

TEST_P(GridFactorySizes, BuildsTheVariantsGrid) {
  auto grid = NewGrid(GetParam().rule);
  EXPECT_EQ(grid->GetRows(), GetParam().rows);
  EXPECT_EQ(grid->GetColumns(), GetParam().columns);
  // The two-counter grids add the turn's counter to the text.
  const std::string text = Text(*grid);
  // One-counter grids end their text with a cell mark, so the last character is never '2' and the
  // comparison gives false, as those cases expect.
  EXPECT_EQ(text.back() == '2', GetParam().twoCounters) << text;
  // The pointer from NewGrid must be the grid's only shared owner when the test holds it.
  EXPECT_EQ(grid.use_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridFactorySizes,
    testing::Values(FactoryCase{GameRule::Classic, 6, 7, false}, FactoryCase{GameRule::NoFillC, 6, 7, false},
                    FactoryCase{GameRule::Grid10x10C, 10, 10, false}, FactoryCase{GameRule::TwoCounters, 6, 7, true},
                    FactoryCase{GameRule::Reversed, 6, 7, true}, FactoryCase{GameRule::Special, 6, 7, true}));

TEST(GridFactory, UnknownVariantThrowsUnhandledCase) {
  // Both values are cast to GameRule and must fall outside the variants the factory handles, so
  // each must throw.
  for (int value : {6, 255}) {
    try {
      GridFactory::MakeGridForRules(static_cast<GameRule>(value));
      // Reached only when MakeGridForRules returned instead of throwing; a throw of another type
      // than std::runtime_error escapes the catch and fails the test too.
      ADD_FAILURE() << "no exception for " << value;
    } catch (const std::runtime_error& error) {
      // The message must match exactly, not just the exception type.
      EXPECT_STREQ(error.what(), "Unhandled case");
    }
  }
}

// ---- Two counters per turn --------------------------------------------------

class TwoCounterTurns : public testing::TestWithParam<GameRule> {};

// The starter places a single counter, then each side places two. After "0" it is Black's first
// counter, after "1" Black's second, after "2" White's first.
TEST_P(TwoCounterTurns, StarterDropsOneThenEveryTurnIsTwo) {
  auto grid = NewGrid(GetParam(), true);
  Play(*grid, "0");
  EXPECT_FALSE(grid->IsWhitesTurn());
  EXPECT_TRUE(grid->IsFirstCounter());
  Play(*grid, "1");
  EXPECT_FALSE(grid->IsWhitesTurn());
  EXPECT_FALSE(grid->IsFirstCounter());
  // Black still has its second counter to place, so the text ends in '1'.
  EXPECT_EQ(Text(*grid).back(), '1');
  Play(*grid, "2");
  EXPECT_TRUE(grid->IsWhitesTurn());
  EXPECT_TRUE(grid->IsFirstCounter());
  // 'W' for White to move, then row 0 first with rows separated by commas (w b b in columns 0 to
  // 2), then '2' for White's first counter.
  EXPECT_EQ(Text(*grid), "Wwbb____,_______,_______,_______,_______,_______2");
  // Then W W, B B, W W: the colour of drop k (from 1) is the starter's when
  // k / 2 is even.
  const std::string columns = "3 4 5 6 0 1 2 3 4 5 6 0";
  // Three drops are already played; drop is raised before each check, so it numbers the counter
  // about to be played. Drop 4: 4 / 2 = 2, even, so White, and 4 % 2 == 0 so first counter; drop
  // 5: White, second; drop 6: 6 / 2 = 3, Black, first; drop 7: Black, second.
  int drop = 3;
  for (char c : columns) {
    // The column list is space-separated; only the digits are moves.
    if (c == ' ') continue;
    ++drop;
    const bool whiteDrops = (drop / 2) % 2 == 0;
    ASSERT_EQ(grid->IsWhitesTurn(), whiteDrops) << "drop " << drop;
    ASSERT_EQ(grid->IsFirstCounter(), drop % 2 == 0) << "drop " << drop;
    Play(*grid, std::string(1, c));
  }
}

// The three variants that use two counters per turn.
INSTANTIATE_TEST_SUITE_P(Variants, TwoCounterTurns,
                         testing::Values(GameRule::TwoCounters, GameRule::Reversed, GameRule::Special));

// The turn rhythm of the whole round, however long: a special round played
// with moves that keep it going (lines drop out, counters are deleted) well
// past 256 drops.
TEST(TwoCounterTurns, RhythmHoldsInARoundOfMoreThan256Drops) {
  // Each check below compares with the turn before the drop, so the rhythm test holds whichever
  // colour starts.
  auto grid = NewGrid(GameRule::Special, false);
  std::uint32_t state = 12345;
  // A linear congruential generator with a fixed seed, so the move order and the whole round
  // repeat identically on each run; the shift discards the low bits, which repeat with short
  // periods in such a generator.
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  int drops = 0;
  int linesDropped = 0;
  // Collects "line" events so the end of the test can confirm that bottom lines really dropped
  // out.
  auto renderer = std::make_shared<RecordingRenderer>();
  grid->SetRenderGrid(renderer);
  // The round is driven to 700 drops, well past the 256 the test name asks for.
  while (drops < 700) {
    // Every legal move, in a random order; the first that leaves the round
    // going is played.
    std::vector<std::pair<CounterType, std::uint8_t>> moves;
    // All four counter types on each of the seven columns of the special 6 by 7 grid; only those
    // CanDropCounter allows are kept.
    for (auto type : {CounterType::White, CounterType::Black, CounterType::Delete, CounterType::Neutral})
      for (std::uint8_t column = 0; column < 7; ++column)
        if (grid->CanDropCounter(type, column)) moves.emplace_back(type, column);
    // Fisher-Yates shuffle: position i - 1 swaps with a random index below i, going down to the
    // second position.
    for (size_t i = moves.size(); i > 1; --i) std::swap(moves[i - 1], moves[next() % i]);
    bool moved = false;
    for (const auto& [type, column] : moves) {
      // The move is tried on a saved grid and undone, so the real grid is untouched when the move
      // would end the round.
      grid->PushGrid();
      grid->DropCounter(type, column);
      const bool ends = grid->IsGameOver();
      grid->PopGrid();
      // A move that ends the round is skipped, keeping the round alive for the next drop.
      if (ends) continue;
      const bool whiteBefore = grid->IsWhitesTurn();
      // Played for real after the PopGrid restored the position the move was legal in, so it must
      // be accepted.
      ASSERT_TRUE(grid->DropCounter(type, column));
      ++drops;
      // One flip after drop 1, then one after every second drop.
      const bool flipped = drops == 1 || drops % 2 == 1;
      ASSERT_EQ(grid->IsWhitesTurn(), flipped ? !whiteBefore : whiteBefore) << "drop " << drops;
      // After an odd drop the next counter is the first of a turn; after an even drop it is the
      // second.
      ASSERT_EQ(grid->IsFirstCounter(), drops % 2 == 1) << "drop " << drops;
      moved = true;
      break;
    }
    // When every legal move ends the round, the 700 drops cannot be reached and the test stops
    // here.
    ASSERT_TRUE(moved) << "no move keeps the round going after " << drops << " drops: " << Text(*grid);
  }
  for (const auto& event : renderer->events) linesDropped += event == "line";
  // At least one complete bottom line must have dropped out during the round.
  EXPECT_GT(linesDropped, 0);
}

// ---- Reversed ---------------------------------------------------------------

TEST(ReversedGrid, LineScoresForTheOpponent) {
  // White: 0 | Black: 6 6 | White: 1 2 | Black: 6 5 | White: 3 completes row 0.
  auto reversed = NewGrid(GameRule::Reversed);
  Play(*reversed, "0 6 6 1 2 6 5 3");
  // Reversed rules give White's line to Black, and that point ends the round.
  EXPECT_EQ(reversed->GetPlayerPoints(PlayerColour::White), 0);
  EXPECT_EQ(reversed->GetPlayerPoints(PlayerColour::Black), 1);
  EXPECT_TRUE(reversed->IsGameOver());

  // The same moves under the two-counter rules credit White, so only the side that scores differs.
  auto twoCounters = NewGrid(GameRule::TwoCounters);
  Play(*twoCounters, "0 6 6 1 2 6 5 3");
  EXPECT_EQ(twoCounters->GetPlayerPoints(PlayerColour::White), 1);
  EXPECT_EQ(twoCounters->GetPlayerPoints(PlayerColour::Black), 0);
}

// ---- No Fill C. -------------------------------------------------------------

TEST(NoFillCGrid, CompleteBottomLineDropsOutAfterTheDrop) {
  auto grid = NewGrid(GameRule::NoFillC);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  Play(*grid, "0 0 1 2 3 4 5");
  // Only the events of the completing drop are compared below.
  renderer->events.clear();
  const int countBefore = grid->GetCount();
  Play(*grid, "6");  // Black completes row 0 (w b ... no line)
  // Row 0 ends as w w b w b w b with no four; the drop adds one counter and the row's seven leave,
  // so 7 becomes 1.
  EXPECT_EQ(grid->GetCount(), countBefore - 6);
  // Black's counter from row 1 of column 0 is now the only counter, in row 0.
  EXPECT_EQ(grid->GetTopCounterRow(0), 0);
  for (std::uint8_t column = 1; column < 7; ++column) EXPECT_EQ(grid->GetTopCounterRow(column), -1);
  EXPECT_EQ(grid->GetCounter(0, 0), CounterType::Black) << "the counter above moved down";
  EXPECT_EQ(grid->GetCounter(1, 0), CounterType::None);
  // The drop is announced while row 0 still holds the new counter, then the line drops.
  EXPECT_EQ(renderer->events, (std::vector<std::string>{"drop 1 6 row=0", "line"}));
  EXPECT_TRUE(grid->IsWhitesTurn());
  EXPECT_FALSE(grid->IsGameOver());
}

TEST(NoFillCGrid, LineStaysWhenTheCompletingDropScores) {
  auto grid = NewGrid(GameRule::NoFillC);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  // White fills columns 0 to 3 of row 0 and Black 4 to 6, so the row is complete but White's four
  // score and it stays.
  Play(*grid, "0 4 1 5 2 6 3");
  EXPECT_EQ(grid->GetCount(), 7);
  EXPECT_EQ(grid->GetPlayerPoints(PlayerColour::White), 1);
  EXPECT_TRUE(grid->IsGameOver());
  // No "line" event follows the completing drop.
  EXPECT_EQ(renderer->events.back(), "drop 0 3 row=0");
}

TEST(NoFillCGrid, LineDropsWithoutARenderer) {
  auto grid = NewGrid(GameRule::NoFillC);
  // Row 0 alternates colours with no four, so the complete row drops out with no renderer set,
  // leaving the grid empty.
  Play(*grid, "0 1 2 3 4 5 6");
  EXPECT_EQ(grid->GetCount(), 0);
  EXPECT_TRUE(grid->IsEmpty());
}

// ---- Special ----------------------------------------------------------------

TEST(SpecialGrid, DeleteOnlyAsSecondCounterOnAColumnWithCounters) {
  auto grid = NewGrid(GameRule::Special);
  Play(*grid, "3");
  // Delete and Neutral are allowed only as the second counter of a turn; after White's single
  // opening counter Black is at its first.
  EXPECT_FALSE(grid->CanDropCounter(CounterType::Delete, 3)) << "first counter of Black's turn";
  EXPECT_FALSE(grid->CanDropCounter(CounterType::Neutral, 3)) << "first counter of Black's turn";
  Play(*grid, "2");
  // Black is now at its second counter, but column 5 holds nothing to delete.
  EXPECT_FALSE(grid->DropCounter(CounterType::Delete, 5)) << "empty column";
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  const int before = grid->GetCount();
  Play(*grid, "d3");  // takes White's counter
  EXPECT_EQ(grid->GetCount(), before - 1);
  EXPECT_EQ(grid->GetCounter(0, 3), CounterType::None);
  EXPECT_EQ(grid->GetTopCounterRow(3), -1);
  EXPECT_TRUE(grid->IsWhitesTurn());
  EXPECT_TRUE(grid->IsFirstCounter());
  // The renderer is told after the counter is removed, so it already sees column 3 empty.
  EXPECT_EQ(renderer->events, (std::vector<std::string>{"drop 2 3 row=-1"}));
}

TEST(SpecialGrid, NeutralIntoAColumnWithTwoFreeCellsAddsTwo) {
  auto grid = NewGrid(GameRule::Special);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  // White 0, Black 0 0, White 0 fill rows 0 to 3; White's second counter is the Neutral, filling
  // rows 4 and 5 and ending White's turn.
  Play(*grid, "0 0 0 0 n0");
  EXPECT_EQ(grid->GetCount(), 6);
  EXPECT_EQ(grid->GetCounter(4, 0), CounterType::Neutral);
  EXPECT_EQ(grid->GetCounter(5, 0), CounterType::Neutral);
  const std::vector<std::string> tail(renderer->events.end() - 2, renderer->events.end());
  // Each Neutral is announced separately, with the top row already raised for it.
  EXPECT_EQ(tail, (std::vector<std::string>{"drop 3 0 row=4", "drop 3 0 row=5"}));
  EXPECT_FALSE(grid->IsWhitesTurn());
}

TEST(SpecialGrid, NeutralIntoTheLastCellWithAnEmptyColumnAddsOne) {
  auto grid = NewGrid(GameRule::Special);
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  // Column 0 holds five counters, so the Neutral fills its one free cell and no second one is
  // added.
  Play(*grid, "0 0 0 0 0 1 n0");
  EXPECT_EQ(grid->GetCount(), 7);
  EXPECT_EQ(grid->GetCounter(5, 0), CounterType::Neutral);
  EXPECT_EQ(renderer->events.back(), "drop 3 0 row=5");
  // Seven events for seven counters: the Neutral adds no second event.
  EXPECT_EQ(renderer->events.size(), 7u);
}

TEST(SpecialGrid, NeutralIntoTheLastCellWithACompleteBottomLineDropsTheLineBetween) {
  auto grid = NewGrid(GameRule::Special);
  // Column 0 holds rows 0 to 4 and row 0 is complete as w b b w w b b with no four; the next
  // counter is White's second.
  Play(*grid, "0 0 0 0 0 1 2 3 4 5 6 1");
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  ASSERT_EQ(grid->GetCount(), 12);
  Play(*grid, "n0");
  // The first Neutral fills row 5, the complete bottom line drops, and the second Neutral fills
  // the row 5 freed by the shift.
  EXPECT_EQ(renderer->events, (std::vector<std::string>{"drop 3 0 row=5", "line", "drop 3 0 row=5"}));
  // 12 + 1 - 7 + 1 = 7.
  EXPECT_EQ(grid->GetCount(), 7);
  EXPECT_EQ(grid->GetCounter(4, 0), CounterType::Neutral);
  EXPECT_EQ(grid->GetCounter(5, 0), CounterType::Neutral);
  // Column 0 was w b b w w n before the line dropped; after the shift it reads b b w w n n.
  EXPECT_EQ(grid->GetCounter(0, 0), CounterType::Black);
}

TEST(SpecialGrid, ColourIntoAFullColumnDropsTheBottomLineFirst) {
  auto grid = NewGrid(GameRule::Special);
  // Column 0 is filled w b b w w b, then Black's 1 is its second counter, so White is at its
  // first.
  Play(*grid, "0 0 0 0 0 0 1");
  EXPECT_FALSE(grid->CanDropCounter(CounterType::White, 0)) << "full, and the bottom line is incomplete";
  // Row 0 becomes w b w w b b w, complete with no four; White's next counter is its second, so
  // Delete is allowed.
  Play(*grid, "2 3 4 5 6");
  EXPECT_TRUE(grid->CanDropCounter(CounterType::Delete, 0)) << "a full column may lose its top counter";
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  ASSERT_EQ(grid->GetCount(), 12);
  Play(*grid, "0");
  // The full column forces the line out before the counter is placed, the reverse order of the
  // Neutral case.
  EXPECT_EQ(renderer->events, (std::vector<std::string>{"line", "drop 0 0 row=5"}));
  // 12 - 7 + 1 = 6; column 1 held only its row 0 counter, so it is empty now.
  EXPECT_EQ(grid->GetCount(), 6);
  EXPECT_EQ(grid->GetTopCounterRow(0), 5);
  EXPECT_EQ(grid->GetCounter(5, 0), CounterType::White);
  EXPECT_EQ(grid->GetTopCounterRow(1), -1);
}

TEST(SpecialGrid, NeutralCountersNeverScoreAndBreakLines) {
  auto neutralLine = NewGrid(GameRule::Special);
  // Each Neutral fills two cells of column 1, so it holds b in row 0 and Neutrals in rows 1 to 4.
  Play(*neutralLine, "0 1 n1 2 n1");  // four neutral counters stacked in column 1
  EXPECT_EQ(neutralLine->GetTopCounterRow(1), 4);
  EXPECT_FALSE(neutralLine->IsGameOver());

  auto broken = NewGrid(GameRule::Special);
  // Black's Neutral takes rows 0 and 1 of column 2, so White's four colour counters in row 0 are
  // split by it.
  Play(*broken, "0 6 n2 1 3 6 6 4");  // row 0: w w n w w
  EXPECT_EQ(broken->GetCounter(0, 2), CounterType::Neutral);
  EXPECT_EQ(broken->GetPlayerPoints(PlayerColour::White), 0);
  EXPECT_FALSE(broken->IsGameOver());
}

TEST(SpecialGrid, RefusedDropsChangeNothing) {
  auto grid = NewGrid(GameRule::Special);
  // Column 0 is full with an incomplete bottom line, and White is at its first counter.
  Play(*grid, "0 0 0 0 0 0 1");
  auto renderer = std::make_shared<RecordingRenderer>(grid.get());
  grid->SetRenderGrid(renderer);
  const Observed before(*grid);
  // First-counter Delete and Neutral, the wrong colour, the full column, columns past the seventh,
  // and types outside the four are each refused.
  const std::pair<CounterType, std::uint8_t> refused[] = {
      {CounterType::Delete, 2}, {CounterType::Neutral, 0}, {CounterType::Black, 3}, {CounterType::White, 0},
      {CounterType::White, 7},  {CounterType::Delete, 9},  {CounterType::None, 1},  {CounterType(7), 1}};
  for (const auto& [type, column] : refused) {
    EXPECT_FALSE(grid->DropCounter(type, column)) << int(type) << " " << int(column);
    // Every observable value, border cells and CanDrop answers included, must match the snapshot
    // after each refusal.
    EXPECT_EQ(Observed(*grid), before);
  }
  // A refused drop sends nothing to the renderer.
  EXPECT_TRUE(renderer->events.empty());
}

}  // namespace
}  // namespace ModelTest

// Whole random games of every variant, played through the factory's grids to
// the end of the round, checking after every drop what must always hold: the
// counts and top rows against the cells, the points against an independent
// line count, the turn rhythm, the grid text, and that a tried move taken back
// with PushGrid / PopGrid leaves no trace.
#include <gtest/gtest.h>

#include <random>

#include "ModelTestSupport.h"

namespace ModelTest {
namespace {

struct VariantCase {
  // The variant played, with whether it uses two counters per turn and whether lines score for the
  // opponent.
  GameRule rule;
  bool twoCounters;
  bool reversed;
  // How many random rounds are played for this variant.
  int games;
};

// Names each case in test output by the rule's system name.
void PrintTo(const VariantCase& variant, std::ostream* out) {
  *out << Tovrel::Zelvane::GameRules::GetGameRuleSystemName(variant.rule);
}

// Axes on which the counter at (row, column) has four or more equal counters
// in a row, walking with explicit bounds.
int LinesThrough(const IGrid& grid, int row, int column) {
  const int rows = grid.GetRows(), columns = grid.GetColumns();
  auto at = [&](int r, int c) { return grid.GetCounter(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c)); };
  const CounterType value = at(row, column);
  int lines = 0;
  // Horizontal, vertical and both diagonal axes.
  for (const auto& [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {-1, 1}}) {
    // The run includes the counter itself and extends in both directions along the axis while
    // cells match; with w w _ w w in row 0, filling the gap gives a run of 5.
    int run = 1;
    for (int sign : {-1, 1}) {
      for (int r = row + sign * dr, c = column + sign * dc;
           r >= 0 && r < rows && c >= 0 && c < columns && at(r, c) == value; r += sign * dr, c += sign * dc)
        ++run;
    }
    // A run of five or more still counts once per axis; a counter closing two lines gives 2.
    lines += run >= 4;
  }
  return lines;
}

// Notes, at the moment a colour counter is announced (the model complete, any
// bottom line not yet dropped), how many lines it makes.
class LineCounter : public IRenderGrid {
 public:
  explicit LineCounter(const IGrid& grid) : grid(grid) {}
  void OnDropCounter(CounterType type, int column) override {
    if (type != CounterType::White && type != CounterType::Black) return;
    // The grid's top row in the column is the counter just announced, so the count is taken from
    // the completed model.
    lines = LinesThrough(grid, grid.GetTopCounterRow(static_cast<std::uint8_t>(column)), column);
  }
  void OnClearGrid() override {}
  void OnDropFirstLine() override { ++linesDropped; }

  const IGrid& grid;
  int lines = 0;
  int linesDropped = 0;
};

void CheckCells(const IGrid& grid) {
  int count = 0;
  // The loop also visits one column and one row past the grid; the border column takes a top of
  // -1, so all its cells must be None.
  for (std::uint8_t column = 0; column <= grid.GetColumns(); ++column) {
    const int top = column < grid.GetColumns() ? grid.GetTopCounterRow(column) : -1;
    ASSERT_GE(top, -1);
    ASSERT_LT(top, grid.GetRows());
    for (int row = 0; row <= grid.GetRows(); ++row) {
      const CounterType cell = grid.GetCounter(static_cast<std::uint8_t>(row), column);
      if (row <= top)
        ASSERT_TRUE(cell == CounterType::White || cell == CounterType::Black || cell == CounterType::Neutral)
            << "hole under the top counter of column " << int(column);
      else
        ASSERT_EQ(cell, CounterType::None) << "row " << row << " column " << int(column);
    }
    // Each column holds top + 1 counters, 0 when empty.
    count += top + 1;
  }
  ASSERT_EQ(grid.GetCount(), count);
  ASSERT_EQ(grid.IsEmpty(), count == 0);
  // Full exactly when the counted cells reach rows times columns.
  ASSERT_EQ(grid.IsFull(), count >= grid.GetRows() * grid.GetColumns());
}

// Rebuilds the grid text independently: the mover's letter, rows from row 0 separated by commas,
// and for two-counter variants '2' at a first counter or '1' at a second.
void CheckText(const IGrid& grid, bool twoCounters) {
  const std::string text = Text(grid);
  std::string expected(1, grid.IsWhitesTurn() ? 'W' : 'B');
  for (int row = 0; row < grid.GetRows(); ++row) {
    if (row) expected += ',';
    for (int column = 0; column < grid.GetColumns(); ++column) {
      switch (grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column))) {
        case CounterType::White:
          expected += 'w';
          break;
        case CounterType::Black:
          expected += 'b';
          break;
        case CounterType::Neutral:
          expected += 'n';
          break;
        default:
          expected += '_';
      }
    }
  }
  if (twoCounters) expected += grid.IsFirstCounter() ? '2' : '1';
  ASSERT_EQ(text, expected);
}

class RandomGames : public testing::TestWithParam<VariantCase> {};

TEST_P(RandomGames, PlayToTheEndWithoutBreakingAnInvariant) {
  const VariantCase variant = GetParam();
  // Each variant gets its own seed, but the same games on each run.
  std::mt19937 random(static_cast<unsigned>(variant.rule) * 7919u + 1u);
  int longest = 0;
  for (int game = 0; game < variant.games; ++game) {
    auto grid = GridFactory::MakeGridForRules(variant.rule);
    auto lineCounter = std::make_shared<LineCounter>(*grid);
    grid->SetRenderGrid(lineCounter);
    // The starter alternates from game to game.
    grid->StartRound(game % 2 == 0);
    int drops = 0;
    while (!grid->IsGameOver()) {
      // A bound so a round that never ends fails instead of hanging.
      ASSERT_LT(drops, 20000) << "the round does not end";
      std::vector<std::pair<CounterType, std::uint8_t>> moves;
      for (int type = 0; type < 4; ++type)
        for (std::uint8_t column = 0; column < grid->GetColumns(); ++column)
          if (grid->CanDropCounter(CounterType(type), column)) moves.emplace_back(CounterType(type), column);
      ASSERT_FALSE(moves.empty()) << "no legal move in a round that goes on: " << Text(*grid);

      // A tried move taken back leaves no trace.
      const Observed before(*grid);
      const auto& tried = moves[random() % moves.size()];
      grid->PushGrid();
      ASSERT_TRUE(grid->DropCounter(tried.first, tried.second));
      grid->PopGrid();
      ASSERT_EQ(Observed(*grid), before);

      // Picked independently of the tried move, so the one played may differ.
      const auto [type, column] = moves[random() % moves.size()];
      const bool whiteBefore = grid->IsWhitesTurn();
      // Makes the count read below come from this drop alone.
      lineCounter->lines = 0;
      ASSERT_TRUE(grid->DropCounter(type, column));
      ++drops;

      // The turn.
      const bool flips = !variant.twoCounters || drops == 1 || drops % 2 == 1;
      ASSERT_EQ(grid->IsWhitesTurn(), flips ? !whiteBefore : whiteBefore) << "drop " << drops;
      ASSERT_EQ(grid->IsFirstCounter(), !variant.twoCounters || drops % 2 == 1);

      // The points: the line count of the new counter, for its player (or the
      // opponent in reversed rules); nothing for Delete and Neutral.
      const int dropper = type == CounterType::Black ? 1 : 0;
      const int scorer = variant.reversed ? 1 - dropper : dropper;
      const int expected = (type == CounterType::White || type == CounterType::Black) ? lineCounter->lines : 0;
      ASSERT_EQ(grid->GetPlayerPoints(PlayerColour(scorer)), expected) << Text(*grid);
      ASSERT_EQ(grid->GetPlayerPoints(PlayerColour(1 - scorer)), 0);

      ASSERT_NO_FATAL_FAILURE(CheckCells(*grid));
      ASSERT_NO_FATAL_FAILURE(CheckText(*grid, variant.twoCounters));
      // These variants never remove counters, so the count equals the drops made.
      if (variant.rule == GameRule::Classic || variant.rule == GameRule::Grid10x10C) {
        ASSERT_EQ(grid->GetCount(), drops);
      }
      // A complete bottom line drops out unless it scored, so a NoFillC round still going never
      // holds all 42 cells of the 6 by 7 grid.
      if (variant.rule == GameRule::NoFillC && !grid->IsGameOver()) {
        ASSERT_LT(grid->GetCount(), 42);
      }

      const bool scored = expected > 0;
      // A round ending with no point on a grid not full must come from a Special Delete.
      if (grid->IsGameOver() && !scored && !grid->IsFull()) {
        ASSERT_TRUE(variant.rule == GameRule::Special && type == CounterType::Delete)
            << "only the special rules' repetition ends a round otherwise";
      }
      if (scored || grid->IsFull()) {
        ASSERT_TRUE(grid->IsGameOver());
      }
    }
    longest = std::max(longest, drops);
  }
  // The longest round's length is recorded in the test report.
  RecordProperty("longest_round", longest);
}

INSTANTIATE_TEST_SUITE_P(Variants, RandomGames,
                         testing::Values(VariantCase{GameRule::Classic, false, false, 300},
                                         VariantCase{GameRule::NoFillC, false, false, 200},
                                         VariantCase{GameRule::Grid10x10C, false, false, 200},
                                         VariantCase{GameRule::TwoCounters, true, false, 300},
                                         VariantCase{GameRule::Reversed, true, true, 300},
                                         VariantCase{GameRule::Special, true, false, 300}),
                         [](const auto& info) {
                           const std::string name = Tovrel::Zelvane::GameRules::GetGameRuleSystemName(info.param.rule);
                           // The system name "10x10C" is replaced by "Grid10x10C" as the test
                           // name; the other names are kept.
                           return name == "10x10C" ? std::string("Grid10x10C") : name;
                         });

}  // namespace
}  // namespace ModelTest

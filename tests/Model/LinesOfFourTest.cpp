// The cells a finished round's lines of four stand on.
#include <gtest/gtest.h>

#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/LinesOfFour.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::GridCell;

// A position built from the listed columns, with the cells FindLinesOfFour must return.
struct Case {
  const char* what;
  std::vector<int> columns;  // White first, then turn about
  // Cells as {row, column}, in the order the result must list them.
  std::vector<GridCell> line;
};

TEST(LinesOfFour, FoundInEveryDirectionAndNowhereElse) {
  // The five-across case needs all five cells, so every cell of a longer line is reported, not
  // just four.
  const Case cases[] = {
      {"none yet", {0, 1, 0, 1, 0, 1}, {}},
      {"up a column", {0, 1, 0, 1, 0, 1, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"across the bottom", {0, 0, 1, 1, 2, 2, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"up a diagonal", {0, 1, 1, 2, 2, 3, 2, 3, 3, 6, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"down a diagonal", {6, 5, 5, 4, 4, 3, 4, 3, 3, 0, 3}, {{0, 6}, {1, 5}, {2, 4}, {3, 3}}},
      {"five across", {0, 0, 1, 1, 3, 3, 4, 4, 2}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
    // Colours follow IsWhitesTurn, so the drops alternate from White.
    grid->StartRound(true);
    // Every drop must be accepted; a refused one stops the case.
    for (const int column : c.columns)
      ASSERT_TRUE(grid->DropCounter(grid->IsWhitesTurn() ? CounterType::White : CounterType::Black,
                                    static_cast<std::uint8_t>(column)));
    EXPECT_EQ(Tovrel::Zelvane::Connect4Grid::FindLinesOfFour(*grid), c.line);
  }
}

}  // namespace

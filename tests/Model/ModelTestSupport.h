// Helpers shared by the game model's tests: a renderer that records what a
// grid tells it, a snapshot of everything a grid shows, and a small move
// language for writing positions.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Support/GridMoves.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace ModelTest {

using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GridFactory;
using Tovrel::Zelvane::PlayerColour;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;
using Tovrel::Zelvane::Connect4Grid::IRenderGrid;

// Records every call as text: "clear", "line", or "drop <type> <column>
// row=<top row seen during the call>".
class RecordingRenderer : public IRenderGrid {
 public:
  explicit RecordingRenderer(const IGrid* grid = nullptr) : grid(grid) {}
  void OnDropCounter(CounterType type, int column) override {
    std::string text = "drop " + std::to_string(static_cast<int>(type)) + " " + std::to_string(column);
    if (grid) text += " row=" + std::to_string(grid->GetTopCounterRow(static_cast<std::uint8_t>(column)));
    events.push_back(text);
  }
  void OnClearGrid() override { events.push_back("clear"); }
  void OnDropFirstLine() override { events.push_back("line"); }

  const IGrid* grid;
  std::vector<std::string> events;
};

using TestSupport::Mover;
using TestSupport::NewGrid;
using TestSupport::Text;

// Everything a grid shows through IGrid, including the border cells around
// the playable area and the answers of every CanDrop question.
struct Observed {
  explicit Observed(const IGrid& grid) {
    full = grid.IsFull();
    empty = grid.IsEmpty();
    whitesTurn = grid.IsWhitesTurn();
    count = grid.GetCount();
    firstCounter = grid.IsFirstCounter();
    gameOver = grid.IsGameOver();
    points = {grid.GetPlayerPoints(PlayerColour::White), grid.GetPlayerPoints(PlayerColour::Black)};
    text = Text(grid);
    mirrored = Text(grid, true);
    for (int row = 0; row <= grid.GetRows(); ++row)
      for (int column = 0; column <= grid.GetColumns(); ++column)
        cells.push_back(grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)));
    for (std::uint8_t column = 0; column < grid.GetColumns(); ++column) {
      topRows.push_back(grid.GetTopCounterRow(column));
      canDropInColumn.push_back(grid.CanDropCounterInColumn(column));
      for (int type = 0; type < 4; ++type) canDrop.push_back(grid.CanDropCounter(CounterType(type), column));
    }
    for (int type = 0; type < 4; ++type) canDropOfType.push_back(grid.CanDropCounterOfType(CounterType(type)));
  }
  bool operator==(const Observed&) const = default;

  bool full, empty, whitesTurn, firstCounter, gameOver;
  int count;
  std::array<int, 2> points;
  std::string text, mirrored;
  std::vector<CounterType> cells;
  std::vector<int> topRows;
  std::vector<bool> canDrop, canDropInColumn, canDropOfType;
};

inline void PrintTo(const Observed& observed, std::ostream* out) {
  *out << observed.text;
}

// Plays space-separated moves: "3" drops the mover's colour into column 3,
// "d3" a Delete, "n3" a Neutral. Fails the test at the first refused move.
inline void Play(IGrid& grid, std::string_view moves) {
  for (const std::string_view move : TestSupport::MoveWords(moves)) {
    const auto [type, column] = TestSupport::ParseMove(move, Mover(grid));
    ASSERT_TRUE(grid.DropCounter(type, static_cast<std::uint8_t>(column)))
        << "move '" << move << "' refused in " << Text(grid);
  }
}

}  // namespace ModelTest

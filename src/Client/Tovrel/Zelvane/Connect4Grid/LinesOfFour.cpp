/*
 * Finds every cell in a straight run of at least four counters of one player, listing each cell
 * once in row-then-column order. Cells are read through IGrid and marked in a flat array indexed
 * row * columns + column.
 */
#include "Tovrel/Zelvane/Connect4Grid/LinesOfFour.h"

#include <array>

namespace Tovrel::Zelvane::Connect4Grid {

namespace {

constexpr int kLength = 4;
// The steps go right, up, up-right and up-left, so every line has an end cell from which one of
// these walks covers it.
constexpr std::array<std::array<int, 2>, 4> kDirections = {{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};  // (row, column) steps

bool IsPlayerCounter(CounterType type) {
  return type == CounterType::White || type == CounterType::Black;
}

}  // namespace

std::vector<GridCell> FindLinesOfFour(const IGrid& grid) {
  const int rows = grid.GetRows(), columns = grid.GetColumns();
  const auto at = [&](int row, int column) {
    // Off-grid reads give None, which stops every walk at the edge.
    if (row < 0 || row >= rows || column < 0 || column >= columns) return CounterType::None;
    return grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
  };
  std::vector<bool> in_line(static_cast<std::size_t>(rows * columns), false);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const CounterType type = at(row, column);
      if (!IsPlayerCounter(type)) continue;
      for (const auto& [dr, dc] : kDirections) {
        int length = 1;
        while (length < kLength && at(row + dr * length, column + dc * length) == type) ++length;
        if (length < kLength) continue;
        for (int k = 0; k < kLength; ++k)
          in_line[static_cast<std::size_t>((row + dr * k) * columns + column + dc * k)] = true;
      }
    }
  std::vector<GridCell> cells;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (in_line[static_cast<std::size_t>(row * columns + column)]) cells.push_back({row, column});
  return cells;
}

}  // namespace Tovrel::Zelvane::Connect4Grid

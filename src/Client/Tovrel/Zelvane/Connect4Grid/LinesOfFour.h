// Where the lines of four stand in a grid: the cells a finished round's
// result is shown on. Pure function of the grid's cells; any thread that
// owns the grid.
#pragma once

#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

struct GridCell {
  int row = 0, column = 0;  // row 0 at the bottom
  bool operator==(const GridCell&) const = default;
};

// Every cell of a white or black counter that belongs to a line of four or
// more of its colour (across, up, or either diagonal), each cell once, in
// order of rows then columns. Empty when there is no such line.
std::vector<GridCell> FindLinesOfFour(const IGrid& grid);

}  // namespace Tovrel::Zelvane::Connect4Grid

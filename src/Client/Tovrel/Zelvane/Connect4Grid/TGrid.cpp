#include "Tovrel/Zelvane/Connect4Grid/TGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

std::uint8_t CountLinesThrough(const GridData& data, int row, int column) {
  // One flat walk over the bordered array: a step of kCellRows is a column, 1
  // a row. Every walk ends on a None cell, at the latest on the border.
  const CounterType* const origin = &data.cells[0][0] + (column + 1) * kCellRows + (row + 1);
  const CounterType value = *origin;
  auto isLine = [origin, value](int step) {
    int run = 1;
    for (const CounterType* cell = origin - step; *cell == value; cell -= step) ++run;
    for (const CounterType* cell = origin + step; *cell == value; cell += step) ++run;
    return run >= 4 ? 1 : 0;
  };
  return static_cast<std::uint8_t>(isLine(kCellRows) + isLine(1) + isLine(kCellRows + 1) + isLine(kCellRows - 1));
}

template class TGrid<GridData>;
template class TGrid<TwoCountersGridData>;
template class TGrid<SpecialGridData>;

}  // namespace Tovrel::Zelvane::Connect4Grid

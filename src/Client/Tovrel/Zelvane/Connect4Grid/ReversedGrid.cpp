#include "Tovrel/Zelvane/Connect4Grid/ReversedGrid.h"

#include <utility>

namespace Tovrel::Zelvane::Connect4Grid {

void ReversedGrid::UpdateScore(CounterType type, std::uint8_t column) {
  TTwoCountersGrid<TwoCountersGridData>::UpdateScore(type, column);
  // A round ends at the first point, so exchanging the totals hands the
  // line's points to the opponent.
  auto& points = Current().points;
  std::swap(points[0], points[1]);
}

}  // namespace Tovrel::Zelvane::Connect4Grid

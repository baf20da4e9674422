// "Reversed": two counters per turn, and every line scores for the opponent of
// the player who made it.
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/TTwoCountersGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

class ReversedGrid : public TTwoCountersGrid<TwoCountersGridData> {
 public:
  using TTwoCountersGrid<TwoCountersGridData>::TTwoCountersGrid;

 protected:
  void UpdateScore(CounterType type, std::uint8_t column) override;
};

}  // namespace Tovrel::Zelvane::Connect4Grid

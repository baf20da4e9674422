// "Special": two counters per turn; the second may be the player's colour, a
// Delete (removes the top counter of a column) or a Neutral (two counters that
// belong to nobody). A full column takes a counter once every column holds
// one: the bottom line drops out first. Same position three times over four
// turns of "counter, then Delete": a draw (the rule is in SpecialGrid.cpp).
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/TTwoCountersGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

class SpecialGrid : public TTwoCountersGrid<SpecialGridData> {
 public:
  using TTwoCountersGrid<SpecialGridData>::TTwoCountersGrid;

  // White/Black: on the mover's turn only. Neutral: as second counter only.
  // These three need room in the column, or a complete bottom line.
  // Delete: as second counter only, on a column holding a counter (full or
  // not).
  bool CanDropCounter(CounterType type, std::uint8_t column) const override;
  // Somebody has a point, the position repeated (repeatCount 8), or full.
  bool IsGameOver() const override;

 protected:
  void DoDropCounter(CounterType type, std::uint8_t column) override;
  void UpdateScore(CounterType type, std::uint8_t column) override;

 private:
  void DropNeutralCounters(std::uint8_t column);
};

}  // namespace Tovrel::Zelvane::Connect4Grid

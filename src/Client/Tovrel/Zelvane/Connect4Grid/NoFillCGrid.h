// "No Fill C.": the classic grid whose bottom line drops out as soon as every
// column holds a counter, unless the drop that completed it ended the round.
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/TGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

class NoFillCGrid : public TGrid<GridData> {
 public:
  using TGrid<GridData>::TGrid;

 protected:
  // Informs the renderer of the drop, then drops the bottom line if it is
  // complete and the round goes on. The line drops with or without a renderer,
  // so that the players' private grids follow the same rules.
  void InformRenderer(CounterType type, std::uint8_t column) override;
};

}  // namespace Tovrel::Zelvane::Connect4Grid

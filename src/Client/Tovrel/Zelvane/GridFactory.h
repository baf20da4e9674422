// The only maker of grids.
#pragma once

#include <memory>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane {

class GridFactory {
 public:
  // A new grid for the variant: 6 rows by 7 columns, or 10 by 10 for
  // Grid10x10C. The owner calls StartRound before play. Throws
  // std::runtime_error("Unhandled case") for a value above Special; can throw
  // std::bad_alloc.
  static std::shared_ptr<Connect4Grid::IGrid> MakeGridForRules(GameRule rule);
};

}  // namespace Tovrel::Zelvane

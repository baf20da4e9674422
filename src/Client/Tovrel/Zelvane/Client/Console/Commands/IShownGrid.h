// What the grid commands read of the grid on screen: the grid it shows and
// the counter it draws at a cell. The grid object implements it, so the
// commands need not know how the grid is drawn. Main thread only.
#pragma once

#include <memory>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::Client::Console::Commands {

class IShownGrid {
 public:
  virtual ~IShownGrid() = default;
  // The grid being shown; null once released.
  virtual const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const = 0;
  // The type (0 to 3) of the counter shown at (row, column), -1 for none.
  virtual int GetDisplayedCounter(int row, int column) const = 0;
};

}  // namespace Tovrel::Zelvane::Client::Console::Commands

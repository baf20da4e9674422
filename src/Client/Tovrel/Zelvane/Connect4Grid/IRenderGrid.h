// What a grid tells the object that draws it.
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"

namespace Tovrel::Zelvane::Connect4Grid {

// Implemented by the grid objects that animate a game. A grid calls these on
// its own thread, after its state is complete, so the renderer may read the
// grid back (for instance GetTopCounterRow inside OnDropCounter).
class IRenderGrid {
 public:
  virtual ~IRenderGrid() = default;

  // A counter of `type` was dropped into `column`. For Delete: the top counter
  // of the column was removed. Each of the two neutral counters of a special
  // drop is announced on its own.
  virtual void OnDropCounter(CounterType type, int column) = 0;
  // The grid was emptied for a new round.
  virtual void OnClearGrid() = 0;
  // The bottom line was removed and every counter moved one row down.
  virtual void OnDropFirstLine() = 0;
};

}  // namespace Tovrel::Zelvane::Connect4Grid

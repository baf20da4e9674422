// The small values the computer player's search passes between its steps.
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"

namespace Tovrel::Zelvane::AI::Internal {

// A counter type and a column.
struct SearchMove {
  Connect4Grid::CounterType type;
  int column;
};

// The window of one search node and the best value found there so far.
struct SearchWindow {
  int alpha;
  int beta;
  int result;
};

}  // namespace Tovrel::Zelvane::AI::Internal

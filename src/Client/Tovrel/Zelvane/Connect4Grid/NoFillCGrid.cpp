#include "Tovrel/Zelvane/Connect4Grid/NoFillCGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

void NoFillCGrid::InformRenderer(CounterType type, std::uint8_t column) {
  TGrid<GridData>::InformRenderer(type, column);
  // The final position of a round stays as it is, so that the players see the
  // line that ended it.
  if (HasEmptyColumn() || IsGameOver()) return;
  DropBottomLine();
}

}  // namespace Tovrel::Zelvane::Connect4Grid

#include "Tovrel/Zelvane/GridFactory.h"

#include <stdexcept>

#include "Tovrel/Zelvane/Connect4Grid/NoFillCGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/ReversedGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/SpecialGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/TGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/TTwoCountersGrid.h"

namespace Tovrel::Zelvane {

std::shared_ptr<Connect4Grid::IGrid> GridFactory::MakeGridForRules(GameRule rule) {
  using namespace Connect4Grid;
  switch (rule) {
    case GameRule::Classic:
      return std::make_shared<TGrid<GridData>>(6, 7);
    case GameRule::NoFillC:
      return std::make_shared<NoFillCGrid>(6, 7);
    case GameRule::Grid10x10C:
      return std::make_shared<TGrid<GridData>>(10, 10);
    case GameRule::TwoCounters:
      return std::make_shared<TTwoCountersGrid<TwoCountersGridData>>(6, 7);
    case GameRule::Reversed:
      return std::make_shared<ReversedGrid>(6, 7);
    case GameRule::Special:
      return std::make_shared<SpecialGrid>(6, 7);
  }
  throw std::runtime_error("Unhandled case");
}

}  // namespace Tovrel::Zelvane

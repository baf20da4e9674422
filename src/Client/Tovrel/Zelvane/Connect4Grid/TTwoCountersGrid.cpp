/*
 * Compiles the two-counter grid once for each state record that its header declares extern.
 */
#include "Tovrel/Zelvane/Connect4Grid/TTwoCountersGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

template class TTwoCountersGrid<TwoCountersGridData>;
template class TTwoCountersGrid<SpecialGridData>;

}  // namespace Tovrel::Zelvane::Connect4Grid

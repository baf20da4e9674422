// The positions an opening book of the classic grid has to know.
#pragma once

#include <vector>

#include "Solver/Position.h"

namespace Solver {

// Every position of exactly `counters` counters that play from the empty grid
// reaches without a line of four being made, one of each pair of mirror
// images (the book's look-up tries the mirror itself), in the order a
// depth-first walk with the centre columns first meets them. Neighbours in
// this order share much of their search, which a shared transposition table
// turns into speed.
std::vector<Position> OpeningPositions(int counters);

}  // namespace Solver

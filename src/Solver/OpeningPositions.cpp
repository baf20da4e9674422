/*
 * Collects the positions of a given counter count by a depth-first walk from the empty grid,
 * centre columns first, skipping every move that completes a line.
 */
#include "Solver/OpeningPositions.h"

#include <algorithm>
#include <unordered_set>

namespace Solver {

namespace {

constexpr int kOrder[Position::kWidth] = {3, 2, 4, 1, 5, 0, 6};

struct Walk {
  int counters;
  std::vector<std::unordered_set<Bitboard>> seen;  // per depth, canonical keys
  std::vector<Position> found;

  void Visit(const Position& p) {
    const Bitboard canonical = p.CanonicalKey();
    // A per-depth set of canonical keys means each position, reached by any order of moves or as a
    // mirror, is walked once.
    if (!seen[p.MoveCount()].insert(canonical).second) return;
    if (p.MoveCount() == counters) {
      found.push_back(p);
      return;
    }
    for (const int column : kOrder) {
      if (!p.CanPlay(column) || p.IsWinningMove(column)) continue;
      Position next = p;
      next.PlayColumn(column);
      Visit(next);
    }
  }
};

}  // namespace

std::vector<Position> OpeningPositions(int counters) {
  if (counters < 0 || counters > Position::kCells) return {};
  // Depths 0 to counters index the sets, hence counters + 1 of them.
  Walk walk{counters, std::vector<std::unordered_set<Bitboard>>(counters + 1), {}};
  walk.Visit(Position{});
  return std::move(walk.found);
}

}  // namespace Solver

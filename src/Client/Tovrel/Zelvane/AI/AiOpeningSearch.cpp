// The opening pass: a plain alpha-beta over the first counters of a classic
// round whose leaves are the opening book's outcomes.
#include <algorithm>

#include "Tovrel/Zelvane/AI/MoveSearch.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;

// The book knows positions of up to this many counters.
constexpr int kBookCounters = 8;

}  // namespace

float MoveSearch::EvaluateUsingOpeningBook(float alpha, float beta) {
  if (difficulty == Difficulty::Easy || rules.gameRule != GameRule::Classic || grid->GetCount() > kBookCounters - 1)
    return -999;
  return static_cast<float>(
      OpeningMinMax(kBookCounters - grid->GetCount(), static_cast<int>(alpha), static_cast<int>(beta)));
}

int MoveSearch::OpeningMinMax(int n, int alpha, int beta) const {
  ++nodes;
  Connect4Grid::IGrid& g = *grid;
  if (g.IsGameOver()) return PointBalance();
  const bool mine = IsMyTurn();
  if (n == 0) {
    const int v = book ? book->Find(g) : 0;
    return mine ? v : -v;
  }
  const int columns = g.GetColumns();
  int result = mine ? -999 : 999;
  PushTrial(g);
  for (int t = 0; t < 4; ++t) {
    for (int c = 0; c < columns; ++c) {
      if (!g.DropCounter(static_cast<CounterType>(t), static_cast<std::uint8_t>(c))) continue;
      const int v = OpeningMinMax(n - 1, alpha, beta);
      PopTrial(g);
      if (mine && v > result) {
        if (v >= beta) return v;
        alpha = std::max(alpha, v);
        result = v;
      } else if (!mine && v < result) {
        if (v <= alpha) return v;
        beta = std::min(beta, v);
        result = v;
      }
      PushTrial(g);
    }
  }
  PopTrial(g);
  return result;
}

}  // namespace Tovrel::Zelvane::AI

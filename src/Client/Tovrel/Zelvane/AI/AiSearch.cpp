// The principal-variation search family.
//
// Ten members share one shape: game-over test, depth test, the remembered
// move first, then every other move with a null window and a second search
// when the value falls inside the window; each trial between PushGrid and
// PopGrid; a cutoff remembers its move for its depth. They differ in whose
// counters they drop, which moves they try, the value of a finished game and
// the window of the second search; the traits below say how.
#include <limits>

#include "Tovrel/Zelvane/AI/Internal/SearchTypes.h"
#include "Tovrel/Zelvane/AI/MoveSearch.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;
using Internal::SearchWindow;

enum Node : int {
  kClassicMax,
  kClassicMin,
  kTwoCountersMax1,
  kTwoCountersMax2,
  kTwoCountersMin1,
  kTwoCountersMin2,
  kSpecialMax1,
  kSpecialMax2,
  kSpecialMin1,
  kSpecialMin2,
};

enum class Family { Classic, TwoCounters, Special };

constexpr Family FamilyOf(int node) {
  if (node <= kClassicMin) return Family::Classic;
  if (node <= kTwoCountersMin2) return Family::TwoCounters;
  return Family::Special;
}

constexpr bool IsMax(int node) {
  switch (node) {
    case kClassicMax:
    case kTwoCountersMax1:
    case kTwoCountersMax2:
    case kSpecialMax1:
    case kSpecialMax2:
      return true;
    default:
      return false;
  }
}

// The member searched after this one's move.
constexpr int NextOf(int node) {
  switch (node) {
    case kClassicMax:
      return kClassicMin;
    case kClassicMin:
      return kClassicMax;
    case kTwoCountersMax1:
      return kTwoCountersMax2;
    case kTwoCountersMax2:
      return kTwoCountersMin1;
    case kTwoCountersMin1:
      return kTwoCountersMin2;
    case kTwoCountersMin2:
      return kTwoCountersMax1;
    case kSpecialMax1:
      return kSpecialMax2;
    case kSpecialMax2:
      return kSpecialMin1;
    case kSpecialMin1:
      return kSpecialMin2;
    default:
      return kSpecialMax1;
  }
}

// Whether a refused remembered move falls back to the first accepted column
// from 0 upward (otherwise in the centre-first order of 7 columns: these
// variants all have 7).
constexpr bool FallsBackFromColumnZero(int node) {
  return node == kTwoCountersMax2 || node == kTwoCountersMin2 || node == kSpecialMin1 || node == kSpecialMin2;
}

constexpr std::span<const int> kCentreFirst7(MoveSearch::k7ColumnOrder);

// The worst value for the side of the member, below (above) any real one.
template <int kNode>
constexpr int kWorst = IsMax(kNode) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();

// Takes the value of a move into the node's best value and window; true at a
// cutoff.
template <int kNode>
bool TakeValue(int v, SearchWindow& window) {
  if constexpr (IsMax(kNode)) {
    if (v <= window.result) return false;
    window.result = v;
    if (v < window.alpha) return false;
    if (v >= window.beta) return true;
    window.alpha = v;
  } else {
    if (v >= window.result) return false;
    window.result = v;
    if (v > window.beta) return false;
    if (v <= window.alpha) return true;
    window.beta = v;
  }
  return false;
}

}  // namespace

template <int kNode>
bool MoveSearch::DropFallback(Move& move, ColumnOrder order) {
  constexpr Family family = FamilyOf(kNode);
  Connect4Grid::IGrid& g = *grid;
  const auto drop = [&](int type, int column) {
    if (!g.DropCounter(static_cast<CounterType>(type), static_cast<std::uint8_t>(column))) return false;
    move = {static_cast<CounterType>(type), column};
    return true;
  };
  // The classic family keeps the remembered type and walks its order; the
  // others walk 7 columns, centre first or from column 0, and the special
  // family tries every type.
  const int firstType = family == Family::Special ? 0 : static_cast<int>(move.type);
  const int lastType = family == Family::Special ? 3 : firstType;
  for (int t = firstType; t <= lastType; ++t) {
    if constexpr (family == Family::Classic) {
      for (const int c : order)
        if (drop(t, c)) return true;
    } else {
      const int count = FallsBackFromColumnZero(kNode) ? g.GetColumns() : 7;
      for (int i = 0; i < count; ++i)
        if (drop(t, FallsBackFromColumnZero(kNode) ? i : kCentreFirst7[i])) return true;
    }
  }
  return false;
}

// A node: the value of a finished game, the depth test, the remembered move
// first (a cutoff there ends the node), then every other move.
template <int kNode>
int MoveSearch::Search(int n, int alpha, int beta, ColumnOrder order) {
  ++nodes;
  if (grid->IsGameOver()) return GameOverValue<kNode>();
  const int d = n - 1;
  if (d < 0) return 0;

  Window window{alpha, beta, kWorst<kNode>};
  Move first{(FamilyOf(kNode) == Family::Special && IsMax(kNode)) ? bestTypes[d] : Mover<kNode>(), bestColumns[d]};
  if (TakeValue<kNode>(SearchFirstMove<kNode>(d, window, order, first), window)) {
    Remember<kNode>(d, first);
    return window.result;
  }
  SearchOtherMoves<kNode>(d, window, order, first);
  return window.result;
}

template <int kNode>
int MoveSearch::GameOverValue() const {
  if constexpr (FamilyOf(kNode) != Family::Classic) return PointBalance();
  // Only the side that has just moved can have made a line.
  if constexpr (IsMax(kNode)) return -static_cast<int>(grid->GetPlayerPoints(opponentColour));
  return grid->GetPlayerPoints(static_cast<PlayerColour>(myCounter));
}

template <int kNode>
CounterType MoveSearch::Mover() const {
  return IsMax(kNode) ? myCounter : static_cast<CounterType>(static_cast<int>(opponentColour));
}

// The remembered move, or the member's fallback when the grid refuses it (the
// centre column, with nothing dropped, when it refuses every move): searched
// with the whole window.
template <int kNode>
int MoveSearch::SearchFirstMove(int d, const Window& window, ColumnOrder order, Move& first) {
  Connect4Grid::IGrid& g = *grid;
  PushTrial(g);
  if (!g.DropCounter(first.type, static_cast<std::uint8_t>(first.column)) && !DropFallback<kNode>(first, order))
    first.column = g.GetColumns() / 2;
  const int v = Search<NextOf(kNode)>(d, window.alpha, window.beta, order);
  PopTrial(g);
  return v;
}

// Every other move in the member's order until a cutoff. One trial position
// serves the refused drops; it is saved again only after a move was searched.
template <int kNode>
void MoveSearch::SearchOtherMoves(int d, Window& window, ColumnOrder order, const Move& first) {
  Connect4Grid::IGrid& g = *grid;
  const auto cutoff = [&](CounterType type, int column) {
    if (!g.DropCounter(type, static_cast<std::uint8_t>(column))) return false;
    const int v = SearchAfterMove<kNode>(d, window, order);
    PopTrial(g);
    if (TakeValue<kNode>(v, window)) {
      Remember<kNode>(d, {type, column});
      return true;
    }
    PushTrial(g);
    return false;
  };
  PushTrial(g);
  for (const int c : order) {
    if constexpr (FamilyOf(kNode) == Family::Special) {
      for (int t = 0; t < 4; ++t) {
        const auto type = static_cast<CounterType>(t);
        if ((type != first.type || c != first.column) && cutoff(type, c)) return;
      }
    } else {
      if (c != first.column && cutoff(Mover<kNode>(), c)) return;
    }
  }
  PopTrial(g);
}

// The value of the position after a move: a null window first, and the full
// search only when the value falls inside the window.
template <int kNode>
int MoveSearch::SearchAfterMove(int d, const Window& window, ColumnOrder order) {
  constexpr int kNext = NextOf(kNode);
  constexpr bool kClassic = FamilyOf(kNode) == Family::Classic;
  const int alpha = window.alpha;
  const int beta = window.beta;
  if constexpr (IsMax(kNode)) {
    const int v = Search<kNext>(d, alpha, alpha + 1, order);
    if (!(alpha < v && v < beta && beta != alpha + 1)) return v;
    return kClassic ? Search<kNext>(d, v, beta, order) : Search<kNext>(d, alpha, beta, order);
  } else {
    const int v = Search<kNext>(d, beta - 1, beta, order);
    if (!(alpha < v && v < beta && alpha != beta - 1)) return v;
    return kClassic ? Search<kNext>(d, alpha, v, order) : Search<kNext>(d, alpha, beta, order);
  }
}

template <int kNode>
void MoveSearch::Remember(int d, const Move& move) {
  bestColumns[d] = static_cast<std::uint8_t>(move.column);
  if constexpr (FamilyOf(kNode) == Family::Special) bestTypes[d] = move.type;
}

int MoveSearch::ClassicMax(int depth, int alpha, int beta, ColumnOrder order) {
  return Search<kClassicMax>(depth, alpha, beta, order);
}
int MoveSearch::ClassicMin(int depth, int alpha, int beta, ColumnOrder order) {
  return Search<kClassicMin>(depth, alpha, beta, order);
}
int MoveSearch::TwoCountersMax1(int depth, int alpha, int beta) {
  return Search<kTwoCountersMax1>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::TwoCountersMax2(int depth, int alpha, int beta) {
  return Search<kTwoCountersMax2>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::TwoCountersMin1(int depth, int alpha, int beta) {
  return Search<kTwoCountersMin1>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::TwoCountersMin2(int depth, int alpha, int beta) {
  return Search<kTwoCountersMin2>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::SpecialMax1(int depth, int alpha, int beta) {
  return Search<kSpecialMax1>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::SpecialMax2(int depth, int alpha, int beta) {
  return Search<kSpecialMax2>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::SpecialMin1(int depth, int alpha, int beta) {
  return Search<kSpecialMin1>(depth, alpha, beta, kCentreFirst7);
}
int MoveSearch::SpecialMin2(int depth, int alpha, int beta) {
  return Search<kSpecialMin2>(depth, alpha, beta, kCentreFirst7);
}

}  // namespace Tovrel::Zelvane::AI

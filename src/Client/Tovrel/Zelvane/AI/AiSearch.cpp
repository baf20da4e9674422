// The principal-variation search family.
//
// Ten members share one shape: game-over test, depth test, the remembered
// move first, then every other move with a null window and a second search
// when the value falls inside the window; each trial between PushGrid and
// PopGrid; a cutoff remembers its move for its depth. They differ in whose
// counters they drop, which moves they try, the value of a finished game and
// the window of the second search; the traits below say how.
#include "Tovrel/Zelvane/AI/AiPlayer.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;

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

constexpr std::span<const int> kCentreFirst7(AiPlayer::k7ColumnOrder);

}  // namespace

template <int kNode>
bool AiPlayer::DropFallback(CounterType& type, int& column, ColumnOrder order) {
  constexpr Family family = FamilyOf(kNode);
  Connect4Grid::IGrid& g = *grid;
  if constexpr (family == Family::Special) {
    const int count = FallsBackFromColumnZero(kNode) ? g.GetColumns() : 7;
    for (int t = 0; t < 4; ++t) {
      for (int i = 0; i < count; ++i) {
        const int c = FallsBackFromColumnZero(kNode) ? i : kCentreFirst7[i];
        if (g.DropCounter(static_cast<CounterType>(t), static_cast<std::uint8_t>(c))) {
          type = static_cast<CounterType>(t);
          column = c;
          return true;
        }
      }
    }
    return false;
  } else {
    if constexpr (family == Family::Classic) {
      for (const int c : order) {
        if (g.DropCounter(type, static_cast<std::uint8_t>(c))) {
          column = c;
          return true;
        }
      }
    } else {
      const int count = FallsBackFromColumnZero(kNode) ? g.GetColumns() : 7;
      for (int i = 0; i < count; ++i) {
        const int c = FallsBackFromColumnZero(kNode) ? i : kCentreFirst7[i];
        if (g.DropCounter(type, static_cast<std::uint8_t>(c))) {
          column = c;
          return true;
        }
      }
    }
    return false;
  }
}

template <int kNode>
int AiPlayer::Search(int n, int alpha, int beta, ColumnOrder order) {
  constexpr Family family = FamilyOf(kNode);
  constexpr bool kMax = IsMax(kNode);
  constexpr int kNext = NextOf(kNode);
  ++nodes;
  Connect4Grid::IGrid& g = *grid;

  if (g.IsGameOver()) {
    if constexpr (family != Family::Classic) return PointBalance();
    // Only the side that has just moved can have made a line.
    if constexpr (kMax) return -static_cast<int>(g.GetPlayerPoints(opponentColour));
    return g.GetPlayerPoints(static_cast<PlayerColour>(myCounter));
  }
  const int d = n - 1;
  if (d < 0) return 0;

  const CounterType mover = kMax ? myCounter : static_cast<CounterType>(static_cast<int>(opponentColour));
  CounterType firstType = (family == Family::Special && kMax) ? bestTypes[d] : mover;
  int firstColumn = bestColumns[d];
  const auto remember = [&](CounterType type, int column) {
    bestColumns[d] = static_cast<std::uint8_t>(column);
    if constexpr (family == Family::Special) bestTypes[d] = type;
  };

  g.PushGrid();
  if (!g.DropCounter(firstType, static_cast<std::uint8_t>(firstColumn)) &&
      !DropFallback<kNode>(firstType, firstColumn, order))
    firstColumn = g.GetColumns() / 2;
  int result = Search<kNext>(d, alpha, beta, order);
  g.PopGrid();
  if constexpr (kMax) {
    if (result >= alpha) {
      if (result >= beta) {
        remember(firstType, firstColumn);
        return result;
      }
      alpha = result;
    }
  } else {
    if (result <= beta) {
      if (result <= alpha) {
        remember(firstType, firstColumn);
        return result;
      }
      beta = result;
    }
  }

  // One trial: returns true at a cutoff, with the value in `result`.
  const auto tryMove = [&](CounterType type, int column) {
    if (!g.DropCounter(type, static_cast<std::uint8_t>(column))) return false;
    int v;
    if constexpr (kMax) {
      v = Search<kNext>(d, alpha, alpha + 1, order);
      if (alpha < v && v < beta && beta != alpha + 1)
        v = family == Family::Classic ? Search<kNext>(d, v, beta, order) : Search<kNext>(d, alpha, beta, order);
    } else {
      v = Search<kNext>(d, beta - 1, beta, order);
      if (alpha < v && v < beta && alpha != beta - 1)
        v = family == Family::Classic ? Search<kNext>(d, alpha, v, order) : Search<kNext>(d, alpha, beta, order);
    }
    g.PopGrid();
    bool cutoff = false;
    if constexpr (kMax) {
      if (v > result) {
        if (v >= alpha) {
          if (v >= beta) {
            remember(type, column);
            cutoff = true;
          }
          alpha = v;
        }
        result = v;
      }
    } else {
      if (v < result) {
        if (v <= beta) {
          if (v <= alpha) {
            remember(type, column);
            cutoff = true;
          }
          beta = v;
        }
        result = v;
      }
    }
    if (cutoff) return true;
    g.PushGrid();
    return false;
  };

  g.PushGrid();
  if constexpr (family == Family::Classic) {
    for (const int c : order)
      if (c != firstColumn && tryMove(mover, c)) return result;
  } else if constexpr (family == Family::TwoCounters) {
    for (const int c : kCentreFirst7)
      if (c != firstColumn && tryMove(mover, c)) return result;
  } else {
    for (const int c : kCentreFirst7) {
      for (int t = 0; t < 4; ++t) {
        const auto type = static_cast<CounterType>(t);
        if ((type != firstType || c != firstColumn) && tryMove(type, c)) return result;
      }
    }
  }
  g.PopGrid();
  return result;
}

int AiPlayer::ClassicMax(int depth, int alpha, int beta, ColumnOrder order) {
  return Search<kClassicMax>(depth, alpha, beta, order);
}
int AiPlayer::ClassicMin(int depth, int alpha, int beta, ColumnOrder order) {
  return Search<kClassicMin>(depth, alpha, beta, order);
}
int AiPlayer::TwoCountersMax1(int depth, int alpha, int beta) {
  return Search<kTwoCountersMax1>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::TwoCountersMax2(int depth, int alpha, int beta) {
  return Search<kTwoCountersMax2>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::TwoCountersMin1(int depth, int alpha, int beta) {
  return Search<kTwoCountersMin1>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::TwoCountersMin2(int depth, int alpha, int beta) {
  return Search<kTwoCountersMin2>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::SpecialMax1(int depth, int alpha, int beta) {
  return Search<kSpecialMax1>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::SpecialMax2(int depth, int alpha, int beta) {
  return Search<kSpecialMax2>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::SpecialMin1(int depth, int alpha, int beta) {
  return Search<kSpecialMin1>(depth, alpha, beta, kCentreFirst7);
}
int AiPlayer::SpecialMin2(int depth, int alpha, int beta) {
  return Search<kSpecialMin2>(depth, alpha, beta, kCentreFirst7);
}

}  // namespace Tovrel::Zelvane::AI

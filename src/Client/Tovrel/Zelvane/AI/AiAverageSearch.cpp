// The averaging search that ranks the moves neither won nor lost, and the
// branching-factor estimate behind every search depth.
#include <cmath>
#include <cstdlib>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/MoveSearch.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane::AI {

namespace {

using Connect4Grid::CounterType;

constexpr int kMinDepth = 5;
constexpr int kMaxDepth = 32;

}  // namespace

float MoveSearch::EvaluateWithApproximation(const float (&)[4][10], float, int column) {
  int depth;
  switch (difficulty) {
    case Difficulty::Easy:
      depth = DepthForBudget(100);
      break;
    case Difficulty::Medium:
      depth = DepthForBudget(1e4);
      break;
    case Difficulty::Expert:
      depth = DepthForBudget(1e5);
      break;
    default:
      depth = 1;
      break;
  }
  ResetMemory(static_cast<unsigned>(depth));
  const float v = AverageMinMax(depth);
  if (difficulty == Difficulty::Easy) return v;
  // Central columns take part in more lines; in the reversed rules, where a
  // line scores for the opponent, the edges are worth more.
  const float centre = (grid->GetColumns() + 1) * 0.5f - 1;
  const float e = (centre - std::abs(static_cast<float>(column) - centre)) / centre;
  return GetVariant(rules.gameRule).reversedScoring ? v + 0.1f * (1 - e) : v + 0.1f * e;
}

float MoveSearch::AverageMinMax(int n) {
  ++nodes;
  Connect4Grid::IGrid& g = *grid;
  if (g.IsGameOver()) return static_cast<float>(PointBalance());
  const int d = n - 1;
  if (d < 0) return 0;

  const bool mine = IsMyTurn();
  const CounterType firstType = bestTypes[d];
  const int firstColumn = bestColumns[d];
  float sum = 0;
  int count = 0;
  float extreme = mine ? -999.0f : 999.0f;

  PushTrial(g);
  if (g.DropCounter(firstType, static_cast<std::uint8_t>(firstColumn))) {
    const float v = AverageMinMax(d);
    PopTrial(g);
    if (mine ? v >= 1 : v <= -1) return v;
    sum = v;
    count = 1;
    extreme = v;
    PushTrial(g);
  }
  const int columns = g.GetColumns();
  for (int t = 0; t < 4; ++t) {
    const auto type = static_cast<CounterType>(t);
    for (int c = 0; c < columns; ++c) {
      if (type == firstType && c == firstColumn) continue;
      if (!g.DropCounter(type, static_cast<std::uint8_t>(c))) continue;
      const float v = AverageMinMax(d);
      PopTrial(g);
      if (mine ? v > extreme : v < extreme) {
        if (mine ? v >= 1 : v <= -1) {
          bestTypes[d] = type;
          bestColumns[d] = static_cast<std::uint8_t>(c);
          return v;
        }
        extreme = v;
      }
      sum += v;
      ++count;
      PushTrial(g);
    }
  }
  PopTrial(g);
  // No move while the round goes on does not happen with our grids; an
  // average of nothing is taken as undecided.
  if (count == 0) return 0;
  const float average = sum / static_cast<float>(count);
  // The opponent's freedom counts a little against it.
  return mine ? average : average + static_cast<float>(count) / 100;
}

float MoveSearch::AveragePossibleMoves(int n) const {
  ++nodes;
  Connect4Grid::IGrid& g = *grid;
  const int columns = g.GetColumns();
  float sum = 0;
  int count = 0;
  for (int t = 0; t < 4; ++t) {
    const auto type = static_cast<CounterType>(t);
    for (int c = 0; c < columns; ++c) {
      const auto column = static_cast<std::uint8_t>(c);
      if (!g.CanDropCounter(type, column)) continue;
      if (n >= 2) {
        PushTrial(g);
        if (!g.DropCounter(type, column)) LOGE("Failed to drop counter {} in column {}", t, c);
        sum += AveragePossibleMoves(n - 1);
        PopTrial(g);
      }
      ++count;
    }
  }
  if (n < 2) return static_cast<float>(count);
  // A full grid (a root move can fill it) has no move to average over.
  if (count == 0) return 0;
  return (static_cast<float>(count) + sum / static_cast<float>(count)) * 0.5f;
}

int MoveSearch::GetMaxDepthTaking(float nodeBudget) const {
  try {
    return DepthForBudget(nodeBudget);
  } catch (...) {
    UndoTrials();
    throw;
  }
}

int MoveSearch::DepthForBudget(double budget) const {
  const double branching = AveragePossibleMoves(4);
  // Below one move per ply the tree cannot grow: search as deep as allowed
  // (this also keeps the division and the logarithm finite).
  if (!(branching > 1)) return kMaxDepth;
  const double depth = std::nearbyint(std::log(budget) / std::log(branching));
  if (depth > kMaxDepth || depth < 0) return kMaxDepth;
  if (depth < kMinDepth) return kMinDepth;
  return static_cast<int>(depth);
}

}  // namespace Tovrel::Zelvane::AI

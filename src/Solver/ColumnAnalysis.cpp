#include "Solver/ColumnAnalysis.h"

#include <cstdlib>

namespace Solver {

namespace {

constexpr std::uint64_t kNoBudget = ~std::uint64_t{0} / 2;

Outcome Negated(Outcome outcome) {
  return static_cast<Outcome>(-static_cast<int>(outcome));
}

// Orders two columns' values: true if `a` is the better for the side to move.
bool Better(const ColumnValue& a, const ColumnValue& b) {
  if (a.outcome != b.outcome) return a.outcome > b.outcome;
  if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
  return a.score && *a.score > *b.score;
}

}  // namespace

ColumnAnalysis AnalyseColumns(const Position& p, const ClassicBook* book, TranspositionTable& table,
                              const AnalysisLimits& limits) {
  ColumnAnalysis analysis;
  ClassicSolver solver(table, book);
  solver.SetStop(limits.stop);
  for (int c = 0; c < Position::kWidth; ++c) {
    if (!p.CanPlay(c)) continue;
    if (p.IsWinningMove(c)) {
      analysis.columns[c] = ColumnValue{Outcome::Win, (Position::kCells + 1 - p.MoveCount()) / 2};
      continue;
    }
    Position next = p;
    next.PlayColumn(c);
    std::optional<Outcome> known = book ? book->Find(next) : std::nullopt;
    std::optional<int> reply;
    if (!known) {
      reply = solver.TrySolve(next, limits.exactNodes ? limits.exactNodes : kNoBudget);
      if (!reply && !solver.Stopped()) known = solver.TrySolveOutcome(next, kNoBudget);
    } else if (*known == Outcome::Draw) {
      reply = 0;
    } else if (limits.bookedExactNodes > 0) {
      reply = solver.TrySolve(next, limits.bookedExactNodes);
    }
    if (solver.Stopped()) {
      analysis.stopped = true;
      return analysis;
    }
    if (reply)
      analysis.columns[c] = ColumnValue{OutcomeOf(-*reply), -*reply};
    else
      analysis.columns[c] = ColumnValue{Negated(*known), std::nullopt};
  }
  return analysis;
}

int BestColumn(const ColumnAnalysis& analysis) {
  int best = -1;
  for (int c = 0; c < Position::kWidth; ++c) {
    const auto& value = analysis.columns[c];
    if (!value) continue;
    const int centre = Position::kWidth / 2;
    if (best < 0 || Better(*value, *analysis.columns[best]) ||
        (!Better(*analysis.columns[best], *value) && std::abs(c - centre) < std::abs(best - centre)))
      best = c;
  }
  return best;
}

std::optional<ColumnValue> PositionValue(const ColumnAnalysis& analysis) {
  const int best = BestColumn(analysis);
  if (best < 0) return std::nullopt;
  return analysis.columns[best];
}

}  // namespace Solver

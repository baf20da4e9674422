#include "Solver/ColumnAnalysis.h"

#include <algorithm>
#include <cstdlib>

namespace Solver {

namespace {

constexpr std::uint64_t kNoBudget = ~std::uint64_t{0} / 2;

ScoreRange Negated(ScoreRange range) {
  return {-range.high, -range.low};
}

// The range of the position after a column, for the opponent, as what it
// proves of the column for the side to move.
ColumnValue ValueOf(ScoreRange reply) {
  const ScoreRange range = Negated(reply);
  ColumnValue value;
  value.range = range;
  value.outcome = range.KnownOutcome();
  if (range.Exact()) value.score = range.low;
  return value;
}

// Orders what is known for the side to move: a win, a win or a draw, a draw
// (or nothing known), a draw or a loss, a loss.
int Rank(const ColumnValue& value) {
  if (value.outcome) return 2 * static_cast<int>(*value.outcome);
  if (value.range.low >= 0) return 1;
  if (value.range.high <= 0) return -1;
  return 0;
}

// Orders two columns' values: true if `a` is the better for the side to move.
bool Better(const ColumnValue& a, const ColumnValue& b) {
  if (Rank(a) != Rank(b)) return Rank(a) > Rank(b);
  if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
  return a.score && *a.score > *b.score;
}

// The positions after each column still being searched.
struct Pending {
  std::array<std::optional<Position>, Position::kWidth> next;
  std::array<ScoreRange, Position::kWidth> reply{};  // proven of `next`, for the opponent
  std::array<bool, Position::kWidth> booked{};       // the book held `next`
};

// The per-column budget of a search for the exact score.
std::uint64_t ExactBudget(const AnalysisLimits& limits, bool booked) {
  if (booked) return limits.bookedExactNodes;
  return limits.exactNodes ? limits.exactNodes : kNoBudget;
}

// Narrows each pending column that still needs it, sharing what is left of
// the total budget among them. False when stopped.
bool SearchColumns(Pending& pending, ClassicSolver& solver, const AnalysisLimits& limits, bool outcomeOnly,
                   bool& outOfBudget) {
  const auto needs = [&](int c) {
    return pending.next[c] && (outcomeOnly ? !pending.reply[c].KnownOutcome().has_value() : !pending.reply[c].Exact());
  };
  int left = 0;
  for (int c = 0; c < Position::kWidth; ++c) left += needs(c);
  const std::uint64_t total = limits.totalNodes ? limits.totalNodes : kNoBudget;
  for (int c = 0; c < Position::kWidth; ++c) {
    if (!needs(c)) continue;
    const std::uint64_t spent = solver.Nodes();
    const std::uint64_t share = spent < total ? (total - spent) / static_cast<std::uint64_t>(left) : 0;
    --left;
    const std::uint64_t asked = outcomeOnly ? kNoBudget : ExactBudget(limits, pending.booked[c]);
    if (asked == 0) continue;
    pending.reply[c] = solver.TryNarrow(*pending.next[c], pending.reply[c], outcomeOnly, std::min(asked, share));
    if (solver.Stopped()) return false;
    if (share < asked && needs(c)) outOfBudget = true;
  }
  return true;
}

}  // namespace

ColumnAnalysis AnalyseColumns(const Position& p, const ClassicBook* book, TranspositionTable& table,
                              const AnalysisLimits& limits) {
  ColumnAnalysis analysis;
  ClassicSolver solver(table, book);
  solver.SetStop(limits.stop);
  Pending pending;
  for (int c = 0; c < Position::kWidth; ++c) {
    if (!p.CanPlay(c)) continue;
    if (p.IsWinningMove(c)) {
      const int score = (Position::kCells + 1 - p.MoveCount()) / 2;
      analysis.columns[c] = ValueOf({-score, -score});
      continue;
    }
    Position next = p;
    next.PlayColumn(c);
    ScoreRange& reply = pending.reply[c] = ClassicSolver::FullRange(next);
    if (const std::optional<Outcome> known = book ? book->Find(next) : std::nullopt) {
      pending.booked[c] = true;
      if (*known == Outcome::Draw) reply = {0, 0};
      if (*known == Outcome::Win) reply.low = 1;
      if (*known == Outcome::Loss) reply.high = -1;
    }
    pending.next[c] = next;
  }
  for (const bool outcomeOnly : {true, false}) {
    if (!SearchColumns(pending, solver, limits, outcomeOnly, analysis.outOfBudget)) {
      analysis.stopped = true;
      return analysis;
    }
  }
  for (int c = 0; c < Position::kWidth; ++c)
    if (pending.next[c]) analysis.columns[c] = ValueOf(pending.reply[c]);
  analysis.nodes = solver.Nodes();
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

#include "Solver/GameReview.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Solver/MoveLine.h"
#include "Solver/Solver.h"

namespace Solver {

namespace {

Outcome Negated(Outcome outcome) {
  return static_cast<Outcome>(-static_cast<int>(outcome));
}

// The outcome for the side to move of `p`, which holds no line.
Outcome ValueOf(const Position& p, const ClassicBook* book, ClassicSolver& solver) {
  if (book)
    if (const auto known = book->Find(p)) return *known;
  return solver.SolveOutcome(p);
}

// The value for the side to move of playing `column` in `p`.
Outcome ColumnOutcome(const Position& p, int column, const ClassicBook* book, ClassicSolver& solver) {
  if (p.IsWinningMove(column)) return Outcome::Win;
  Position next = p;
  next.PlayColumn(column);
  if (next.MoveCount() == Position::kCells) return Outcome::Draw;
  return Negated(ValueOf(next, book, solver));
}

// The column nearest the centre, other than `played`, whose outcome is `wanted`.
int KeepingColumn(const Position& p, int played, Outcome wanted, const ClassicBook* book, ClassicSolver& solver) {
  constexpr int kOrder[] = {3, 2, 4, 1, 5, 0, 6};
  for (const int column : kOrder)
    if (column != played && p.CanPlay(column) && ColumnOutcome(p, column, book, solver) == wanted) return column;
  return -1;
}

}  // namespace

GameReview ReviewGame(std::string_view moves, const ClassicBook* book, TranspositionTable& table,
                      const std::atomic<bool>* stop) {
  GameReview review;
  // The last move may make a line, which ParseMoveLine refuses of any move.
  const ParsedLine parsed = ParseMoveLine(moves.substr(0, moves.empty() ? 0 : moves.size() - 1));
  const int last = moves.empty() ? 0 : moves.back() - '1';
  if (!parsed.error.empty() || (!moves.empty() && (last < 0 || last >= Position::kWidth)) ||
      (!moves.empty() && !parsed.position.CanPlay(last))) {
    review.error = "the game's record is not a classic game";
    return review;
  }
  if (moves.empty()) return review;
  const std::string played = parsed.moves + moves.back();
  // The positions before each move.
  std::vector<Position> before{Position{}};
  for (std::size_t i = 0; i + 1 < played.size(); ++i) {
    Position next = before.back();
    next.PlayColumn(played[i] - '1');
    before.push_back(next);
  }
  ClassicSolver solver(table, book);
  solver.SetStop(stop);
  // Values from the end backwards: the later positions fill the table that
  // the earlier ones use.
  std::vector<Outcome> value(before.size());
  for (std::size_t k = before.size(); k-- > 0;) {
    value[k] = ValueOf(before[k], book, solver);
    if (solver.Stopped()) {
      review.stopped = true;
      return review;
    }
  }
  for (std::size_t k = 0; k < before.size(); ++k) {
    auto& turning = review.turning[k % 2];
    if (turning) continue;
    const int column = played[k] - '1';
    const Outcome after =
        k + 1 < before.size() ? Negated(value[k + 1]) : ColumnOutcome(before[k], column, book, solver);
    if (after >= value[k]) continue;
    turning = TurningMove{static_cast<int>(k) + 1, column, value[k], after,
                          KeepingColumn(before[k], column, value[k], book, solver)};
  }
  if (solver.Stopped()) review = GameReview{{}, {}, true};
  return review;
}

}  // namespace Solver

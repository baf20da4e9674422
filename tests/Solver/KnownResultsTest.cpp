// The classic grid's famous results: the first player wins by starting in the
// centre column, draws beside it and loses further out. Minutes of search:
// labelled "heavy", so the CI run leaves it out.
#include <gtest/gtest.h>

#include "Solver/Solver.h"

namespace {

using Solver::Outcome;

TEST(SolverKnownResults, OnlyTheCentreColumnWinsTheEmptyGrid) {
  Solver::TranspositionTable table(26);
  Solver::ClassicSolver solver(table);
  const Solver::Position empty;
  EXPECT_EQ(solver.SolveOutcome(empty), Outcome::Win);
  // For the side to reply to each first move (columns 1 to 7).
  const Outcome replies[] = {Outcome::Win,  Outcome::Win, Outcome::Draw, Outcome::Loss,
                             Outcome::Draw, Outcome::Win, Outcome::Win};
  for (int column = 0; column < Solver::Position::kWidth; ++column) {
    Solver::Position next = empty;
    next.PlayColumn(column);
    EXPECT_EQ(solver.SolveOutcome(next), replies[column]) << "first counter in column " << column + 1;
  }
}

}  // namespace

// The solver against a plain minimax on grids small enough to search whole,
// and against known results of the classic grid.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "Solver/Solver.h"

namespace {

using Solver::Outcome;
using Solver::TranspositionTable;

// Every move searched, no pruning, no ordering; remembered only to keep the
// whole-grid search affordable (it stays exact).
template <int W, int H>
class PlainMinimax {
 public:
  using Pos = Solver::TPosition<W, H>;
  int Score(const Pos& p) {
    if (const auto found = memo.find(p.Key()); found != memo.end()) return found->second;
    int best = -W * H;
    bool any = false;
    for (int c = 0; c < W; ++c) {
      if (!p.CanPlay(c)) continue;
      any = true;
      best = std::max(best, ScoreOfMove(p, c));
    }
    if (!any) best = 0;
    memo.emplace(p.Key(), best);
    return best;
  }
  int ScoreOfMove(const Pos& p, int column) {
    if (p.IsWinningMove(column)) return (W * H + 1 - p.MoveCount()) / 2;
    Pos next = p;
    next.PlayColumn(column);
    return -Score(next);
  }

 private:
  std::unordered_map<Solver::Bitboard, int> memo;
};

// A position reached by random moves that make no line, with its moves.
template <int W, int H>
std::pair<Solver::TPosition<W, H>, std::string> RandomPosition(std::mt19937& random, int shortest) {
  Solver::TPosition<W, H> p;
  std::string moves;
  const int length = std::uniform_int_distribution<int>(shortest, W * H - 1)(random);
  while (p.MoveCount() < length) {
    const int column = std::uniform_int_distribution<int>(0, W - 1)(random);
    if (!p.CanPlay(column)) continue;
    if (p.IsWinningMove(column)) break;
    p.PlayColumn(column);
    moves += static_cast<char>('1' + column);
  }
  return {p, moves};
}

template <int W, int H>
void ExpectAgreesWithMinimax(int samples, int shortest) {
  std::mt19937 random(W * 100 + H);
  TranspositionTable table(16);
  Solver::TSolver<W, H> solver(table);
  PlainMinimax<W, H> minimax;
  for (int i = 0; i < samples; ++i) {
    const auto [p, moves] = RandomPosition<W, H>(random, shortest);
    const int expected = minimax.Score(p);
    ASSERT_EQ(solver.Solve(p), expected) << W << "x" << H << " after '" << moves << "'";
    ASSERT_EQ(solver.SolveOutcome(p), Solver::OutcomeOf(expected)) << "after '" << moves << "'";
    const auto columns = solver.ColumnScores(p);
    for (int c = 0; c < W; ++c) {
      if (!p.CanPlay(c)) {
        EXPECT_FALSE(columns[c]) << "full column " << c + 1 << " after '" << moves << "'";
        continue;
      }
      ASSERT_TRUE(columns[c]);
      EXPECT_EQ(*columns[c], minimax.ScoreOfMove(p, c)) << "column " << c + 1 << " after '" << moves << "'";
    }
  }
}

TEST(Solver, AgreesWithPlainMinimaxOnSmallGrids) {
  // The plain search's cost grows fast with the empty cells: the larger
  // grids start from positions of some counters.
  ExpectAgreesWithMinimax<4, 4>(400, 0);
  ExpectAgreesWithMinimax<5, 4>(300, 6);
  ExpectAgreesWithMinimax<4, 5>(200, 6);
}

// A full grid without a line is a draw; so is a table shared by solvers of
// one grid size across positions.
TEST(Solver, SharesItsTableAcrossPositionsAndSolvers) {
  TranspositionTable table(12);  // small: slots are overwritten often
  Solver::TSolver<5, 4> first(table), second(table);
  PlainMinimax<5, 4> minimax;
  std::mt19937 random(7);
  for (int i = 0; i < 100; ++i) {
    const auto [p, moves] = RandomPosition<5, 4>(random, 6);
    auto& solver = i % 2 ? first : second;
    ASSERT_EQ(solver.Solve(p), minimax.Score(p)) << "after '" << moves << "'";
  }
}

// A search given up for its budget leaves nothing false in the table: the
// full searches after it still agree with the plain minimax.
TEST(Solver, GivingUpOnABudgetKeepsTheTableSound) {
  TranspositionTable table(14);
  Solver::TSolver<5, 4> solver(table);
  PlainMinimax<5, 4> minimax;
  std::mt19937 random(11);
  int gaveUp = 0;
  for (int i = 0; i < 200; ++i) {
    const auto [p, moves] = RandomPosition<5, 4>(random, 6);
    const auto quick = solver.TrySolveOutcome(p, 1 + i % 40);
    const int expected = minimax.Score(p);
    if (quick)
      EXPECT_EQ(*quick, Solver::OutcomeOf(expected)) << "after '" << moves << "'";
    else
      ++gaveUp;
    ASSERT_EQ(solver.Solve(p), expected) << "after '" << moves << "'";
  }
  EXPECT_GT(gaveUp, 0);
}

// Classic positions whose value follows from a short look, so that the
// solver's conventions show: the score counts the winner's counters.
TEST(Solver, ScoresClassicPositionsByTheWinnersCounters) {
  TranspositionTable table(20);
  Solver::ClassicSolver solver(table);
  struct Case {
    const char* moves;
    int score;
  } const cases[] = {
      {"445566", 22 - 4},      // White completes the bottom row with its fourth counter
      {"4455661", -(22 - 5)},  // two open ends: White wins with its fifth counter
      {"44556612", 22 - 5},    // Black took the cell beside the line: too late
  };
  for (const auto& c : cases) {
    Solver::Position p;
    for (const char* m = c.moves; *m; ++m) p.PlayColumn(*m - '1');
    EXPECT_EQ(solver.Solve(p), c.score) << c.moves;
    EXPECT_EQ(solver.SolveOutcome(p), Solver::OutcomeOf(c.score)) << c.moves;
  }
}

}  // namespace

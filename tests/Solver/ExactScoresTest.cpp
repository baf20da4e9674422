// The solver with the opening book against the scores the solver gave
// without it (before the book and the climbing windows came in), on positions
// of real games; and the book's own reading and working out.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sstream>
#include <string>

#include "BookValues.h"
#include "Solver/ClassicBook.h"
#include "Solver/ColumnAnalysis.h"
#include "Solver/GridText.h"
#include "Solver/MoveLine.h"
#include "Solver/Solver.h"

namespace {

constexpr int kFull = 99;  // a full column

struct ScoredPosition {
  const char* moves;
  int score;
  std::array<int, 7> columns;
};

// Exact scores and each column's score from the solver of before, on
// positions of the computer's games against itself (bench/Solver/games.txt).
constexpr ScoredPosition kScored[] = {
    {"145513431", 0, {0, -16, -16, -16, -16, -16, -16}},
    {"444524515", -3, {-5, -5, -15, -5, -3, -5, -5}},
    {"3642443233", -3, {-11, -4, -5, -3, -16, -5, -5}},
    {"4513376545", 0, {-16, -16, -16, -16, 0, -16, -16}},
    {"5246445655", -3, {-5, -5, -16, -3, -5, -4, -11}},
    {"5344677353", -12, {-16, -16, -12, -16, -16, -16, -16}},
    {"31426565546", -7, {-15, -15, -15, -15, -15, -7, -15}},
    {"52464456552", 5, {3, 3, -15, 5, 4, -14, 3}},
    {"65442565534", 4, {-15, -15, 4, -15, -15, -15, -15}},
    {"343355533445", -4, {-6, -10, -6, -4, -6, -8, -6}},
    {"724456727712", -5, {-15, -5, -15, -15, -15, -15, -15}},
    {"734555533436", 2, {-3, 2, 2, 2, 1, -5, 2}},
    {"754544544225", -5, {-5, -5, -15, -5, -5, -5, -5}},
    {"1343335655463", 10, {2, 0, 0, 5, 10, 10, 2}},
    {"1543373345441", -12, {-12, -14, -12, -12, -13, -12, -12}},
    {"2454551442122", 8, {6, 6, 8, 6, 6, 6, 6}},
    {"3433474656442", -6, {-13, -6, -8, -7, -7, -12, -11}},
    {"3735635343364", -10, {-10, -14, kFull, -13, -13, -13, -13}},
    {"26734254554515", -12, {-14, -14, -14, -14, -12, -14, -14}},
    {"61456556423677", 3, {0, 0, 0, 2, 3, -2, -2}},
    {"61654566517113", 10, {7, 7, 9, 7, 10, 7, 9}},
    {"164432334576446", 5, {2, 2, 5, 3, 5, 2, 2}},
    {"314553556224426", -11, {-12, -12, -13, -12, -12, -11, -12}},
    {"444344656635575", -11, {-13, -11, -13, -13, -13, -13, -13}},
    {"574333513773465", -13, {-13, -13, -13, -13, -13, -13, -13}},
    {"1242561221445565", -4, {-5, -5, -13, -4, -5, -4, -4}},
    {"3544123372574452", 0, {-13, 0, -13, -13, -13, -13, -13}},
    {"4445473144335353", 2, {-13, -13, 2, kFull, -13, -13, -13}},
    {"4523333555425164", 0, {-13, -13, -13, 0, -13, -13, -13}},
    {"5344677354552436", -11, {-13, -13, -13, -11, -13, -13, -13}},
    {"6345344555664737", 9, {-13, -13, -13, 9, -13, -13, -13}},
    {"6434336446456477", -8, {-8, -9, -8, kFull, -13, -8, -12}},
    {"417572274544511727", 4, {-12, -12, -12, -12, -12, -12, 4}},
    {"554656234344366731", 11, {10, 11, 10, 10, 10, 10, 10}},
    {"554657634453656646", 10, {9, 9, -12, 10, 9, kFull, 10}},
    {"654644313443473716", 5, {-5, -12, 4, kFull, -12, 5, -9}},
    {"743233344242214455", 9, {3, 3, 9, kFull, 7, 5, 8}},
    {"46215323223355762665", -7, {-8, -9, -9, -10, -9, -7, -9}},
    {"57433355442225455743", 5, {0, -1, 5, 0, kFull, -1, 0}},
};

const Solver::ClassicBook& ShippedBook() {
  static const Solver::ClassicBook book = [] {
    Solver::ClassicBook b;
    const std::string error = b.Load("OpeningBook-Classic.dat");
    EXPECT_EQ(error, "");
    return b;
  }();
  return book;
}

TEST(ExactScores, KeepTheirValuesWithTheBookAndWithout) {
  Solver::TranspositionTable table(22);
  for (const bool withBook : {true, false}) {
    for (const ScoredPosition& c : kScored) {
      const Solver::ParsedLine parsed = Solver::ParseMoveLine(c.moves);
      ASSERT_EQ(parsed.error, "") << c.moves;
      // Positions the book does not decide without a long search are left to the book's run.
      if (!withBook && parsed.position.MoveCount() <= Solver::ClassicBook::kCounters) continue;
      table.Clear();
      Solver::ClassicSolver solver(table, withBook ? &ShippedBook() : nullptr);
      EXPECT_EQ(solver.Solve(parsed.position), c.score) << c.moves << (withBook ? " with" : " without") << " the book";
      const auto columns = solver.ColumnScores(parsed.position);
      for (int column = 0; column < 7; ++column)
        EXPECT_EQ(columns[column].value_or(kFull), c.columns[column]) << c.moves << " column " << column + 1;
    }
  }
}

// The analysis gives every column the score the solver gave it (or, for a
// column whose position is in the book and needs more than the budget, its
// outcome), and the perfect player's column keeps the position's value: the
// fastest win, the slowest loss. The table holds positions of both colours
// to move.
TEST(ColumnAnalysis, GivesTheScoresAndThePerfectPlayerKeepsTheValue) {
  Solver::TranspositionTable table(22);
  int whiteToMove = 0, blackToMove = 0;
  for (const ScoredPosition& c : kScored) {
    const Solver::ParsedLine parsed = Solver::ParseMoveLine(c.moves);
    ++(parsed.position.MoveCount() % 2 ? blackToMove : whiteToMove);
    const Solver::ColumnAnalysis analysis = Solver::AnalyseColumns(parsed.position, &ShippedBook(), table, {});
    ASSERT_FALSE(analysis.stopped);
    for (int column = 0; column < 7; ++column) {
      const auto& value = analysis.columns[column];
      if (c.columns[column] == kFull) {
        EXPECT_FALSE(value) << c.moves << " column " << column + 1;
        continue;
      }
      ASSERT_TRUE(value) << c.moves << " column " << column + 1;
      EXPECT_EQ(value->outcome, Solver::OutcomeOf(c.columns[column])) << c.moves << " column " << column + 1;
      if (value->score) {
        EXPECT_EQ(*value->score, c.columns[column]) << c.moves << " column " << column + 1;
      }
    }
    const int best = Solver::BestColumn(analysis);
    ASSERT_GE(best, 0) << c.moves;
    EXPECT_EQ(c.columns[best], c.score) << c.moves << ": the perfect column " << best + 1;
  }
  EXPECT_GT(whiteToMove, 5);
  EXPECT_GT(blackToMove, 5);
}

// With small budgets every column still gets its right outcome; the scores
// found are right.
TEST(ColumnAnalysis, SmallBudgetsStillGiveTheOutcomes) {
  Solver::TranspositionTable table(20);
  Solver::AnalysisLimits limits;
  limits.exactNodes = limits.bookedExactNodes = 20'000;
  int outcomeOnly = 0;
  for (const ScoredPosition& c : kScored) {
    table.Clear();
    const auto analysis =
        Solver::AnalyseColumns(Solver::ParseMoveLine(c.moves).position, &ShippedBook(), table, limits);
    for (int column = 0; column < 7; ++column) {
      const auto& value = analysis.columns[column];
      if (!value) continue;
      EXPECT_EQ(value->outcome, Solver::OutcomeOf(c.columns[column])) << c.moves << " column " << column + 1;
      if (value->score) {
        EXPECT_EQ(*value->score, c.columns[column]) << c.moves << " column " << column + 1;
      } else {
        ++outcomeOnly;
      }
    }
  }
  EXPECT_GT(outcomeOnly, 0);
}

// Under total budgets too small for everything, each column keeps a range
// that holds its true score (and the outcome and score it gives are right);
// what is left unknown is said.
TEST(ColumnAnalysis, ATotalBudgetKeepsWhatWasProven) {
  Solver::TranspositionTable table(20);
  for (const std::uint64_t total : {std::uint64_t{0}, std::uint64_t{2'000}, std::uint64_t{60'000}}) {
    Solver::AnalysisLimits limits;
    limits.totalNodes = total;
    limits.exactNodes = limits.bookedExactNodes = 1'000'000;
    int short_ = 0;
    for (const ScoredPosition& c : kScored) {
      table.Clear();
      const auto analysis =
          Solver::AnalyseColumns(Solver::ParseMoveLine(c.moves).position, &ShippedBook(), table, limits);
      ASSERT_FALSE(analysis.stopped);
      short_ += analysis.outOfBudget;
      if (total) {
        EXPECT_LE(analysis.nodes, total + 16) << c.moves;
      }
      for (int column = 0; column < 7; ++column) {
        const auto& value = analysis.columns[column];
        if (!value) continue;
        const int truth = c.columns[column];
        EXPECT_LE(value->range.low, truth) << c.moves << " column " << column + 1 << " budget " << total;
        EXPECT_GE(value->range.high, truth) << c.moves << " column " << column + 1 << " budget " << total;
        if (value->outcome) {
          EXPECT_EQ(*value->outcome, Solver::OutcomeOf(truth)) << c.moves;
        }
        if (value->score) {
          EXPECT_EQ(*value->score, truth) << c.moves;
        }
        if (!total) {
          EXPECT_TRUE(value->outcome) << c.moves << " column " << column + 1;
        }
      }
    }
    if (!total) {
      EXPECT_EQ(short_, 0);
    } else if (total == 2'000) {
      EXPECT_GT(short_, 0);
    }
  }
}

// A stop flag set before the analysis ends it at once, marked as stopped.
TEST(ColumnAnalysis, StopsWhenAsked) {
  Solver::TranspositionTable table(16);
  std::atomic<bool> stop{true};
  Solver::AnalysisLimits limits;
  limits.stop = &stop;
  const auto analysis = Solver::AnalyseColumns(Solver::ParseMoveLine("4453").position, nullptr, table, limits);
  EXPECT_TRUE(analysis.stopped);
}

// The book read by the solver agrees with the tests' own working out of it
// on every position of up to four counters.
TEST(ClassicBook, WorksOutThePositionsAboveItsOwn) {
  Zelvane::Testing::BookValues values("OpeningBook-Classic.dat");
  const auto visit = [&](const auto& self, const Solver::Position& p) -> void {
    ASSERT_EQ(ShippedBook().Find(p), values.Value(p)) << Solver::GridText(p);
    if (p.MoveCount() == 4) return;
    for (int column = 0; column < 7; ++column) {
      if (!p.CanPlay(column) || p.IsWinningMove(column)) continue;
      Solver::Position next = p;
      next.PlayColumn(column);
      self(self, next);
    }
  };
  visit(visit, Solver::Position());
  EXPECT_EQ(ShippedBook().Find(Solver::Position()), Solver::Outcome::Win);
}

TEST(ClassicBook, RefusesWhatIsNotABook) {
  const std::string entry = "W__ww___,__bb___,___w___,___b___,___w___,___b___,win\n";
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } const cases[] = {
      {"no comma", "W__ww___\n", "test line 1 is not a book entry"},
      {"unknown word", "W__ww___,__bb___,___w___,___b___,___w___,___b___,won\n", "test line 1 is not a book entry"},
      {"fewer counters", "W_______,_______,_______,_______,_______,_______,win\n", "test line 1 is not a book entry"},
      {"bad second line", entry + "garbage\n", "test line 2 is not a book entry"},
      {"incomplete", entry, "test lacks positions of 8 counters"},
      {"empty", "", "test lacks positions of 8 counters"},
  };
  for (const Case& c : cases) {
    Solver::ClassicBook book;
    std::istringstream in(c.text);
    EXPECT_EQ(book.Read(in, "test"), c.error) << c.name;
    EXPECT_TRUE(book.Empty()) << c.name;
  }
  Solver::ClassicBook book;
  EXPECT_EQ(book.Load("/nonexistent/book.dat"), "cannot read the book /nonexistent/book.dat");
}

}  // namespace

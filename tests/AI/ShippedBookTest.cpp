// The shipped classic book as the computer player uses it: loaded beside the
// program, oriented to the colour that starts, and keeping the Expert's won
// positions won, as the solver judges them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "AiTestSupport.h"
#include "BookValues.h"
#include "Solver/MoveLine.h"
#include "Solver/Solver.h"
#include "Tovrel/Zelvane/AI/OpeningBook.h"

namespace {

using namespace AiTest;
using Tovrel::Zelvane::AI::OpeningBook;

constexpr const char* kBookFile = "OpeningBook-Classic.dat";

// "1122776" (the solver's 1-based digits) as the tests' moves, "0 0 1 1 6 6 5".
std::string GridMoves(std::string_view digits) {
  std::string moves;
  for (const char digit : digits) {
    if (!moves.empty()) moves += ' ';
    moves += static_cast<char>(digit - 1);
  }
  return moves;
}

// Solved once per test program: both colours' rounds ask for the same positions.
Solver::Outcome Solve(const std::string& digits) {
  static Solver::TranspositionTable table(24);
  static std::map<std::string, Solver::Outcome> solved;
  if (const auto found = solved.find(digits); found != solved.end()) return found->second;
  Solver::ClassicSolver solver(table);
  const auto parsed = Solver::ParseMoveLine(digits);
  EXPECT_EQ(parsed.error, "") << digits;
  return solved[digits] = solver.SolveOutcome(parsed.position);
}

int LineCount(const char* path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Positions whose eight-counter followers the shipped book holds.
constexpr const char* kSample[] = {"1122776", "7766115", "2211667"};

TEST(ShippedBook, LoadsEveryLineBesideTheProgram) {
  OpeningBook book;
  const int entries = book.Load(kBookFile);
  EXPECT_GT(entries, 0);
  EXPECT_EQ(entries, LineCount(kBookFile)) << "every line a distinct position";
}

// A real grid of a round that Black starts finds, after the same moves, the
// value that a round White starts finds: the swap turns round the player to
// move with the cells.
TEST(ShippedBook, BothColoursRoundsFindTheSameValues) {
  int found = 0;
  for (const std::string start : kSample) {
    for (char column = '1'; column <= '7'; ++column) {
      const std::string digits = start + column;
      if (!Solver::ParseMoveLine(digits).error.empty()) continue;  // full column or a line made
      auto white = PlayerAfter(GameRule::Classic, Difficulty::Expert, GridMoves(digits), true);
      auto black = PlayerAfter(GameRule::Classic, Difficulty::Expert, GridMoves(digits), false);
      const IGrid& whiteGrid = *white->GetGrid();
      const IGrid& blackGrid = *black->GetGrid();
      ASSERT_TRUE(white->GetBook().HasEntry(whiteGrid)) << Text(whiteGrid);
      ASSERT_TRUE(black->GetBook().HasEntry(blackGrid)) << Text(blackGrid) << " (Black started)";
      EXPECT_EQ(black->GetBook().Find(blackGrid), white->GetBook().Find(whiteGrid)) << Text(blackGrid);
      ++found;
    }
  }
  EXPECT_GT(found, 0);
}

// The Expert, with the book, never lets a won position go, nor loses a drawn
// one, from the empty grid to seven counters, whichever colour started. The
// values come from the book alone (BookValues), checked against the solver
// where it answers quickly. A lost position has nothing to keep.
TEST(ShippedBook, ExpertKeepsTheValueOfThePosition) {
#ifdef ZELVANE_SANITIZED
  GTEST_SKIP() << "minutes of searching when instrumented; the Release run checks it";
#endif
  Zelvane::Testing::BookValues values(kBookFile);
  constexpr const char* kStarts[] = {"", "1", "3", "43", "4455", "12345", "443322", "1122776", "7766115", "2211667"};
  std::map<Solver::Outcome, int> kept;
  for (const bool whitesStart : {true, false}) {
    for (const std::string start : kStarts) {
      const auto parsed = Solver::ParseMoveLine(start);
      ASSERT_EQ(parsed.error, "") << start;
      const auto before = values.Value(parsed.position);
      ASSERT_TRUE(before) << start << ": the book lacks a position below it";
      if (start.size() >= 6) {
        EXPECT_EQ(*before, Solve(start)) << start;
      }
      if (*before == Solver::Outcome::Loss) continue;
      auto player = PlayerAfter(GameRule::Classic, Difficulty::Expert, GridMoves(start), whitesStart);
      CounterType type;
      int column = -1;
      ChooseSearched(*player, type, column);
      ASSERT_GE(column, 0);
      ++kept[*before];
      if (parsed.position.IsWinningMove(column)) continue;  // won at once
      Solver::Position after = parsed.position;
      after.PlayColumn(column);
      const auto reply = values.Value(after);
      ASSERT_TRUE(reply) << start << " then column " << column + 1;
      if (*before == Solver::Outcome::Win)
        EXPECT_EQ(*reply, Solver::Outcome::Loss) << start << " then column " << column + 1;
      else
        EXPECT_NE(*reply, Solver::Outcome::Win) << start << " then column " << column + 1;
    }
  }
  EXPECT_GT(kept[Solver::Outcome::Win], 0) << "no won position in the sample";
  EXPECT_GT(kept[Solver::Outcome::Draw], 0) << "no drawn position in the sample";
}

}  // namespace

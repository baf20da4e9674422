// The value of each column for the side to move of a classic position: the
// outcome (from the opening book where the column's position is in it, else
// from the solver), and the exact score where the solver finds it within the
// limits' budgets (by default every column the book does not hold is solved
// exactly, however long it takes, unless stopped). Under a total budget the
// outcomes of all columns come first, then the exact scores; a column the
// budget did not reach keeps what was proven of it (a range of scores).
//
// Threads: one call belongs to one thread; calls on other threads may share
// the book and the table.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "Solver/ClassicBook.h"
#include "Solver/Solver.h"

namespace Solver {

struct ColumnValue {
  std::optional<Outcome> outcome;  // empty only when the total budget ran out first
  std::optional<int> score;        // the exact score (Solver.h), when known
  ScoreRange range;                // what is proven of the score: exact, an outcome's or less
};

struct ColumnAnalysis {
  std::array<std::optional<ColumnValue>, Position::kWidth> columns;  // empty: a full column
  bool stopped = false;      // the stop flag was seen: the values are not to be used
  bool outOfBudget = false;  // the total budget ran out: some values are less than asked for
  std::uint64_t nodes = 0;   // positions the solver visited
};

struct AnalysisLimits {
  // Positions searched for the exact score of a column whose outcome the
  // book gave; 0: the book's outcome only.
  std::uint64_t bookedExactNodes = 2'000'000;
  // The same for the other columns; past it only their outcome is found. 0:
  // no limit.
  std::uint64_t exactNodes = 0;
  // Positions searched for the whole analysis; past it every column keeps
  // what was proven of it. 0: no limit. The solver visits roughly 10 to 20
  // million positions a second on one core.
  std::uint64_t totalNodes = 0;
  const std::atomic<bool>* stop = nullptr;  // set by another thread; null: never
};

// Analyses `p`, which must hold no line of four. `book` may be null.
ColumnAnalysis AnalyseColumns(const Position& p, const ClassicBook* book, TranspositionTable& table,
                              const AnalysisLimits& limits);

// The column a perfect player picks: the best outcome (a column not known to
// lose before one of unknown outcome); among those, the best exact score (the
// fastest win, the slowest loss) where known, preferring a known score to an
// unknown one; then the column nearest the centre. -1 when every column is
// full.
int BestColumn(const ColumnAnalysis& analysis);

// The value of the position itself: its best column's.
std::optional<ColumnValue> PositionValue(const ColumnAnalysis& analysis);

}  // namespace Solver

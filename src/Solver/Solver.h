// A perfect-play solver for four-in-a-row on a W by H grid: negamax with
// alpha-beta, a transposition table, moves ordered by the threats they make,
// moves that lose at once pruned, and null-window searches narrowing the score.
//
// Scores are for the side to move: a win scores (W * H / 2 + 1) minus the
// number of counters the winner will have played when its line is made
// (22 minus that count on the classic grid), a loss the negative of the
// opponent's such score, a draw 0. Both sides play perfectly: the winner wins
// as early and the loser loses as late as it can.
//
// Given the classic opening book, a solver of the classic grid takes the
// outcome of every position of up to the book's counters from it: a draw
// there ends the search, a win or loss bounds it.
//
// Threads: a solver belongs to one thread; several solvers may share one
// transposition table (see TranspositionTable) and one book.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Solver/ClassicBook.h"
#include "Solver/Outcome.h"
#include "Solver/Position.h"
#include "Solver/TranspositionTable.h"

namespace Solver {

// What a search has proven of a score: low <= score <= high. Exact when low
// == high; the outcome is known when low > 0, high < 0 or both are 0.
struct ScoreRange {
  int low = 0;
  int high = 0;
  bool Exact() const { return low == high; }
  std::optional<Outcome> KnownOutcome() const {
    if (low > 0) return Outcome::Win;
    if (high < 0) return Outcome::Loss;
    if (low == 0 && high == 0) return Outcome::Draw;
    return std::nullopt;
  }
};

// The table size of a solver that answers one question at a time: 2^24
// slots, 128 MiB.
inline constexpr int kDefaultTableBits = 24;

template <int W, int H>
class TSolver {
 public:
  using Pos = TPosition<W, H>;

  // The table and the book (may be null; read only on the classic grid) are
  // shared, not owned; they must outlive the solver.
  explicit TSolver(TranspositionTable& table, const ClassicBook* book = nullptr) : table(table), book(book) {
    for (int i = 0; i < W; ++i) order[i] = W / 2 + (1 - 2 * (i % 2)) * (i + 1) / 2;
  }

  // The exact score of `p`, which must hold no line of four.
  int Solve(const Pos& p) {
    return Within(kUnlimited - nodes, [&] { return Exact(p); }).value_or(0);
  }
  // Win, draw or loss for the side to move: cheaper than the exact score.
  Outcome SolveOutcome(const Pos& p) {
    return OutcomeOf(Within(kUnlimited - nodes, [&] { return Narrow(p, -1, 1); }).value_or(0));
  }
  // The same, giving up (empty result) once `nodeBudget` positions were
  // visited or the stop flag was seen; what was proven before then stays in
  // the table.
  std::optional<Outcome> TrySolveOutcome(const Pos& p, std::uint64_t nodeBudget) {
    const auto score = Within(nodeBudget, [&] { return Narrow(p, -1, 1); });
    if (!score) return std::nullopt;
    return OutcomeOf(*score);
  }
  // The exact score, giving up in the same way.
  std::optional<int> TrySolve(const Pos& p, std::uint64_t nodeBudget) {
    return Within(nodeBudget, [&] { return Exact(p); });
  }
  // Every score `p` may have.
  static ScoreRange FullRange(const Pos& p) { return {-(W * H - p.MoveCount()) / 2, (W * H + 1 - p.MoveCount()) / 2}; }
  // Narrows `known` (a range proven before, e.g. FullRange) for at most
  // `nodeBudget` positions: to the exact score, or with `outcomeOnly` until
  // the outcome is known. Out of budget or stopped, returns what the probes
  // done by then proved (never less than `known`).
  ScoreRange TryNarrow(const Pos& p, ScoreRange known, bool outcomeOnly, std::uint64_t nodeBudget) {
    proven = known;
    const ScoreRange window = outcomeOnly ? ScoreRange{std::max(known.low, -1), std::min(known.high, 1)} : known;
    Within(nodeBudget, [&] { return Narrow(p, window.low, window.high); });
    return proven;
  }
  // A flag another thread may set (null: none): every search then ends at
  // once, as if out of budget; Solve and SolveOutcome then return 0. Borrowed.
  void SetStop(const std::atomic<bool>* flag) { stop = flag; }
  bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }
  // The exact score of each column for the side to move (the column played,
  // then perfect play); empty for a full column.
  std::array<std::optional<int>, W> ColumnScores(const Pos& p) {
    std::array<std::optional<int>, W> scores;
    for (int c = 0; c < W; ++c) {
      if (!p.CanPlay(c)) continue;
      if (p.IsWinningMove(c)) {
        scores[c] = (W * H + 1 - p.MoveCount()) / 2;
        continue;
      }
      Pos next = p;
      next.PlayColumn(c);
      scores[c] = -Solve(next);
    }
    return scores;
  }
  // Positions visited since construction.
  std::uint64_t Nodes() const { return nodes; }

 private:
  int Exact(const Pos& p) { return Narrow(p, -(W * H - p.MoveCount()) / 2, (W * H + 1 - p.MoveCount()) / 2); }
  // Runs `search` with a budget; empty when it ran out or was stopped.
  template <typename Search>
  std::optional<int> Within(std::uint64_t nodeBudget, Search search) {
    nodeLimit = nodes + nodeBudget;
    const int score = search();
    const bool stopped = nodes > nodeLimit;
    nodeLimit = kUnlimited;
    if (stopped) return std::nullopt;
    return score;
  }

  // Searches windows inside [min, max] until the score is pinned down. The
  // cheap "is it a win at all" question comes first; once the sign is known,
  // the windows climb away from 0 two scores at a time, as early in a game
  // the winner mostly wins late (on real games' beginnings this beats
  // halving the range; bench/Solver/ExactBench.cpp).
  // What the probes prove narrows `proven` (set by TryNarrow; left stale by
  // the other searches, which do not read it).
  int Narrow(const Pos& p, int min, int max) {
    if (p.CanWinNext()) {
      proven.low = proven.high = (W * H + 1 - p.MoveCount()) / 2;
      return proven.low;
    }
    if (const auto outcome = BookOutcome(p)) {
      if (*outcome == Outcome::Draw) {
        proven = {0, 0};
        return 0;
      }
      if (*outcome == Outcome::Win && min < 1) {
        min = 1;
        proven.low = std::max(proven.low, 1);
      }
      if (*outcome == Outcome::Loss && max > -1) {
        max = -1;
        proven.high = std::min(proven.high, -1);
      }
    }
    while (min < max) {
      int med = min + (max - min) / 2;
      if (min >= 1)  // a win: early in a game mostly a late one, so ask about two scores at a time from the bottom
        med = std::min(min + 1, max - 1);
      else if (max <= -1)  // a loss: the same from the top
        med = std::max(max - 2, min);
      else if (med <= 0 && min / 2 < med)
        med = min / 2;
      else if (med >= 0 && max / 2 > med)
        med = max / 2;
      const int r = Negamax(p, med, med + 1);
      if (nodes > nodeLimit) return 0;
      if (r <= med) {
        max = r;
        proven.high = std::min(proven.high, r);
      } else {
        min = r;
        proven.low = std::max(proven.low, r);
      }
    }
    return min;
  }

  // Requires that the side to move cannot win at once.
  int Negamax(const Pos& p, int alpha, int beta) {
    if (++nodes > nodeLimit) return 0;  // abandoned: callers store nothing
    if ((nodes & 4095) == 0 && Stopped()) {
      nodeLimit = 0;
      return 0;
    }
    table.Prefetch(p.Key());
    const Bitboard next = p.PossibleNonLosingMoves();
    if (next == 0) return -(W * H - p.MoveCount()) / 2;
    if (p.MoveCount() >= W * H - 2) return 0;
    const int lowest = -(W * H - 2 - p.MoveCount()) / 2;
    if (alpha < lowest) {
      alpha = lowest;
      if (alpha >= beta) return alpha;
    }
    int highest = (W * H - 1 - p.MoveCount()) / 2;
    if (const auto outcome = BookOutcome(p)) {
      if (*outcome == Outcome::Draw) return 0;
      if (*outcome == Outcome::Loss) highest = -1;
      if (*outcome == Outcome::Win && alpha < 1) {
        alpha = 1;
        if (alpha >= beta) return alpha;
      }
    }
    if (const auto bound = table.Get(p.Key())) {
      if (bound->lower) {
        if (alpha < bound->value) {
          alpha = bound->value;
          if (alpha >= beta) return alpha;
        }
      } else if (bound->value < highest) {
        highest = bound->value;
      }
    }
    if (beta > highest) {
      beta = highest;
      if (alpha >= beta) return beta;
    }
    MoveList moves;
    for (int i = W; i--;) {
      if (const Bitboard move = next & Pos::ColumnMask(order[i])) {
        table.Prefetch(p.ChildKey(move));  // loaded by the time the child looks
        moves.Add(move, p.MoveScore(move));
      }
    }
    while (const Bitboard move = moves.Next()) {
      Pos child = p;
      child.Play(move);
      const int score = -Negamax(child, -beta, -alpha);
      if (nodes > nodeLimit) return 0;
      if (score >= beta) {
        table.Put(p.Key(), {score, true}, W * H - p.MoveCount());
        return score;
      }
      if (score > alpha) alpha = score;
    }
    table.Put(p.Key(), {alpha, false}, W * H - p.MoveCount());
    return alpha;
  }

  std::optional<Outcome> BookOutcome(const Pos& p) const {
    if constexpr (W == Position::kWidth && H == Position::kHeight) {
      if (book) return book->Find(p);
    }
    return std::nullopt;
  }

  // Moves by ascending score; Next takes the best, and of equal scores the
  // one added last (so add them in reverse column preference).
  struct MoveList {
    void Add(Bitboard move, int score) {
      int pos = size++;
      for (; pos && entries[pos - 1].score > score; --pos) entries[pos] = entries[pos - 1];
      entries[pos] = {move, score};
    }
    Bitboard Next() { return size ? entries[--size].move : 0; }
    struct Entry {
      Bitboard move;
      int score;
    };
    std::array<Entry, W> entries{};
    int size = 0;
  };

  static constexpr std::uint64_t kUnlimited = ~std::uint64_t{0};

  TranspositionTable& table;
  const ClassicBook* book;
  std::array<int, W> order{};
  std::uint64_t nodes = 0;
  std::uint64_t nodeLimit = kUnlimited;
  ScoreRange proven;
  const std::atomic<bool>* stop = nullptr;
};

// The solver of the classic 7 by 6 grid.
using ClassicSolver = TSolver<7, 6>;

}  // namespace Solver

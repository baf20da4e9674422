// The computer player's search, callable on its own: a move for the player to
// move in a position, given the rules, a difficulty, an opening book, limits
// and a random source. AiPlayer is a thin player over it; tools, the coach and
// tests call ChooseMove directly.
//
// A choice runs four passes of increasing cost over the legal moves in random
// order: a short win/loss search, the opening book (classic rules, first
// counters only), a deep principal-variation search whose depth follows a node
// budget, and an averaging search that ranks the moves that are neither won
// nor lost. Difficulties differ in budgets, book use, a share of random moves
// and a preference for central columns.
//
// Scores are point differences seen from the player to move: 1 or more, that
// player makes a line first within the horizon; -1 or less, the opponent
// does; values between are undecided. -999 means "not evaluated".
//
// Threads: a search touches only its position, its own memory and its random
// source; the book is only read. Two searches may run at once on different
// positions and random sources.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include "Tovrel/Zelvane/AI/OpeningBook.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/Player.h"

namespace Tovrel::Zelvane::AI {

namespace Internal {
struct SearchMove;
struct SearchWindow;
}  // namespace Internal

enum class Difficulty : std::uint8_t { Easy = 0, Medium = 1, Expert = 2 };

// When a choice ends early. Each is read before every root move of every
// pass; a choice that ends early keeps the best move found so far (the
// fallback move at worst) and scores 0.
struct SearchLimits {
  std::uint64_t nodes = 0;            // nodes visited; 0: no limit
  double seconds = 0;                 // wall-clock time from the start; 0: no limit
  std::atomic<bool>* stop = nullptr;  // set by another thread; null: never
};

// The generators a choice draws from: random moves of the easier
// difficulties, and the order of the root moves. Borrowed for the choice.
struct SearchRandom {
  std::mt19937& moves;
  std::minstd_rand0& shuffle;
};

// How to search: the position's rules, the difficulty, and the book (may be
// null: an empty book), borrowed for the choice.
struct SearchSettings {
  GameRules rules;
  Difficulty difficulty = Difficulty::Expert;
  const OpeningBook* book = nullptr;
};

struct SearchResult {
  Connect4Grid::CounterType type = Connect4Grid::CounterType::None;
  int column = -1;          // -1: no legal move, nothing chosen
  float score = 0;          // see above
  bool randomMove = false;  // drawn at random, no search
  std::uint64_t nodes = 0;  // search nodes visited
};

// Chooses a move for the player to move in `position`. The position is left
// as it was, also when this throws (the search's trial positions are taken
// off first). Throws std::bad_alloc and whatever the grid's renderer throws.
SearchResult ChooseMove(Connect4Grid::IGrid& position, const SearchSettings& settings, const SearchLimits& limits,
                        SearchRandom random);

// Each column's estimate for the player to move: the best score (as above) of
// the counters it may drop there, by searches of growing depth, each over all
// columns, until `maxDepth` or a limit (read between depths and columns; a
// depth is not begun when it would likely overrun the time). The scores are
// those of the deepest depth done for every column; `depth` is 0 when none
// was. The position is left as it was.
struct ColumnEstimates {
  std::array<std::optional<float>, 10> scores;  // empty: a column nothing can be dropped in
  int depth = 0;
  bool stopped = false;  // the stop flag was seen
};
ColumnEstimates EstimateColumns(Connect4Grid::IGrid& position, const SearchSettings& settings,
                                const SearchLimits& limits, int maxDepth = 12);

// The search state of one choice, over a borrowed position. Its passes are
// public for tests and tools; ChooseMove is the way to choose.
class MoveSearch {
 public:
  // Column orders, centre first.
  static constexpr std::array<int, 7> k7ColumnOrder = {3, 2, 4, 1, 5, 0, 6};
  static constexpr std::array<int, 10> k10ColumnOrder = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};

  // Searches for `player` (White when true) in `position`.
  MoveSearch(Connect4Grid::IGrid& position, bool player, const SearchSettings& settings, SearchRandom random);
  MoveSearch(const MoveSearch&) = delete;
  MoveSearch& operator=(const MoveSearch&) = delete;

  // The whole choice (see ChooseMove).
  SearchResult Choose(const SearchLimits& limits);
  // See EstimateColumns.
  ColumnEstimates Estimate(const SearchLimits& limits, int maxDepth);

  // The passes' evaluations of the position after a root move.
  int AlphaBeta(unsigned depth, int alpha, int beta);
  float EvaluateSuperficially();
  float EvaluateUsingOpeningBook(float alpha, float beta);
  float EvaluateInDepth(float alpha, float beta);
  float EvaluateWithApproximation(const float (&scores)[4][10], float best, int column);
  float AverageMinMax(int depth);
  // Branching factor estimated over `depth` plies; 0 where nothing can be
  // dropped.
  float AveragePossibleMoves(int depth) const;
  int OpeningMinMax(int depth, int alpha, int beta) const;
  // The search depth that spends about `nodes` nodes given the branching
  // factor measured on the position (always 5 to 32).
  int GetMaxDepthTaking(float nodes) const;
  std::uint64_t Nodes() const { return nodes; }

 private:
  using ColumnOrder = std::span<const int>;
  struct RootChoice;
  using Move = Internal::SearchMove;
  using Window = Internal::SearchWindow;

  // The principal-variation search family, one pair per rhythm of turns.
  int ClassicMax(int depth, int alpha, int beta, ColumnOrder order);
  int ClassicMin(int depth, int alpha, int beta, ColumnOrder order);
  int TwoCountersMax1(int depth, int alpha, int beta);
  int TwoCountersMax2(int depth, int alpha, int beta);
  int TwoCountersMin1(int depth, int alpha, int beta);
  int TwoCountersMin2(int depth, int alpha, int beta);
  int SpecialMax1(int depth, int alpha, int beta);
  int SpecialMax2(int depth, int alpha, int beta);
  int SpecialMin1(int depth, int alpha, int beta);
  int SpecialMin2(int depth, int alpha, int beta);

  bool IsMyTurn() const { return grid->IsWhitesTurn() == isWhite; }
  // Own points minus the opponent's.
  int PointBalance() const;
  // Forgets the remembered moves of depths 0 to depth - 1.
  void ResetMemory(unsigned depth);

  // Every trial position of a search is saved and dropped through these, so
  // that a search that fails half-way can take its trial positions off the
  // position (UndoTrials).
  void PushTrial(Connect4Grid::IGrid& g) const {
    g.PushGrid();
    ++trialDepth;
  }
  void PopTrial(Connect4Grid::IGrid& g) const {
    g.PopGrid();
    --trialDepth;
  }
  void UndoTrials() const;

  // The steps of a choice (MoveSearch.cpp).
  bool LimitReached(const SearchLimits& limits, double started) const;
  SearchResult RunPasses(const SearchLimits& limits);
  // The best score of each column at `depth`; false when a limit ended it.
  bool EstimateAtDepth(int depth, const SearchLimits& limits, double started, ColumnEstimates& estimates);
  bool RunPass(int pass, RootChoice& choice, const SearchLimits& limits, double started, float& end);
  float Evaluate(int pass, float best, const float (&scores)[4][10], int column);

  // The search family shares one shape; these run it for one member
  // (AiSearch.cpp numbers them and tells the steps).
  template <int kNode>
  int Search(int depth, int alpha, int beta, ColumnOrder order);
  template <int kNode>
  int GameOverValue() const;
  // The counter type that the member drops.
  template <int kNode>
  Connect4Grid::CounterType Mover() const;
  template <int kNode>
  int SearchFirstMove(int depth, const Window& window, ColumnOrder order, Move& first);
  template <int kNode>
  void SearchOtherMoves(int depth, Window& window, ColumnOrder order, const Move& first);
  template <int kNode>
  int SearchAfterMove(int depth, const Window& window, ColumnOrder order);
  template <int kNode>
  void Remember(int depth, const Move& move);
  // Drops the first accepted move of the member's fallback order into
  // `move`; false with nothing dropped when none is accepted.
  template <int kNode>
  bool DropFallback(Move& move, ColumnOrder order);
  int DepthForBudget(double nodes) const;

  Connect4Grid::IGrid* grid;
  bool isWhite;
  Connect4Grid::CounterType myCounter;
  PlayerColour opponentColour;
  GameRules rules;
  Difficulty difficulty;
  const OpeningBook* book;
  SearchRandom random;
  // One remembered move per remaining depth, tried first there.
  Connect4Grid::CounterType bestTypes[32] = {};
  std::uint8_t bestColumns[32] = {};
  // Counted by every search node; mutable for the const helpers.
  mutable std::uint64_t nodes = 0;
  // Trial positions above the position being chosen for.
  mutable std::size_t trialDepth = 0;
};

}  // namespace Tovrel::Zelvane::AI

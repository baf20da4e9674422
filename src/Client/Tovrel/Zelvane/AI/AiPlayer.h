// The computer player: keeps a private grid of the game's variant, follows
// every drop on it, and searches it to choose a move.
//
// A choice (GetAiChoice) runs four passes of increasing cost over the legal
// moves in random order: a short win/loss search, the opening book (classic
// rules, first counters only), a deep principal-variation search whose depth
// follows a node budget, and an averaging search that ranks the moves that
// are neither won nor lost. Difficulties differ in budgets, book use, a share
// of random moves and a preference for central columns.
//
// Scores are point differences seen from this player: 1 or more, this player
// makes a line first within the horizon; -1 or less, the opponent does;
// values between are undecided. -999 means "not evaluated".
//
// Threads: the game uses MultithreadAiPlayer, whose worker runs GetAiChoice;
// the search touches only this object's grid, book and search memory. The
// process-wide random generators are shared, so two players' choices must not
// overlap in time (only the player to move thinks).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

class AiPlayer : public Player {
 public:
  enum class Difficulty : std::uint8_t { Easy = 0, Medium = 1, Expert = 2 };

  // Column orders, centre first.
  static constexpr std::array<int, 7> k7ColumnOrder = {3, 2, 4, 1, 5, 0, 6};
  static constexpr std::array<int, 10> k10ColumnOrder = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};

  // What the last GetAiChoice did, for tools and tests.
  struct ChoiceStats {
    bool randomMove = false;  // drawn at random, no search
    std::uint64_t nodes = 0;  // search nodes visited
  };

  explicit AiPlayer(Difficulty difficulty);

  PlayerType GetPlayerType() const override { return PlayerType::Ai; }
  // Replaces the private grid by a new one for the rules' variant.
  void SetGameRules(const GameRules& rules, bool isWhite) override;
  // Starts the private grid and reloads the book "OpeningBook-<variant>.dat"
  // from the working directory (a missing book only leaves the book empty),
  // turning its colours round when Black starts.
  void StartRound() override;
  // Follows the game; a drop the private grid refuses is ignored.
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;
  void OnPlay() override {}
  // Chooses on the calling thread; always true.
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) override;

  // Chooses a move for the player to move in the private grid (which must be
  // this player) and writes it; returns its score. The grid is left as it
  // was, also when the choice throws (its trial positions are taken off
  // first). `stop` (may be null) is read before each root move: once set, the
  // choice ends with 0 and the move written last (the fallback move at
  // worst). Without any legal move nothing is written. Throws
  // std::logic_error without a grid (SetGameRules first), std::bad_alloc, and
  // whatever the grid's renderer throws.
  float GetAiChoice(Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop);

  Difficulty GetDifficulty() const { return difficulty; }
  // The private grid (empty before SetGameRules) and the book, for tools and
  // tests; not to be changed while a choice runs.
  const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const { return grid; }
  const OpeningBook& GetBook() const { return book; }
  OpeningBook& GetBook() { return book; }
  const ChoiceStats& GetLastChoiceStats() const { return stats; }

  // Restarts the process-wide generators (random moves, shuffles) from
  // `seed`, for reproducible runs of tools and benchmarks. Not while a choice
  // runs.
  static void SeedRandom(std::uint32_t seed);

  // The search depth that spends about `nodes` nodes given the branching
  // factor measured on the private grid (always 5 to 32). The grid is left as
  // it was, also when this throws.
  int GetMaxDepthTaking(float nodes) const;

 protected:
  using ColumnOrder = std::span<const int>;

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

  std::shared_ptr<Connect4Grid::IGrid> grid;
  bool isWhite = true;
  Connect4Grid::CounterType myCounter = Connect4Grid::CounterType::White;
  PlayerColour opponentColour = PlayerColour::Black;
  // One remembered move per remaining depth, tried first there.
  Connect4Grid::CounterType bestTypes[32] = {};
  std::uint8_t bestColumns[32] = {};
  GameRules rules;
  Difficulty difficulty;
  OpeningBook book;
  ChoiceStats stats;
  // Counted by every search node; mutable for the const helpers.
  mutable std::uint64_t nodes = 0;

  // Every trial position of a search is saved and dropped through these, so
  // that a search that fails half-way can take its trial positions off the
  // private grid (UndoTrials).
  void PushTrial(Connect4Grid::IGrid& g) const {
    g.PushGrid();
    ++trialDepth;
  }
  void PopTrial(Connect4Grid::IGrid& g) const {
    g.PopGrid();
    --trialDepth;
  }

 private:
  struct RootChoice;
  using Move = Internal::SearchMove;
  using Window = Internal::SearchWindow;

  // The steps of a choice (AiPlayer.cpp).
  float Choose(Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop);
  std::optional<float> RunPass(int pass, RootChoice& choice, std::atomic<bool>* stop);
  float Evaluate(int pass, float best, const float (&scores)[4][10], int column);
  void UndoTrials() const;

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

  // Trial positions on the private grid above the position being chosen for.
  mutable std::size_t trialDepth = 0;
};

}  // namespace Tovrel::Zelvane::AI

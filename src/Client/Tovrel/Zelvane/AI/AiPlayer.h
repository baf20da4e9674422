// The computer player: keeps a private grid of the game's variant, follows
// every drop on it, and chooses its moves with the search (MoveSearch.h)
// over that grid, with the process's shared opening book.
//
// Threads: the game uses MultithreadAiPlayer, whose worker runs GetAiChoice;
// the search touches only this object's grid. The process-wide random
// generators are shared, so two players' choices must not overlap in time
// (only the player to move thinks).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Tovrel/Zelvane/AI/MoveSearch.h"
#include "Tovrel/Zelvane/AI/OpeningBook.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/Player.h"

namespace Tovrel::Zelvane::AI {

class AiPlayer : public Player {
 public:
  using Difficulty = AI::Difficulty;

  // Column orders, centre first.
  static constexpr auto k7ColumnOrder = MoveSearch::k7ColumnOrder;
  static constexpr auto k10ColumnOrder = MoveSearch::k10ColumnOrder;

  // What the last GetAiChoice did, for tools and tests.
  struct ChoiceStats {
    bool randomMove = false;  // drawn at random, no search
    std::uint64_t nodes = 0;  // search nodes visited
  };

  explicit AiPlayer(Difficulty difficulty);

  PlayerType GetPlayerType() const override { return PlayerType::Ai; }
  // Replaces the private grid by a new one for the rules' variant.
  void SetGameRules(const GameRules& rules, bool isWhite) override;
  // Starts the private grid and takes the variant's shared book
  // (SharedOpeningBook: read from the working directory once per process).
  void StartRound() override;
  // Follows the game; a drop the private grid refuses is ignored.
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;
  void OnPlay() override {}
  // Chooses on the calling thread; always true.
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) override;

  // Chooses a move for the player to move in the private grid (which must be
  // this player) and writes it; returns its score. The grid is left as it
  // was, also when the choice throws. `stop` (may be null) is read before
  // each root move: once set, the choice ends with 0 and the best move so far
  // (the fallback move at worst). Without any legal move nothing is written.
  // Throws std::logic_error without a grid (SetGameRules first),
  // std::bad_alloc, and whatever the grid's renderer throws.
  float GetAiChoice(Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop);

  Difficulty GetDifficulty() const { return difficulty; }
  const GameRules& GetRules() const { return rules; }
  // The private grid (empty before SetGameRules) and the book, for tools and
  // tests; not to be changed while a choice runs. EditBook gives this player
  // a private copy of the book to change, until its next round.
  const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const { return grid; }
  const OpeningBook& GetBook() const { return *book; }
  OpeningBook& EditBook();
  const ChoiceStats& GetLastChoiceStats() const { return stats; }

  // Restarts the process-wide generators (random moves, shuffles) from
  // `seed`, for reproducible runs of tools and benchmarks. Not while a choice
  // runs.
  static void SeedRandom(std::uint32_t seed);
  // The process-wide generators the players draw from.
  static SearchRandom ProcessRandom();

  // The search depth that spends about `nodes` nodes given the branching
  // factor measured on the private grid (always 5 to 32). The grid is left as
  // it was, also when this throws.
  int GetMaxDepthTaking(float nodes) const;

 protected:
  // A search for this player over the private grid (which must exist), with
  // its book and the process-wide generators.
  MoveSearch NewSearch() const;

 private:
  std::shared_ptr<Connect4Grid::IGrid> grid;
  bool isWhite = true;
  GameRules rules;
  Difficulty difficulty;
  std::shared_ptr<const OpeningBook> book = std::make_shared<const OpeningBook>();
  std::shared_ptr<OpeningBook> ownBook;  // set once GetBook() was asked to change
  ChoiceStats stats;
};

}  // namespace Tovrel::Zelvane::AI

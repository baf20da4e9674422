// Helpers of the computer player's tests: positions written as moves, a
// player that shows the search's parts, and checks on grids.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Support/GridMoves.h"
#include "Tovrel/Zelvane/AI/AiPlayer.h"

namespace AiTest {

using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::GridFactory;
using Tovrel::Zelvane::PlayerColour;
using Tovrel::Zelvane::AI::AiPlayer;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;
using Difficulty = AiPlayer::Difficulty;

using TestSupport::kAllRules;
inline constexpr Difficulty kAllDifficulties[] = {Difficulty::Easy, Difficulty::Medium, Difficulty::Expert};

inline const char* Name(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy:
      return "Easy";
    case Difficulty::Medium:
      return "Medium";
    default:
      return "Expert";
  }
}

using TestSupport::Mover;
using TestSupport::NewGrid;
using TestSupport::Text;

// Space-separated moves: "3" drops the mover's colour into column 3, "d3" a
// Delete, "n3" a Neutral. Returns the moves with their counter types.
inline std::vector<std::pair<CounterType, int>> Play(IGrid& grid, std::string_view moves) {
  std::vector<std::pair<CounterType, int>> played;
  for (const std::string_view word : TestSupport::MoveWords(moves)) {
    const auto [type, column] = TestSupport::ParseMove(word, Mover(grid));
    EXPECT_TRUE(grid.DropCounter(type, static_cast<std::uint8_t>(column))) << "move refused in " << Text(grid);
    played.emplace_back(type, column);
  }
  return played;
}

inline GameRules RulesFor(GameRule rule, bool whitesStart = true) {
  GameRules rules;
  rules.gameRule = rule;
  rules.whitesStart = whitesStart;
  return rules;
}

// Runs the search's parts for a player, over its grid and book.
class Probe : public AiPlayer {
 public:
  using AiPlayer::AiPlayer;
  int AlphaBeta(unsigned depth, int alpha, int beta) { return NewSearch().AlphaBeta(depth, alpha, beta); }
  float AveragePossibleMoves(int depth) const { return NewSearch().AveragePossibleMoves(depth); }
  float EvaluateInDepth(float alpha, float beta) { return NewSearch().EvaluateInDepth(alpha, beta); }
  float EvaluateUsingOpeningBook(float alpha, float beta) { return NewSearch().EvaluateUsingOpeningBook(alpha, beta); }
  int OpeningMinMax(int depth, int alpha, int beta) const { return NewSearch().OpeningMinMax(depth, alpha, beta); }
};

// A player of the colour to move after `moves`, having followed them.
template <typename Player = Probe>
std::unique_ptr<Player> PlayerAfter(GameRule rule, Difficulty difficulty, std::string_view moves,
                                    bool whitesStart = true) {
  auto reference = NewGrid(rule, whitesStart);
  const auto played = Play(*reference, moves);
  auto player = std::make_unique<Player>(difficulty);
  player->SetGameRules(RulesFor(rule, whitesStart), reference->IsWhitesTurn());
  player->StartRound();
  for (const auto& [type, column] : played) player->OnDropCounter(type, column);
  EXPECT_EQ(Text(*player->GetGrid()), Text(*reference));
  return player;
}

// A choice that was searched (random moves of the easier difficulties are
// drawn again; 200 draws in a row at 10 % do not happen).
inline float ChooseSearched(AiPlayer& player, CounterType& type, int& column) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const float score = player.GetAiChoice(&type, &column, nullptr);
    if (!player.GetLastChoiceStats().randomMove) return score;
  }
  ADD_FAILURE() << "only random moves";
  return 0;
}

// Whether the player to move can score before the turn passes (one or two
// counters, any type the grid accepts).
inline bool MoverCanScoreThisTurn(IGrid& grid) {
  const auto points = [&] {
    return grid.GetPlayerPoints(PlayerColour::White) + grid.GetPlayerPoints(PlayerColour::Black);
  };
  const bool white = grid.IsWhitesTurn();
  const PlayerColour colour = white ? PlayerColour::White : PlayerColour::Black;
  for (int type = 0; type < 4; ++type) {
    for (int column = 0; column < grid.GetColumns(); ++column) {
      grid.PushGrid();
      bool scored = false;
      if (grid.DropCounter(CounterType(type), static_cast<std::uint8_t>(column))) {
        if (grid.GetPlayerPoints(colour) > 0)
          scored = true;
        else if (points() == 0 && grid.IsWhitesTurn() == white && !grid.IsGameOver())
          scored = MoverCanScoreThisTurn(grid);
      }
      grid.PopGrid();
      if (scored) return true;
    }
  }
  return false;
}

}  // namespace AiTest

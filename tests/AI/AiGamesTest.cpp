// Whole games between two background computer players in every variant,
// driven as the playing state drives them: each move checked against the
// game's grid, and both players' private grids kept equal to it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AiTestSupport.h"
#include "Tovrel/Zelvane/AI/MultithreadAiPlayer.h"

namespace {

using namespace AiTest;
using namespace std::chrono_literals;
using Tovrel::Zelvane::AI::MultithreadAiPlayer;

struct GameCase {
  GameRule rule;
  bool whitesStart;
};

class AiGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(AiGames, EveryMoveIsLegalAndThePrivateGridsFollow) {
  const GameCase game = GetParam();
  // Seeds the shared random source from the variant and the starting side, so each case replays
  // the same game on every run.
  AiPlayer::SeedRandom(static_cast<std::uint32_t>(game.rule) * 2 + game.whitesStart);
  MultithreadAiPlayer white(Difficulty::Easy), black(Difficulty::Medium);
  const GameRules rules = RulesFor(game.rule, game.whitesStart);
  // Both players get the same rules; the flag gives each its own colour, true making this one
  // White.
  white.SetGameRules(rules, true);
  black.SetGameRules(rules, false);
  white.StartRound();
  black.StartRound();
  // The test's own grid is the referee: each chosen move must be accepted here before the players
  // hear of it.
  auto grid = NewGrid(game.rule, game.whitesStart);

  // The variants whose grid never fills end at a line, or here after 150.
  int drops = 0;
  for (; drops < 150 && !grid->IsGameOver(); ++drops) {
    // The mover follows the referee's turn, so a player whose turn goes on after a drop is simply
    // asked again.
    MultithreadAiPlayer& mover = grid->IsWhitesTurn() ? white : black;
    // A snapshot of the mover's private grid, to prove the search left it as it was.
    const std::string before = Text(*mover.GetGrid());
    mover.OnPlay();
    CounterType type = CounterType::None;
    int column = -1;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // GetPlayed returns false until the worker has a move; a move that takes over 30 seconds fails
    // the test with the position.
    while (!mover.GetPlayed(type, column, false, false)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no move in " << before;
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(Text(*mover.GetGrid()), before);
    ASSERT_TRUE(grid->DropCounter(type, static_cast<std::uint8_t>(column)))
        << "illegal move " << int(type) << " " << column << " in " << Text(*grid);
    // Both players are told of every drop, the mover's own included, since fetching the move
    // leaves its grid unchanged.
    white.OnDropCounter(type, column);
    black.OnDropCounter(type, column);
    ASSERT_EQ(Text(*white.GetGrid()), Text(*grid));
    ASSERT_EQ(Text(*black.GetGrid()), Text(*grid));
    ASSERT_EQ(white.GetGrid()->IsGameOver(), grid->IsGameOver());
  }
  // Fails if the loop ended within six drops, that is, if the game ended almost at once.
  EXPECT_GT(drops, 6);
}

INSTANTIATE_TEST_SUITE_P(Variants, AiGames,
                         ::testing::Values(GameCase{GameRule::Classic, true}, GameCase{GameRule::Classic, false},
                                           GameCase{GameRule::NoFillC, true}, GameCase{GameRule::Grid10x10C, false},
                                           GameCase{GameRule::TwoCounters, true}, GameCase{GameRule::Reversed, false},
                                           GameCase{GameRule::Special, true}, GameCase{GameRule::Special, false}),
                         [](const auto& info) {
                           // The system name "10x10C" is given as "Grid10x10C" and every other
                           // name is used as it stands, each followed by the starting colour.
                           return std::string(GameRules::GetGameRuleSystemName(info.param.rule)) == "10x10C"
                                      ? std::string("Grid10x10C") + (info.param.whitesStart ? "White" : "Black")
                                      : std::string(GameRules::GetGameRuleSystemName(info.param.rule)) +
                                            (info.param.whitesStart ? "White" : "Black");
                         });

}  // namespace

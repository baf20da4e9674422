// What the computer player chooses: wins taken, threats blocked, lost
// positions, the stop flag, the book's use, the grid left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "AiTestSupport.h"

namespace {

using namespace AiTest;

struct PositionCase {
  GameRule rule;
  const char* moves;  // the player to move after them is the computer
};

std::string CaseName(GameRule rule, Difficulty difficulty) {
  return std::string(GameRules::GetGameRuleSystemName(rule)) + "/" + Name(difficulty);
}

// Plays the computer's whole turn (one or two counters) on the player's own
// grid; returns the first choice's score.
float PlayTurn(AiPlayer& player) {
  IGrid& grid = *player.GetGrid();
  const bool white = grid.IsWhitesTurn();
  float first = 0;
  for (int counter = 0; counter < 2 && grid.IsWhitesTurn() == white && !grid.IsGameOver(); ++counter) {
    CounterType type;
    int column;
    const std::string before = Text(grid);
    const float score = ChooseSearched(player, type, column);
    EXPECT_EQ(Text(grid), before) << "the choice changed the grid";
    if (counter == 0) first = score;
    EXPECT_TRUE(grid.DropCounter(type, static_cast<std::uint8_t>(column)))
        << "illegal move " << int(type) << " " << column << " in " << before;
  }
  return first;
}

// Three own counters in a row with the fourth cell playable.
const PositionCase kWins[] = {
    {GameRule::Classic, "0 6 1 6 2 5"},    {GameRule::NoFillC, "0 6 1 6 2 5"},
    {GameRule::Grid10x10C, "0 9 1 9 2 8"}, {GameRule::TwoCounters, "0 6 6 1 2 6 5"},
    {GameRule::Special, "0 6 6 1 2 6 5"},
};

TEST(AiChoice, TakesAWinAtEveryDifficulty) {
  for (const auto& position : kWins) {
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(position.rule, difficulty));
      auto player = PlayerAfter(position.rule, difficulty, position.moves);
      const PlayerColour me = player->GetGrid()->IsWhitesTurn() ? PlayerColour::White : PlayerColour::Black;
      const float score = PlayTurn(*player);
      EXPECT_GE(score, 1);
      EXPECT_EQ(player->GetGrid()->GetPlayerPoints(me), 1) << Text(*player->GetGrid());
    }
  }
}

TEST(AiChoice, ClassicWinIsTheWinningDropItself) {
  for (Difficulty difficulty : kAllDifficulties) {
    auto player = PlayerAfter(GameRule::Classic, difficulty, "0 6 1 6 2 5");
    CounterType type;
    int column;
    EXPECT_GE(ChooseSearched(*player, type, column), 1);
    EXPECT_EQ(type, CounterType::White);
    EXPECT_EQ(column, 3);
  }
}

// The opponent has three in a row with the fourth cell playable; the
// computer cannot win first.
const PositionCase kThreats[] = {
    {GameRule::Classic, "6 0 6 1 5 2"},    {GameRule::NoFillC, "6 0 6 1 5 2"},
    {GameRule::Grid10x10C, "9 0 9 1 8 2"}, {GameRule::TwoCounters, "6 0 1 0 1 2 4"},
    {GameRule::Special, "6 0 1 0 1 2 4"},
};

TEST(AiChoice, BlocksAThreatAtEveryDifficulty) {
  for (const auto& position : kThreats) {
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(position.rule, difficulty));
      auto player = PlayerAfter(position.rule, difficulty, position.moves);
      IGrid& grid = *player->GetGrid();
      ASSERT_FALSE(MoverCanScoreThisTurn(grid));
      PlayTurn(*player);
      EXPECT_FALSE(grid.IsGameOver());
      EXPECT_FALSE(MoverCanScoreThisTurn(grid)) << "threat left open in " << Text(grid);
    }
  }
}

TEST(AiChoice, ReversedAvoidsCompletingItsOwnLine) {
  // Three white counters on the bottom row: a fourth would score for Black.
  for (Difficulty difficulty : kAllDifficulties) {
    SCOPED_TRACE(Name(difficulty));
    auto player = PlayerAfter(GameRule::Reversed, difficulty, "0 6 6 1 2 6 5");
    PlayTurn(*player);
    EXPECT_EQ(player->GetGrid()->GetPlayerPoints(PlayerColour::Black), 0) << Text(*player->GetGrid());
  }
}

TEST(AiChoice, LostPositionStillGivesALegalMove) {
  // Black threatens both ends of an open three: every white move loses.
  for (GameRule rule : {GameRule::Classic, GameRule::NoFillC}) {
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(rule, difficulty));
      auto player = PlayerAfter(rule, difficulty, "6 1 6 2 5 3");
      CounterType type = CounterType::None;
      int column = -1;
      const float score = ChooseSearched(*player, type, column);
      EXPECT_LE(score, -1);
      EXPECT_TRUE(player->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)));
    }
  }
}

TEST(AiChoice, StopFlagSetBeforehandGivesTheFallbackMove) {
  for (GameRule rule : kAllRules) {
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(rule, difficulty));
      // Black to move (the second colour exercises the fallback's type order).
      auto player = PlayerAfter(rule, difficulty, "");
      auto black = PlayerAfter(rule, difficulty, rule == GameRule::Grid10x10C ? "4" : "3");
      for (AiPlayer* p : {player.get(), black.get()}) {
        std::atomic<bool> stop{true};
        CounterType type = CounterType::None;
        int column = -1;
        EXPECT_EQ(p->GetAiChoice(&type, &column, &stop), 0);
        EXPECT_TRUE(p->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)));
        if (!p->GetLastChoiceStats().randomMove) {
          EXPECT_EQ(type, Mover(*p->GetGrid()));
          EXPECT_EQ(column, rule == GameRule::Grid10x10C ? 4 : 3);
          EXPECT_EQ(p->GetLastChoiceStats().nodes, 0u);
        }
      }
    }
  }
}

TEST(AiChoice, ExpertNeverMovesAtRandom) {
  auto player = PlayerAfter(GameRule::Classic, Difficulty::Expert, "3 3");
  std::atomic<bool> stop{true};
  for (int i = 0; i < 100; ++i) {
    CounterType type;
    int column;
    player->GetAiChoice(&type, &column, &stop);
    ASSERT_FALSE(player->GetLastChoiceStats().randomMove);
  }
}

TEST(AiChoice, EasyAndMediumSometimesMoveAtRandom) {
  // 10 % and 5 %: 400 choices without a random one would take odds of about
  // 1e-9 at Medium.
  for (Difficulty difficulty : {Difficulty::Easy, Difficulty::Medium}) {
    auto player = PlayerAfter(GameRule::Classic, difficulty, "3 3");
    std::atomic<bool> stop{true};
    int random = 0;
    for (int i = 0; i < 400; ++i) {
      CounterType type;
      int column;
      EXPECT_EQ(player->GetAiChoice(&type, &column, &stop), 0);
      EXPECT_TRUE(player->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)));
      random += player->GetLastChoiceStats().randomMove;
    }
    EXPECT_GT(random, 0) << Name(difficulty);
  }
}

TEST(AiChoice, NoGridIsAnError) {
  AiPlayer player(Difficulty::Easy);
  CounterType type;
  int column;
  EXPECT_THROW(player.GetAiChoice(&type, &column, nullptr), std::logic_error);
}

// A classic position whose cells alternate in pairs so that no four of a
// colour line up: column c, row r holds White when c + r / 2 is even.
CounterType DrawPatternCell(int row, int column) {
  return (column + row / 2) % 2 == 0 ? CounterType::White : CounterType::Black;
}

// A legal order of drops that fills the pattern up to `count` counters.
bool FindFillOrder(IGrid& grid, int count, std::vector<int>& order) {
  if (static_cast<int>(order.size()) == count) return true;
  for (int column = 0; column < grid.GetColumns(); ++column) {
    const int row = grid.GetTopCounterRow(static_cast<std::uint8_t>(column)) + 1;
    if (row >= grid.GetRows() || DrawPatternCell(row, column) != Mover(grid)) continue;
    grid.PushGrid();
    grid.DropCounter(Mover(grid), static_cast<std::uint8_t>(column));
    order.push_back(column);
    if (FindFillOrder(grid, count, order)) {
      grid.PopGrid();
      return true;
    }
    order.pop_back();
    grid.PopGrid();
  }
  return false;
}

// A renderer that fails at its n-th drop.
class FailingRenderer : public Tovrel::Zelvane::Connect4Grid::IRenderGrid {
 public:
  explicit FailingRenderer(int failAt) : left_(failAt) {}
  void OnDropCounter(CounterType, int) override {
    if (--left_ == 0) throw std::runtime_error("renderer failed");
  }
  void OnClearGrid() override {}
  void OnDropFirstLine() override {}

 private:
  int left_;
};

struct FailingSearchCase {
  const char* name;
  std::function<void(Probe&)> search;
};

TEST(AiChoice, FailedSearchLeavesTheGridAsItWas) {
  const FailingSearchCase searches[] = {
      {"GetAiChoice",
       [](Probe& player) {
         CounterType type;
         int column;
         player.GetAiChoice(&type, &column, nullptr);
       }},
      {"GetMaxDepthTaking", [](Probe& player) { player.GetMaxDepthTaking(1e6f); }},
  };
  for (const auto& search : searches) {
    for (GameRule rule : kAllRules) {
      for (int failAt : {1, 7, 200}) {
        SCOPED_TRACE(std::string(search.name) + " " + GameRules::GetGameRuleSystemName(rule) + " " +
                     std::to_string(failAt));
        auto player = PlayerAfter(rule, Difficulty::Expert, "3 4");
        IGrid& grid = *player->GetGrid();
        const std::string before = Text(grid);
        grid.SetRenderGrid(std::make_shared<FailingRenderer>(failAt));
        EXPECT_THROW(search.search(*player), std::runtime_error);
        grid.SetRenderGrid(nullptr);
        EXPECT_EQ(Text(grid), before);

        // The next move goes into the real position, not into a trial one.
        auto reference = NewGrid(rule);
        Play(*reference, "3 4 2");
        player->OnDropCounter(Mover(grid), 2);
        EXPECT_EQ(Text(grid), Text(*reference));
      }
    }
  }
}

TEST(AiChoice, ChoiceThatFillsTheGridHasAFiniteScore) {
  // One cell left: the only move fills the grid, and the search's estimate of
  // the branching factor then has no move to average over.
  for (GameRule rule : {GameRule::Classic, GameRule::TwoCounters}) {
    auto grid = NewGrid(rule);
    std::vector<int> order;
    ASSERT_TRUE(FindFillOrder(*grid, 41, order));
    std::string moves;
    for (int column : order) moves += std::to_string(column) + " ";
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(rule, difficulty));
      auto player = PlayerAfter(rule, difficulty, moves);
      CounterType type;
      int column = -1;
      const float score = ChooseSearched(*player, type, column);
      EXPECT_TRUE(std::isfinite(score));
      EXPECT_EQ(score, 0);
      ASSERT_TRUE(player->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)));
      player->GetGrid()->PushGrid();
      player->GetGrid()->DropCounter(type, static_cast<std::uint8_t>(column));
      EXPECT_TRUE(player->GetGrid()->IsFull());
      EXPECT_EQ(player->AveragePossibleMoves(4), 0);
      EXPECT_EQ(player->GetMaxDepthTaking(1e11f), 32);
      EXPECT_TRUE(std::isfinite(player->EvaluateInDepth(-1, 1)));
      player->GetGrid()->PopGrid();
    }
  }
}

TEST(AiChoice, DepthFollowsTheBudget) {
  // Seven moves everywhere for four plies: ln 1e11 / ln 7 = 13.0.
  auto player = PlayerAfter(GameRule::Classic, Difficulty::Expert, "");
  EXPECT_FLOAT_EQ(player->AveragePossibleMoves(4), 7);
  EXPECT_EQ(player->GetMaxDepthTaking(1e11f), 13);
  EXPECT_EQ(player->GetMaxDepthTaking(1e10f), 12);
  EXPECT_EQ(player->GetMaxDepthTaking(100), 5);  // at least 5
}

TEST(AiChoice, FirstSingleCounterTurnOfTheTwoCounterRules) {
  for (GameRule rule : {GameRule::TwoCounters, GameRule::Reversed, GameRule::Special}) {
    for (Difficulty difficulty : kAllDifficulties) {
      SCOPED_TRACE(CaseName(rule, difficulty));
      // The computer starts: one counter, then the opponent has two.
      auto starter = PlayerAfter(rule, difficulty, "");
      CounterType type;
      int column;
      ChooseSearched(*starter, type, column);
      EXPECT_EQ(type, CounterType::White);
      ASSERT_TRUE(starter->GetGrid()->DropCounter(type, static_cast<std::uint8_t>(column)));
      EXPECT_FALSE(starter->GetGrid()->IsWhitesTurn());

      // The computer answers the single counter with two of its own.
      auto second = PlayerAfter(rule, difficulty, "3");
      IGrid& grid = *second->GetGrid();
      for (int counter = 0; counter < 2; ++counter) {
        ASSERT_FALSE(grid.IsWhitesTurn());
        const std::string before = Text(grid);
        ChooseSearched(*second, type, column);
        EXPECT_EQ(Text(grid), before);
        ASSERT_TRUE(grid.DropCounter(type, static_cast<std::uint8_t>(column))) << int(type) << " " << column;
      }
      EXPECT_TRUE(grid.IsWhitesTurn());
    }
  }
}

}  // namespace

// The principal-variation search family against a plain minimax over the
// real grid: with the window (-1, 1) both must tell a win, a loss and an open
// position apart alike, whichever side is to move and whatever the rhythm of
// turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "AiTestSupport.h"

namespace {

using namespace AiTest;

int Balance(const IGrid& grid, bool aiWhite) {
  const int white = grid.GetPlayerPoints(PlayerColour::White);
  const int black = grid.GetPlayerPoints(PlayerColour::Black);
  return aiWhite ? white - black : black - white;
}

// Every move the grid accepts, `drops` counters deep, the computer maximising.
int Minimax(IGrid& grid, bool aiWhite, int drops) {
  if (grid.IsGameOver()) return Balance(grid, aiWhite);
  if (drops == 0) return 0;
  const bool maximise = grid.IsWhitesTurn() == aiWhite;
  int best = maximise ? -1000 : 1000;
  for (int type = 0; type < 4; ++type) {
    for (int column = 0; column < grid.GetColumns(); ++column) {
      grid.PushGrid();
      if (grid.DropCounter(CounterType(type), static_cast<std::uint8_t>(column))) {
        const int v = Minimax(grid, aiWhite, drops - 1);
        best = maximise ? std::max(best, v) : std::min(best, v);
      }
      grid.PopGrid();
    }
  }
  return best;
}

int Class(int value) {
  return value >= 1 ? 1 : value <= -1 ? -1 : 0;
}

// Positions of random games that go on, after `drops` drops.
std::string RandomMoves(GameRule rule, int drops, std::mt19937& random) {
  for (;;) {
    auto grid = NewGrid(rule);
    std::string moves;
    int dropped = 0;
    for (int attempt = 0; dropped < drops && attempt < 500 && !grid->IsGameOver(); ++attempt) {
      CounterType type = Mover(*grid);
      char prefix = 0;
      if (rule == GameRule::Special && !grid->IsFirstCounter() && random() % 4 == 0) {
        type = random() % 2 ? CounterType::Delete : CounterType::Neutral;
        prefix = type == CounterType::Delete ? 'd' : 'n';
      }
      const int column = static_cast<int>(random() % grid->GetColumns());
      if (!grid->DropCounter(type, static_cast<std::uint8_t>(column))) continue;
      if (prefix) moves += prefix;
      moves += std::to_string(column);
      moves += ' ';
      ++dropped;
    }
    if (dropped == drops && !grid->IsGameOver()) return moves;
  }
}

TEST(AiSearch, FamilyAgreesWithPlainMinimax) {
  std::mt19937 random(7);
  for (GameRule rule : kAllRules) {
    const int depth = rule == GameRule::Special ? 3 : rule == GameRule::Grid10x10C ? 4 : 5;
    int decided = 0;
    for (int i = 0; i < 24; ++i) {
      // Crowded reversed grids force lines; open ones hardly decide anything.
      const int drops = (rule == GameRule::Reversed ? 22 : 8) + i % 12;
      const std::string moves = RandomMoves(rule, drops, random);
      for (bool computerToMove : {true, false}) {
        SCOPED_TRACE(std::string(GameRules::GetGameRuleSystemName(rule)) + " after " + moves +
                     (computerToMove ? " (computer to move)" : " (opponent to move)"));
        auto player = PlayerAfter(rule, Difficulty::Expert, moves);
        if (!computerToMove) {
          // The same position, the computer playing the other colour.
          const bool moverWhite = player->GetGrid()->IsWhitesTurn();
          auto reference = NewGrid(rule);
          const auto played = Play(*reference, moves);
          player->SetGameRules(RulesFor(rule), !moverWhite);
          player->StartRound();
          for (const auto& [type, column] : played) player->OnDropCounter(type, column);
        }
        IGrid& grid = *player->GetGrid();
        const bool aiWhite = grid.IsWhitesTurn() == computerToMove;
        const std::string before = Text(grid);
        const int expected = Class(Minimax(grid, aiWhite, depth));
        EXPECT_EQ(Class(player->AlphaBeta(depth, -1, 1)), expected);
        // Null windows only tell which side of the bound the value lies.
        EXPECT_EQ(player->AlphaBeta(depth, 0, 1) >= 1, expected >= 1);
        EXPECT_EQ(player->AlphaBeta(depth, -1, 0) <= -1, expected <= -1);
        EXPECT_EQ(Text(grid), before);
        decided += expected != 0;
      }
    }
    // The positions are worth comparing only if some are decided.
    EXPECT_GT(decided, 4) << GameRules::GetGameRuleSystemName(rule);
  }
}

TEST(AiSearch, OpeningSearchReadsTheBookFromEachSide) {
  // Seven counters, the computer (Black) to move: one more counter reaches
  // the book's positions, whose values are for the player to move there.
  auto player = PlayerAfter(GameRule::Classic, Difficulty::Medium, "3 3 3 2 4 4 2");
  IGrid& grid = *player->GetGrid();
  ASSERT_EQ(grid.GetCount(), 7);
  player->EditBook().Clear();                             // whatever the shipped book beside the tests holds
  EXPECT_EQ(player->EvaluateUsingOpeningBook(-1, 1), 0);  // empty book: neutral

  // Every answer leaves White lost: a win for the computer.
  for (int column = 0; column < 7; ++column) {
    grid.PushGrid();
    if (grid.DropCounter(CounterType::Black, static_cast<std::uint8_t>(column))) player->EditBook().AddEntry(grid, -1);
    grid.PopGrid();
  }
  EXPECT_EQ(player->OpeningMinMax(1, -1, 1), 1);
  EXPECT_EQ(player->EvaluateUsingOpeningBook(-1, 1), 1);

  // Easy, other variants and positions past seven counters never look.
  auto easy = PlayerAfter(GameRule::Classic, Difficulty::Easy, "3 3 3 2 4 4 2");
  easy->EditBook() = player->GetBook();
  EXPECT_EQ(easy->EvaluateUsingOpeningBook(-1, 1), -999);
  auto later = PlayerAfter(GameRule::Classic, Difficulty::Medium, "3 3 3 2 4 4 2 0");
  later->EditBook() = player->GetBook();
  EXPECT_EQ(later->EvaluateUsingOpeningBook(-1, 1), -999);
  auto other = PlayerAfter(GameRule::NoFillC, Difficulty::Expert, "3 3 3 2 4 4 2");
  other->EditBook() = player->GetBook();
  EXPECT_EQ(other->EvaluateUsingOpeningBook(-1, 1), -999);
  EXPECT_EQ(other->EvaluateInDepth(-1, 1) > -999, true);
  auto easyDeep = PlayerAfter(GameRule::Classic, Difficulty::Easy, "3");
  EXPECT_EQ(easyDeep->EvaluateInDepth(-1, 1), -999);
}

}  // namespace

// The perfect computer player keeps the value of the position, whichever
// colour it plays and whoever started: its column's exact score (solved
// here without the book) is the best column's. In other variants it plays as
// Expert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AiTestSupport.h"
#include "Solver/MoveLine.h"
#include "Solver/Solver.h"
#include "Tovrel/Zelvane/AI/PerfectPlay.h"

namespace {

using namespace AiTest;
using Tovrel::Zelvane::AI::PerfectPlayer;

// Space-separated 0-based columns, as the grid helpers read them.
std::string GridMoves(std::string_view digits) {
  std::string moves;
  for (const char digit : digits) {
    if (!moves.empty()) moves += ' ';
    moves += static_cast<char>(digit - 1);
  }
  return moves;
}

std::unique_ptr<PerfectPlayer> PerfectAfter(GameRule rule, std::string_view moves, bool whitesStart) {
  auto reference = NewGrid(rule, whitesStart);
  const auto played = Play(*reference, moves);
  auto player = std::make_unique<PerfectPlayer>();
  player->SetGameRules(RulesFor(rule, whitesStart), reference->IsWhitesTurn());
  player->StartRound();
  for (const auto& [type, column] : played) player->OnDropCounter(type, column);
  return player;
}

TEST(PerfectPlayer, KeepsTheValueForBothColours) {
  // Positions of the computer's games (1-based columns), White or Black to
  // move: won, drawn and lost ones.
  const char* const positions[] = {
      "145513431",      "444524515",       "3642443233",       "5246445655",       "31426565546",
      "52464456552",    "343355533445",    "734555533436",     "1343335655463",    "2454551442122",
      "61456556423677", "164432334576446", "3544123372574452", "4445473144335353",
  };
  Solver::TranspositionTable table(20);
  int index = 0;
  for (const char* digits : positions) {
    {
      const bool whitesStart = index++ % 3 != 0;  // a few rounds that Black started
      const Solver::Position position = Solver::ParseMoveLine(digits).position;
      table.Clear();
      Solver::ClassicSolver solver(table);
      const auto scores = solver.ColumnScores(position);
      int best = -99;
      for (const auto& score : scores)
        if (score) best = std::max(best, *score);

      auto player = PerfectAfter(GameRule::Classic, GridMoves(digits), whitesStart);
      CounterType type = CounterType::None;
      int column = -1;
      player->ChoosePerfectly(&type, &column, nullptr);
      ASSERT_TRUE(column >= 0 && column < 7) << digits;
      EXPECT_EQ(type, Mover(*player->GetGrid())) << digits;
      ASSERT_TRUE(scores[column]) << digits;
      EXPECT_EQ(*scores[column], best) << digits << (whitesStart ? "" : " (Black started)") << ": column "
                                       << column + 1;
    }
  }
}

TEST(PerfectPlayer, PlaysAsExpertInTheOtherVariants) {
  for (const GameRule rule : {GameRule::NoFillC, GameRule::Grid10x10C, GameRule::TwoCounters, GameRule::Special}) {
    auto player = PerfectAfter(rule, "3 3 4", true);
    CounterType type = CounterType::None;
    int column = -1;
    player->ChoosePerfectly(&type, &column, nullptr);
    EXPECT_TRUE(player->GetGrid()->CanDropCounter(type, static_cast<std::uint8_t>(column)))
        << GameRules::GetGameRuleSystemName(rule);
  }
}

}  // namespace

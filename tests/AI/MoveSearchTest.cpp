// The search called on its own: a position, settings, limits and a random
// source in; a move out, with the position as it was.
#include <gtest/gtest.h>

#include <random>

#include "AiTestSupport.h"
#include "Tovrel/Zelvane/AI/MoveSearch.h"
#include "Tovrel/Zelvane/AI/SharedBook.h"

namespace {

using namespace AiTest;
using Tovrel::Zelvane::AI::ChooseMove;
using Tovrel::Zelvane::AI::SearchLimits;
using Tovrel::Zelvane::AI::SearchResult;
using Tovrel::Zelvane::AI::SearchSettings;
using Tovrel::Zelvane::AI::SharedOpeningBook;

struct Seeded {
  explicit Seeded(std::uint32_t seed) : moves(seed), shuffle(seed) {}
  std::mt19937 moves;
  std::minstd_rand0 shuffle;
};

SearchResult Call(IGrid& grid, GameRule rule, Difficulty difficulty, const SearchLimits& limits, std::uint32_t seed) {
  Seeded random(seed);
  const SearchSettings settings{RulesFor(rule), difficulty, SharedOpeningBook(rule, true).get()};
  return ChooseMove(grid, settings, limits, {random.moves, random.shuffle});
}

// With the same seed the call and the player choose alike, and the caller's
// position is left as it was.
TEST(MoveSearch, CallChoosesAsThePlayerWithTheSameSeed) {
  for (GameRule rule : kAllRules) {
    SCOPED_TRACE(GameRules::GetGameRuleSystemName(rule));
    const char* moves = rule == GameRule::Special ? "3 4 n2" : "3 4 2";
    auto player = PlayerAfter(rule, Difficulty::Easy, moves);
    auto grid = NewGrid(rule);
    Play(*grid, moves);
    const std::string before = Text(*grid);
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      AiPlayer::SeedRandom(seed);
      CounterType type;
      int column;
      const float score = player->GetAiChoice(&type, &column, nullptr);
      const SearchResult result = Call(*grid, rule, Difficulty::Easy, {}, seed);
      EXPECT_EQ(Text(*grid), before);
      EXPECT_EQ(result.type, type);
      EXPECT_EQ(result.column, column);
      EXPECT_EQ(result.score, score);
      EXPECT_EQ(result.randomMove, player->GetLastChoiceStats().randomMove);
      EXPECT_EQ(result.nodes, player->GetLastChoiceStats().nodes);
    }
  }
}

// Each limit ends the choice early with a legal move and the score 0.
TEST(MoveSearch, LimitsEndTheChoiceWithALegalMove) {
  std::atomic<bool> stop{true};
  struct Case {
    const char* name;
    SearchLimits limits;
  };
  const Case cases[] = {
      {"nodes", {1000, 0, nullptr}},
      {"time", {0, 1e-9, nullptr}},
      {"stop", {0, 0, &stop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto grid = NewGrid(GameRule::Classic);
    Play(*grid, "3 3 2");
    const std::string before = Text(*grid);
    const SearchResult full = Call(*grid, GameRule::Classic, Difficulty::Expert, {}, 7);
    const SearchResult limited = Call(*grid, GameRule::Classic, Difficulty::Expert, c.limits, 7);
    EXPECT_EQ(Text(*grid), before);
    EXPECT_EQ(limited.score, 0);
    EXPECT_LT(limited.nodes, full.nodes);
    EXPECT_TRUE(grid->CanDropCounter(limited.type, static_cast<std::uint8_t>(limited.column)));
  }
}

}  // namespace

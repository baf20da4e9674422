/*
 * Checks ParseMoves, which turns "type:column" lists into NetMove values, and PlanCatchUp, which
 * compares the local moves of the current and previous rounds with the server's and either returns
 * the moves each side still lacks or refuses. The table cases follow one history across a round
 * end to show how the two sides are joined.
 */
#include <gtest/gtest.h>

#include "Tovrel/Zelvane/GameCatchUp.h"

namespace {

using Tovrel::Zelvane::NetMove;
using Tovrel::Zelvane::ParseMoves;
using Tovrel::Zelvane::PlanCatchUp;

// The value() call throws std::bad_optional_access on text that does not parse, so every string
// fed through Moves below must be valid.
std::vector<NetMove> Moves(const char* text) {
  return ParseMoves(text).value();
}

struct MovesCase {
  const char* text;
  bool valid;
  std::size_t count;
};

TEST(GameCatchUpTest, ParsesPairsAndRefusesAnythingElse) {
  // Types run 0..3 and columns 0..9, pairs are joined by commas only, and empty text means no
  // moves. A trailing or leading comma, a sign, a space, a third field or any other separator
  // rejects the whole list.
  for (const MovesCase& c : {MovesCase{"", true, 0}, MovesCase{"0:3", true, 1}, MovesCase{"0:3,1:9,3:0", true, 3},
                             MovesCase{"0:3,", false, 0}, MovesCase{",0:3", false, 0}, MovesCase{"4:0", false, 0},
                             MovesCase{"0:10", false, 0}, MovesCase{"-1:2", false, 0}, MovesCase{"0;3", false, 0},
                             MovesCase{"0:3:1", false, 0}, MovesCase{"a:b", false, 0}, MovesCase{" 0:3", false, 0}}) {
    SCOPED_TRACE(c.text);
    const auto moves = ParseMoves(c.text);
    ASSERT_EQ(moves.has_value(), c.valid);
    if (moves) {
      EXPECT_EQ(moves->size(), c.count);
    }
  }
  // Type 2 parses as CounterType::Delete.
  EXPECT_EQ(Moves("2:7")[0], (NetMove{Tovrel::Zelvane::Connect4Grid::CounterType::Delete, 7}));
}

// theirs holds the server's moves that the local side must still play, and ours holds the local
// moves the server lacks.
struct PlanCase {
  const char* name;
  int local_round;
  const char* local;
  const char* local_previous;
  int server_round;
  const char* server;
  const char* previous;
  bool joins;
  const char* theirs;
  const char* ours;
};

TEST(GameCatchUpTest, JoinsTheTwoHistoriesOrSaysItCannot) {
  // Example, RoundEndedAndNextBegun: locally round 2 holds only 0:0, while the server is in round
  // 3 with previous round 0:0,1:1 and current 1:5. The local 0:0 matches the start of that
  // previous round, so theirs is the rest, 1:1, followed by round 3's 1:5, and ours is empty.
  // Cases that refuse have conflicting moves at the same position or rounds more than one apart.
  const PlanCase cases[] = {
      {"NothingMissed", 1, "0:3,1:3", "", 1, "0:3,1:3", "", true, "", ""},
      {"OpponentsMoveMissed", 1, "0:3", "", 1, "0:3,1:4", "", true, "1:4", ""},
      {"OwnMoveLost", 1, "0:3,1:4", "", 1, "0:3", "", true, "", "1:4"},
      {"RoundEndedWhileAway", 2, "0:0,1:1", "", 3, "", "0:0,1:1,0:0", true, "0:0", ""},
      {"RoundEndedAndNextBegun", 2, "0:0", "", 3, "1:5", "0:0,1:1", true, "1:1,1:5", ""},
      {"OwnLastMoveEndedTheRound", 2, "0:0,1:1", "", 3, "", "0:0,1:1", true, "", ""},
      {"OwnRoundEndingMoveLost", 3, "", "0:0,1:1,0:0", 2, "0:0,1:1", "", true, "", "0:0"},
      {"OwnRoundEndingAndNextMovesLost", 3, "1:5", "0:0,1:1,0:0", 2, "0:0,1:1", "", true, "", "0:0,1:5"},
      {"Diverged", 1, "0:3,1:4", "", 1, "0:3,1:5", "", false, "", ""},
      {"DivergedBeforeTheLostRoundEnd", 3, "", "0:0,1:2,0:0", 2, "0:0,1:1", "", false, "", ""},
      {"RoundsApart", 1, "", "", 3, "", "", false, "", ""},
      {"ServerAheadOfTheLocalPreviousRound", 3, "", "0:1", 2, "0:1,1:2", "", false, "", ""},
      {"LocalTwoRoundsAhead", 4, "", "0:1", 2, "", "", false, "", ""},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = PlanCatchUp(c.local_round, Moves(c.local), Moves(c.local_previous), c.server_round,
                                  Moves(c.server), Moves(c.previous));
    ASSERT_EQ(plan.has_value(), c.joins);
    if (!plan) continue;
    EXPECT_EQ(plan->theirs, Moves(c.theirs));
    EXPECT_EQ(plan->ours, Moves(c.ours));
  }
}

}  // namespace

// Reading positions from lines of column digits, and the book's grid text.
#include <gtest/gtest.h>

#include <string>

#include "Solver/GridText.h"
#include "Solver/MoveLine.h"

namespace {

using Solver::ParseMoveLine;

// Surrounding spaces and the carriage return are trimmed. Grid text lists the bottom row first,
// with lowercase counters. Its leading letter is the side to move: after the four moves of "4453",
// White moves again.
TEST(MoveLine, ReadsColumnDigitsIntoAPosition) {
  const auto parsed = ParseMoveLine(" 4453\r");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.moves, "4453");
  EXPECT_EQ(Solver::GridText(parsed.position), "W__bww__,___b___,_______,_______,_______,_______");
  const auto empty = ParseMoveLine("");
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.position.MoveCount(), 0);
}

// Errors number the moves from 1 and quote the offending character, or give it in hex when it is
// not printable. A winning last move is reported as the game being over; when moves follow a win,
// the message says those moves cannot be played.
TEST(MoveLine, RefusesBadLinesSayingWhy) {
  struct Case {
    std::string line;
    const char* error;
  } const cases[] = {
      {"448", "move 3: '8' is not a column from 1 to 7"},
      {"40", "move 2: '0' is not a column from 1 to 7"},
      {"4 4", "move 2: ' ' is not a column from 1 to 7"},
      {"4\xff", "move 2: byte 0xff is not a column from 1 to 7"},
      {"1111111", "move 7: column 1 is full"},
      {"4455667", "move 7: column 7 completes a line of four, so the game is already over"},
      {"44556671", "move 7: column 7 completes a line of four, so the moves after it cannot be played"},
  };
  // The whole message is compared, so any change to its wording must be made here too.
  for (const auto& c : cases) EXPECT_EQ(ParseMoveLine(c.line).error, c.error) << c.line;
}

// The round trip must keep the key and the counter count. The leading letter follows the parity of
// the counter count, so "4" gives 'B'.
TEST(GridText, ReadsBackWhatItWrites) {
  for (const char* moves : {"", "4", "4453", "12345671234567", "444444333333"}) {
    const auto parsed = ParseMoveLine(moves);
    ASSERT_EQ(parsed.error, "") << moves;
    const std::string text = Solver::GridText(parsed.position);
    EXPECT_EQ(text[0], parsed.position.MoveCount() % 2 ? 'B' : 'W') << moves;
    const auto back = Solver::PositionFromGridText(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->Key(), parsed.position.Key()) << text;
    EXPECT_EQ(back->MoveCount(), parsed.position.MoveCount()) << text;
  }
}

// Each text breaks exactly one rule, named beside it, so each check covers one reason for refusal.
TEST(GridText, RefusesTextsThatAreNoPosition) {
  for (const char* text : {
           "",
           "W_______,_______,_______,_______,_______",          // a row short
           "X_______,_______,_______,_______,_______,_______",  // no player to move
           "W___w___;_______,_______,_______,_______,_______",  // wrong separator
           "W___x___,_______,_______,_______,_______,_______",  // unknown letter
           "W_______,___w___,_______,_______,_______,_______",  // floating counter
           "W___w___,_______,_______,_______,_______,_______",  // White has one too many
           "B___wb__,_______,_______,_______,_______,_______",  // White to move, not Black
           "Wwwwwbbb,b______,_______,_______,_______,_______",  // a line already made
       })
    EXPECT_FALSE(Solver::PositionFromGridText(text)) << text;
}

}  // namespace

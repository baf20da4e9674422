// The review finds each player's first move that changed the game's value.
// The first move's values are well known: the centre wins, its neighbours
// draw, the other columns lose.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Solver/GameReview.h"

namespace {

struct Turn {
  int move, column;
  Solver::Outcome before, after;
  int kept;
};

struct ReviewCase {
  const char* moves;
  std::optional<Turn> first, second;
};

using Solver::Outcome;

const ReviewCase kCases[] = {
    {"4", std::nullopt, std::nullopt},
    {"44", std::nullopt, std::nullopt},  // the second player cannot lose more
    {"3", Turn{1, 2, Outcome::Win, Outcome::Draw, 3}, std::nullopt},
    {"5", Turn{1, 4, Outcome::Win, Outcome::Draw, 3}, std::nullopt},
    {"7", Turn{1, 6, Outcome::Win, Outcome::Loss, 3}, std::nullopt},
    {"1", Turn{1, 0, Outcome::Win, Outcome::Loss, 3}, std::nullopt},
};

TEST(GameReview, FindsEachPlayersFirstTurningMove) {
  Solver::ClassicBook book;
  ASSERT_EQ(book.Load("OpeningBook-Classic.dat"), "");
  Solver::TranspositionTable table(20);
  for (const ReviewCase& c : kCases) {
    const Solver::GameReview review = Solver::ReviewGame(c.moves, &book, table);
    ASSERT_TRUE(review.error.empty()) << c.moves;
    ASSERT_FALSE(review.stopped);
    for (int player = 0; player < 2; ++player) {
      const auto& expected = player ? c.second : c.first;
      const auto& found = review.turning[player];
      ASSERT_EQ(found.has_value(), expected.has_value()) << c.moves << " player " << player;
      if (!found) continue;
      EXPECT_EQ(found->move, expected->move) << c.moves;
      EXPECT_EQ(found->column, expected->column) << c.moves;
      EXPECT_EQ(found->before, expected->before) << c.moves;
      EXPECT_EQ(found->after, expected->after) << c.moves;
      EXPECT_EQ(found->kept, expected->kept) << c.moves;
    }
  }
}

// A finished game's last move makes a line; what the review finds of it is
// coherent: each turning move made the value worse, and another column kept it.
TEST(GameReview, ReviewsAFinishedGame) {
  Solver::ClassicBook book;
  ASSERT_EQ(book.Load("OpeningBook-Classic.dat"), "");
  Solver::TranspositionTable table(20);
  for (const char* game : {"4455663", "1212121", "654644313443473716"}) {
    const Solver::GameReview review = Solver::ReviewGame(game, &book, table);
    ASSERT_TRUE(review.error.empty()) << game;
    for (const auto& turning : review.turning) {
      if (!turning) continue;
      EXPECT_LT(turning->after, turning->before) << game;
      EXPECT_NE(turning->kept, turning->column) << game;
      EXPECT_GE(turning->kept, 0) << game;
    }
  }
  // Playing into the first column, the first player threw the win away at once.
  const auto review = Solver::ReviewGame("1212121", &book, table);
  ASSERT_TRUE(review.turning[0]);
  EXPECT_EQ(review.turning[0]->move, 1);
}

// A record that is no classic game is refused, not reviewed.
TEST(GameReview, RefusesABadRecord) {
  Solver::TranspositionTable table(16);
  for (const char* bad : {"48", "4x", "1111111", "44556637"})
    EXPECT_FALSE(Solver::ReviewGame(bad, nullptr, table).error.empty()) << bad;
}

}  // namespace

/*
 * Checks the rating update Rated: first against a fixed worked example, then against properties
 * over random and out-of-range inputs, namely wins and losses, inactivity and newcomers. RateGame
 * applies that update to two stored player ratings for one game, counting the game and stamping
 * the time. ArchiveGame and ExportGame turn a finished game into its stored form and then into one
 * text line per round that ZelvaneParseGameRecord reads back.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Tovrel/Server/GameArchive.h"
#include "Tovrel/Server/Rating.h"
#include "Tovrel/Zelvane/GameRecord.h"

namespace Tovrel::Server {
namespace {

// The worked example of the system's description: a 1500 player (deviation
// 200, volatility 0.06, tau 0.5) beats a 1400 and loses to a 1550 and a 1700.
TEST(RatingTest, MatchesThePublishedWorkedExample) {
  // Each result is the opponent's rating, deviation and volatility, with a score of 1 for a win
  // and 0 for a loss.
  const std::vector<RatedResult> games = {{{1400, 30, 0.06}, 1}, {{1550, 100, 0.06}, 0}, {{1700, 300, 0.06}, 0}};
  const Rating after = Rated({1500, 200, 0.06}, games, {.tau = 0.5});
  EXPECT_NEAR(after.rating, 1464.06, 0.01);
  EXPECT_NEAR(after.deviation, 151.52, 0.01);
  EXPECT_NEAR(after.volatility, 0.05999, 0.00001);
}

TEST(RatingTest, AWinNeverLowersARatingNorALossRaisesIt) {
  // The fixed seed makes the 2000 random pairs the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> rating(600, 2600), deviation(30, 350), volatility(0.03, 0.2);
  for (int i = 0; i < 2000; ++i) {
    const Rating player{rating(random), deviation(random), volatility(random)};
    const Rating opponent{rating(random), deviation(random), volatility(random)};
    const RatedResult win[] = {{opponent, 1}}, loss[] = {{opponent, 0}};
    EXPECT_GE(Rated(player, win).rating, player.rating);
    EXPECT_LE(Rated(player, loss).rating, player.rating);
  }
}

TEST(RatingTest, TheDeviationGrowsWithInactivityUpToANewcomers) {
  Rating rating{1800, 50, 0.06};
  for (int period = 0; period < 10000; ++period) {
    // No results stands for a period without games: the rating stays and the deviation never
    // shrinks.
    const Rating later = Rated(rating, {});
    EXPECT_EQ(later.rating, rating.rating);
    EXPECT_GE(later.deviation, rating.deviation);
    rating = later;
  }
  // After 10000 idle periods the deviation is exactly 350, so its growth stops at a newcomer's
  // value.
  EXPECT_DOUBLE_EQ(rating.deviation, 350);
}

TEST(RatingTest, ANewcomerIsProvisionalUntilGamesNarrowTheDeviation) {
  Rating rating;
  EXPECT_TRUE(IsProvisional(rating));
  const RatedResult draw[] = {{{1500, 60, 0.06}, 0.5}};
  int games = 0;
  // Draws against a 1500 with deviation 60. The limit of 100 stops the loop if the rating never
  // stops being provisional, and the checks require more than one game and fewer than 100.
  for (; IsProvisional(rating) && games < 100; ++games) rating = Rated(rating, draw);
  EXPECT_GT(games, 1);
  EXPECT_LT(games, 100);
}

TEST(RatingTest, OutOfRangeInputsGiveFiniteRatings) {
  // Ratings of ±1e9, deviations and volatilities of zero, negative or huge, and scores of 7 and -3
  // outside 0 to 1.
  const RatedResult odd[] = {{{1e9, 0, 5}, 7}, {{-1e9, 1e9, -1}, -3}};
  const Rating after = Rated({1500, 0, 0}, odd);
  EXPECT_TRUE(std::isfinite(after.rating));
  EXPECT_TRUE(std::isfinite(after.deviation));
  EXPECT_TRUE(std::isfinite(after.volatility));
}

// A stored game: the winner gains, the loser loses, both count one game more;
// a long pause first widens a player's deviation.
TEST(RateGameTest, AWinRaisesTheWinnerAndRestWidensTheDeviation) {
  // Seconds since the epoch and seconds per day. Ann was last updated 100 days ago and bob just
  // now.
  constexpr long long kNow = 1765000000, kDay = 86400;
  StoredRating ann{"ann", "", "Classic", 1600, 80, 0.06, 12, kNow - 100 * kDay};
  StoredRating bob{"bob", "", "Classic", 1600, 80, 0.06, 12, kNow};
  // The third argument is White's score, so 1 means ann, as White, wins.
  const auto [ann_after, bob_after] = RateGame(ann, bob, 1, kNow);
  EXPECT_GT(ann_after.rating, 1600);
  EXPECT_LT(bob_after.rating, 1600);
  // Same rating and deviation on record, but ann's rest widens her deviation, so her rating moves
  // further.
  EXPECT_GT(ann_after.rating - 1600, 1600 - bob_after.rating) << "the rested player's rating moves more";
  EXPECT_EQ(ann_after.games, 13);
  EXPECT_EQ(ann_after.updated, kNow);
  EXPECT_EQ(ann_after.key, "ann");
  // A draw between two copies of one player leaves them level.
  const auto [draw_white, draw_black] = RateGame(ann, ann, 0.5, kNow);
  EXPECT_NEAR(draw_white.rating, draw_black.rating, 1e-9);
}

// Every round of a game becomes one line that the client's record reader
// takes, with the game's facts beside the moves.
TEST(GameArchiveTest, EachRoundIsAGameRecordLine) {
  FinishedGame game;
  game.white_key = game.white = "ann";
  game.black_key = game.black = "bob";
  game.result = "white";
  game.reason = "left";
  // The first round is White's to start, with two moves and clocks of 2 s and 3 s. The second is
  // Black's, with one move and no clocks. The second number of each move is its column, as the
  // check on moves[1] shows.
  game.rounds = {{true, {{0, 3}, {1, 3}}, {std::chrono::seconds(2), std::chrono::seconds(3)}}, {false, {{1, 0}}, {}}};
  StoredGame stored = ArchiveGame(game);
  // No rules were set, so the variant is "Classic".
  EXPECT_EQ(stored.variant, "Classic");
  // The id is given after archiving, and ExportGame writes it as "game":42.
  stored.id = 42;
  const std::string text = ExportGame(stored);
  // Two rounds give two lines, split at the first newline. The whole text ends with a newline.
  const auto newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos);
  const auto first = Zelvane::ParseGameRecord(text.substr(0, newline));
  const auto second = Zelvane::ParseGameRecord(text.substr(newline + 1));
  ASSERT_TRUE(first && second) << text;
  EXPECT_EQ(first->moves.size(), 2u);
  EXPECT_EQ(first->moves[1].column, 3);
  EXPECT_FALSE(second->rules.whitesStart);
  EXPECT_NE(text.find("\"game\":42"), std::string::npos) << text;
  EXPECT_NE(text.find("\"clocks\":[2.0,3.0]"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace Tovrel::Server

// A kept network game read back for replay: the server's list of games, its
// record lines, and the replay's cursor moved through a table of steps.
#include <gtest/gtest.h>

#include "Tovrel/Zelvane/GameReplay.h"

namespace {

using Tovrel::Zelvane::GameRecord;
using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::ListedGame;
using Tovrel::Zelvane::ParseGameList;
using Tovrel::Zelvane::ParseReplayedGame;
using Tovrel::Zelvane::RecordToJson;
using Tovrel::Zelvane::ReplayCursor;
using Step = ReplayCursor::Step;

// A record line as the server writes it: the record with the game's facts.
std::string ServerLine(const GameRecord& record, int round) {
  // RecordToJson gives an object; dropping its first and last characters leaves its members, which
  // are spliced between the server's own fields.
  std::string line = RecordToJson(record);
  return "{\"black\":\"Bob\",\"clocks\":[1.5,2.25],\"finished\":1765750000,\"game\":7," +
         line.substr(1, line.size() - 2) +
         ",\"rated\":true,\"reason\":\"left\",\"result\":\"white\",\"round\":" + std::to_string(round) +
         ",\"white\":\"Ann\"}";
}

// Builds a classic record from columns, alternating colours from the starter: {3, 3} with black
// starting gives a black drop, then a white drop, both in column 3.
GameRecord Classic(std::initializer_list<int> columns, bool whites_start = true) {
  GameRecord record;
  record.rules.whitesStart = whites_start;
  bool white = whites_start;
  for (int column : columns) {
    using Tovrel::Zelvane::Connect4Grid::CounterType;
    record.moves.push_back({white ? CounterType::White : CounterType::Black, static_cast<std::uint8_t>(column)});
    white = !white;
  }
  return record;
}

TEST(GameReplayTest, AGameListIsReadAndBadListsAreRefused) {
  // Entries are separated by ';', and each has six fields separated by ':', the first being the
  // game's number and the last a time.
  const auto games = ParseGameList("12:Classic:Ann:Bob:white:1765750000;3:NoFillC:Bob:Ann:draw:1765000000");
  ASSERT_TRUE(games);
  ASSERT_EQ(games->size(), 2u);
  EXPECT_EQ((*games)[0], (ListedGame{12, "Classic", "Ann", "Bob", "white", 1765750000}));
  EXPECT_EQ((*games)[1].result, "draw");
  // An empty list text is accepted as no games, not refused.
  EXPECT_TRUE(ParseGameList("")->empty());
  const struct {
    const char* text;
    const char* reason;
  } kBad[] = {
      {"12:Classic:Ann:Bob:white", "not six fields"},   {"12:Classic:Ann:Bob:white:1:x", "not six fields"},
      {"x:Classic:Ann:Bob:white:1", "not a number"},    {"0:Classic:Ann:Bob:white:1", "not a number"},
      {"-4:Classic:Ann:Bob:white:1", "not a number"},   {"1:Classic:Ann:Bob:white:", "not a number"},
      {"1:Classic:Ann:Bob:lost:1", "unknown result"},   {"1::Ann:Bob:white:1", "missing"},
      {"1:Classic:Ann:Bob:white:1;", "not six fields"},
  };
  // The error only has to contain the reason. Ids of 0 or below are refused as not a number, as is
  // an empty last field, and a trailing ';' gives an entry with the wrong field count.
  for (const auto& bad : kBad) {
    std::string error;
    EXPECT_FALSE(ParseGameList(bad.text, &error)) << bad.text;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.text << ": " << error;
  }
  // Builds 101 entries numbered 1 to 101, which the parser must refuse as too many.
  std::string many;
  for (int i = 1; i <= 101; ++i) {
    if (i > 1) many += ';';
    many += std::to_string(i) + ":Classic:A:B:draw:1";
  }
  EXPECT_FALSE(ParseGameList(many));
}

TEST(GameReplayTest, TheServersRecordLinesAreTheRounds) {
  // White's four drops in column 0 make a vertical line at the seventh move.
  const GameRecord first = Classic({0, 1, 0, 1, 0, 1, 0});
  const GameRecord second = Classic({3, 3}, false);
  // Rounds are one per line, and a trailing newline is accepted; the players and the result are
  // read from the lines.
  const auto game = ParseReplayedGame(ServerLine(first, 1) + "\n" + ServerLine(second, 2) + "\n");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->white, "Ann");
  EXPECT_EQ(game->black, "Bob");
  EXPECT_EQ(game->result, "white");
  ASSERT_EQ(game->rounds.size(), 2u);
  EXPECT_EQ(game->rounds[0], first);
  EXPECT_EQ(game->rounds[1], second);
}

TEST(GameReplayTest, RecordsThatDoNotReplayAreRefusedWithTheirReason) {
  // A NoFillC record placed after a Classic round must be refused, naming round 2.
  GameRecord other = Classic({2});
  other.rules.gameRule = GameRule::NoFillC;
  // Seven drops in column 0, one more than its six rows, so this round cannot be replayed.
  const GameRecord full_column = Classic({0, 0, 0, 0, 0, 0, 0});
  const std::string good = ServerLine(Classic({2, 3}), 1);
  const struct {
    std::string text;
    const char* reason;
  } kBad[] = {
      {"", "no round"},
      {"\n \n", "no round"},
      {"not json", "round 1"},
      {good + "\n{\"moves\":", "round 2"},
      {ServerLine(full_column, 1), "round 1"},
      {good + "\n" + ServerLine(other, 2), "round 2"},
      {RecordToJson(Classic({2, 3})), "no players"},
      {"{\"black\":\"B\",\"white\":\"A\"," + RecordToJson(Classic({2})).substr(1), "no known result"},
  };
  // The error only has to contain the reason; the cases check that a bad line is named by its
  // round number.
  for (const auto& bad : kBad) {
    std::string error;
    EXPECT_FALSE(ParseReplayedGame(bad.text, &error)) << bad.text;
    EXPECT_NE(error.find(bad.reason), std::string::npos) << bad.text << ": " << error;
  }
  std::string many;
  // 501 good lines must be refused as too many rounds.
  for (int i = 0; i < 501; ++i) many += good + "\n";
  EXPECT_FALSE(ParseReplayedGame(many));
}

TEST(GameReplayTest, TheCursorStaysWithinTheRoundsAndTheirMoves) {
  // Rounds of 3, 0 and 2 moves; each row is a step and where it leaves the
  // cursor (round, move) and whether it moved.
  const struct {
    // A step, the cursor's round and move after it, and whether Go reported a change.
    Step step;
    std::size_t round, move;
    bool moved;
  } kSteps[] = {
      {Step::Back, 0, 0, false},           // back past the start
      {Step::Start, 0, 0, false},          //
      {Step::Forward, 0, 1, true},         //
      {Step::Forward, 0, 2, true},         //
      {Step::Back, 0, 1, true},            //
      {Step::End, 0, 3, true},             //
      {Step::Forward, 0, 3, false},        // forward past the end
      {Step::End, 0, 3, false},            //
      {Step::PreviousRound, 0, 3, false},  // before the first round
      {Step::NextRound, 1, 0, true},       // an empty round
      {Step::Forward, 1, 0, false},        //
      {Step::End, 1, 0, false},            //
      {Step::NextRound, 2, 0, true},       //
      {Step::End, 2, 2, true},             //
      {Step::NextRound, 2, 2, false},      // after the last round
      {Step::Start, 2, 0, true},           //
      {Step::PreviousRound, 1, 0, true},   //
      {Step::PreviousRound, 0, 0, true},   // a round begins at its start
  };
  // The cursor is built from the move count of each round: 3, 0 and 2.
  ReplayCursor cursor({3, 0, 2});
  EXPECT_EQ(cursor.Rounds(), 3u);
  for (const auto& row : kSteps) {
    SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(row.step) << " to " << row.round << "/" << row.move);
    // Go returns whether the position changed, so a step at a limit returns false and leaves the
    // cursor where it was.
    EXPECT_EQ(cursor.Go(row.step), row.moved);
    EXPECT_EQ(cursor.Round(), row.round);
    EXPECT_EQ(cursor.Move(), row.move);
  }
  // Moves gives the move count of the current round, which is round 0 here.
  EXPECT_EQ(cursor.Moves(), 3u);
  // An empty list still counts as one round, and no step moves within it.
  ReplayCursor none({});
  EXPECT_EQ(none.Rounds(), 1u);
  EXPECT_FALSE(none.Go(Step::Forward));
}

}  // namespace

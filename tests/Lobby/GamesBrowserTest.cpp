// The lobby's list of games against the real server (a player with no games
// yet, the server's own refusal of asking too often), then a table of
// answers fed straight to it: each refusal or bad answer becomes a notice,
// and only a good record of the game asked for is opened.
#include <gtest/gtest.h>

#include "LobbySupport.h"
#include "Tovrel/Zelvane/Client/ScreenModel/GamesBrowser.h"

namespace {

using namespace LobbyTest;
using Tovrel::Zelvane::Client::ScreenModel::GamesBrowser;
namespace Z = Tovrel::Zelvane;

class GamesBrowserTest : public ::testing::Test {
 protected:
  TestSupport::TempFolder folder_;
  FakeKeyring keyring_;
  ServerTest::TestServer server_{folder_};
};

// A record line as the server writes it: a round of `columns` (from 0,
// White first) with the game's facts.
std::string ServerLine(std::initializer_list<int> columns) {
  Z::GameRecord record;
  bool white = true;
  for (int column : columns) {
    record.moves.push_back({white ? Z::Connect4Grid::CounterType::White : Z::Connect4Grid::CounterType::Black,
                            static_cast<std::uint8_t>(column)});
    white = !white;
  }
  const std::string json = Z::RecordToJson(record);
  return R"({"black":"bob","game":4,)" + json.substr(1, json.size() - 2) + R"(,"result":"white","white":"ann"})";
}

const std::string kRecord = ServerLine({0, 1, 0, 1, 0, 1, 0});

TEST_F(GamesBrowserTest, TheServerListsNoGamesAndRefusesTooManyRequests) {
  Player ann(server_.Port(), keyring_);
  ASSERT_TRUE(ann.LogIn("ann", "secret1"));
  GamesBrowser games(ann.Net());
  const auto handler = ann.Net().AddMessagesHandler(
      [&](Tovrel::Net::Session*, Action action, const ActionArgs& args) { games.OnMessage(action, args); });
  games.Show("ann");
  EXPECT_STREQ(games.Notice(), Z::kGamesAsked);
  ASSERT_TRUE(PumpUntil({&ann}, [&] { return std::string(games.Notice()) != Z::kGamesAsked; }));
  EXPECT_STREQ(games.Notice(), Z::kNoGamesOf);
  EXPECT_TRUE(games.Games().empty());
  EXPECT_FALSE(games.OpenSelected());
  // A burst of five, then refused: the last answer is the refusal.
  for (int i = 0; i < 7; ++i) games.Show("ann");
  ASSERT_TRUE(PumpUntil({&ann}, [&] { return std::string(games.Notice()) == Z::kTooManyRequests; }));
  ann.Net().RemoveMessagesHandler(handler);
}

TEST_F(GamesBrowserTest, BadAnswersBecomeNoticesAndOnlyTheGameAskedForOpens) {
  Player ann(server_.Port(), keyring_);
  ASSERT_TRUE(ann.LogIn("ann", "secret1"));
  GamesBrowser games(ann.Net());
  const ActionArgs list{{"user", "ann"}, {"games", "4:Classic:ann:bob:white:1765750000"}};
  // Each case: the answers to a list and then to the record of its game.
  struct Case {
    const char* what;
    ActionArgs list_answer;
    Action record_action;
    ActionArgs record_answer;
    const char* notice;
    bool opened;
  };
  const Case cases[] = {
      {"a good record", list, Action::Record, {{"id", "4"}, {"record", kRecord}}, "", true},
      {"no such game", list, Action::Error, {{"errno", "311"}, {"msg", "There is no game 4."}}, Z::kNoSuchGame, false},
      {"too many requests", list, Action::Error, {{"errno", "401"}, {"msg", "slow"}}, Z::kTooManyRequests, false},
      {"another game's record", list, Action::Record, {{"id", "5"}, {"record", kRecord}}, Z::kBadRecord, false},
      {"a record that does not parse",
       list,
       Action::Record,
       {{"id", "4"}, {"record", "{\"moves\":"}},
       Z::kBadRecord,
       false},
      {"a record with a refused move",
       list,
       Action::Record,
       {{"id", "4"}, {"record", ServerLine({0, 0, 0, 0, 0, 0, 0})}},
       Z::kBadRecord,
       false},
      {"no record", list, Action::Record, {{"id", "4"}}, Z::kBadRecord, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    games.Show("ann");
    games.OnMessage(Action::Games, c.list_answer);
    ASSERT_EQ(games.Games().size(), 1u);
    EXPECT_STREQ(games.Notice(), "");
    ASSERT_TRUE(games.OpenSelected());
    EXPECT_FALSE(games.OpenSelected());  // one record at a time
    std::optional<Z::ReplayedGame> game;
    if (c.record_action == Action::Record)
      game = games.TakeRecord(c.record_answer);
    else
      EXPECT_TRUE(games.OnMessage(c.record_action, c.record_answer));
    EXPECT_EQ(game.has_value(), c.opened);
    EXPECT_STREQ(games.Notice(), c.notice);
    if (game) {
      EXPECT_EQ(game->white, "ann");
      EXPECT_EQ(game->rounds.at(0).moves.size(), 7u);
    }
  }
  // Nothing asked: answers and errors are not the list's.
  EXPECT_FALSE(games.TakeRecord({{"id", "4"}, {"record", kRecord}}));
  EXPECT_FALSE(games.OnMessage(Action::Error, {{"errno", "401"}}));
  games.Show("ann");
  EXPECT_FALSE(games.OnMessage(Action::Error, {{"errno", "400"}}));  // flooding: the lobby's to tell
  EXPECT_FALSE(games.OnMessage(Action::Games, {{"user", "ann"}, {"games", "4:Classic:ann:bob"}}));
  EXPECT_STREQ(games.Notice(), Z::kBadGameList);
  games.Show("ann");
  games.OnMessage(Action::Logout, {});
  EXPECT_FALSE(games.OnMessage(Action::Error, {{"errno", "401"}}));  // nothing is awaited after the logout
}

}  // namespace

// Watching a game in progress through real TLS on loopback: what a watcher
// receives, who hears its chat, the bound on watchers, refused requests, and
// clients of the plain protocol that never hear any of it.
#include <gtest/gtest.h>

#include <thread>

#include "ServerTestSupport.h"
#include "Tovrel/Zelvane/GridFactory.h"
#include "Tovrel/Zelvane/WatchedGame.h"

namespace ServerTest {
namespace {

const ActionArgs kWatching{{"ext", "resume,resign,watch"}};

Tovrel::Server::ServerSettings TwoWatchers() {
  auto settings = FastSettings();
  settings.lobby.max_watchers_per_game = 2;
  return settings;
}

class WatchTest : public ::testing::Test {
 protected:
  std::unique_ptr<TestClient> LogIn(const std::string& name, bool plain = false) {
    auto client = std::make_unique<TestClient>(server_.Port());
    EXPECT_EQ(client->LoginWith(name, "pw", plain ? ActionArgs{} : kWatching), name);
    return client;
  }

  TestSupport::TempFolder folder_{"zelvane-watch"};
  TestServer server_{folder_, TwoWatchers()};
};

TEST_F(WatchTest, AWatcherGetsThePositionEveryMoveAndTheEnd) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  Move(*bob, *ann, 4, "1");
  auto cid = LogIn("cid");
  cid->Send(Action::Watch, {{"id", room}});
  const auto state = cid->WaitFor(Action::Watch);
  ASSERT_TRUE(state);
  const ActionArgs expected{{"id", room},           {"white", "ann"},     {"black", "bob"}, {"round", "1"},
                            {"whitesStart", "yes"}, {"moves", "0:3,1:4"}, {"whites", "0"},  {"watchers", "1"},
                            {"whiteTime", "0"},     {"blackTime", "0"}};  // no time limit: no clocks
  for (const auto& [name, value] : expected) EXPECT_EQ(state->at(name), value) << name;
  EXPECT_EQ(state->at("rules"), RulesText());
  for (TestClient* player : {ann.get(), bob.get()}) EXPECT_TRUE(player->WaitFor(Action::Watchers, {{"count", "1"}}));

  Move(*ann, *bob, 2, "0");
  EXPECT_TRUE(cid->WaitFor(Action::DropCounter, {{"type", "0"}, {"column", "2"}}));
  bob->Send(Action::LeaveGame, {});
  EXPECT_TRUE(cid->WaitFor(Action::Unwatch, {{"id", room}, {"result", "white"}, {"reason", "left"}}));
  // Watching no more: a lobby chat line reaches it again.
  ann->Send(Action::Chat, {{"message", "hello"}});
  EXPECT_TRUE(cid->WaitFor(Action::Chat, {{"from", "ann"}}));
}

TEST_F(WatchTest, WatchersChatAmongThemselvesAndLeavingCounts) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  auto cid = LogIn("cid");
  auto dee = LogIn("dee");
  auto eve = LogIn("eve");  // in the lobby
  for (TestClient* watcher : {cid.get(), dee.get()}) {
    watcher->Send(Action::Watch, {{"id", room}});
    ASSERT_TRUE(watcher->WaitFor(Action::Watch));
  }
  EXPECT_TRUE(ann->WaitFor(Action::Watchers, {{"count", "2"}}));
  // The bound: a third watcher is refused, and stays connected.
  eve->Send(Action::Watch, {{"id", room}});
  EXPECT_TRUE(eve->WaitFor(Action::Error, {{"errno", "320"}}));

  cid->Send(Action::Chat, {{"message", "nice move"}});
  EXPECT_TRUE(dee->WaitFor(Action::Chat, {{"from", "cid"}, {"message", "nice move"}}));
  for (TestClient* other : {ann.get(), bob.get(), eve.get()}) EXPECT_TRUE(other->ReceivesNone(Action::Chat, {}, 200ms));
  eve->Send(Action::Chat, {{"message", "lobby talk"}});
  EXPECT_TRUE(dee->ReceivesNone(Action::Chat, {{"from", "eve"}}, 200ms));

  cid->Send(Action::Unwatch, {});
  EXPECT_TRUE(ann->WaitFor(Action::Watchers, {{"count", "1"}}));
  dee.reset();  // a watcher's connection drops
  EXPECT_TRUE(bob->WaitFor(Action::Watchers, {{"count", "0"}}));
  eve->Send(Action::Watch, {{"id", room}});
  EXPECT_TRUE(eve->WaitFor(Action::Watch, {{"watchers", "1"}}));
}

// The watcher's clocks start where the players' stand: the mover's runs,
// the other's is whole (turn limit) or what it kept (round limit).
TEST_F(WatchTest, TheAnswerCarriesBothClocks) {
  struct Case {
    const char* name;
    float turn, round;
    bool white_moved;  // White has moved: Black's clock runs
  };
  const Case cases[] = {{"turn limit, White to move", 30, 0, false},
                        {"turn limit, Black to move", 30, 0, true},
                        {"round limit, Black to move", 0, 120, true}};
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string tag = std::to_string(n++);
    auto ann = LogIn("ann" + tag);
    auto bob = LogIn("bob" + tag);
    const std::string room = StartGame(*ann, *bob, RulesText([&](Tovrel::Zelvane::GameRules& rules) {
      rules.turnTimeLimit = test.turn;
      rules.roundTimeLimit = test.round;
    }));
    std::this_thread::sleep_for(300ms);  // White's clock runs
    if (test.white_moved) Move(*ann, *bob, 3, "0");
    auto cid = LogIn("cid" + tag);
    cid->Send(Action::Watch, {{"id", room}});
    const auto state = cid->WaitFor(Action::Watch);
    ASSERT_TRUE(state);
    const long long limit = static_cast<long long>((test.turn > 0 ? test.turn : test.round) * 1000);
    const long long white = std::stoll(state->at("whiteTime")), black = std::stoll(state->at("blackTime"));
    const long long mover = test.white_moved ? black : white, other = test.white_moved ? white : black;
    EXPECT_LE(mover, limit);
    EXPECT_GT(mover, limit - 5000);
    if (test.turn > 0) {
      EXPECT_EQ(other, limit) << "the waiting side's turn clock is whole";
    } else {
      EXPECT_LE(other, limit - 250) << "White kept what it had not used";
      EXPECT_GT(other, limit - 5000);
    }
  }
}

// The end reaches the watcher with its result and why.
TEST_F(WatchTest, TheEndTellsTheResultAndWhy) {
  enum class End { Resign, LeaveInRound, LeaveBetweenRounds, MoveOutOfTurn };
  struct Case {
    const char* name;
    End end;
    const char* result;
    const char* reason;
  };
  const Case cases[] = {{"White resigns", End::Resign, "black", "resigned"},
                        {"Black leaves during a round", End::LeaveInRound, "white", "left"},
                        {"White won a round; Black leaves", End::LeaveBetweenRounds, "white", "score"},
                        {"Black moves out of turn", End::MoveOutOfTurn, "white", "illegalMove"}};
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string tag = std::to_string(n++);
    auto ann = LogIn("ann" + tag);
    auto bob = LogIn("bob" + tag);
    const std::string room = StartGame(*ann, *bob);
    auto cid = LogIn("cid" + tag);
    cid->Send(Action::Watch, {{"id", room}});
    ASSERT_TRUE(cid->WaitFor(Action::Watch));
    switch (test.end) {
      case End::Resign:
        ann->Send(Action::Resign, {});
        break;
      case End::LeaveInRound:
        Move(*ann, *bob, 0, "0");
        bob->Send(Action::LeaveGame, {});
        break;
      case End::LeaveBetweenRounds:
        for (int move = 0; move < 3; ++move) {
          Move(*ann, *bob, 0, "0");
          Move(*bob, *ann, 1, "1");
        }
        Move(*ann, *bob, 0, "0");  // four in column 1: the round is White's
        bob->Send(Action::LeaveGame, {});
        break;
      case End::MoveOutOfTurn:
        bob->Send(Action::DropCounter, {{"type", "1"}, {"column", "2"}});
        break;
    }
    EXPECT_TRUE(cid->WaitFor(Action::Unwatch, {{"id", room}, {"result", test.result}, {"reason", test.reason}}));
  }
}

struct BadRequest {
  const char* name;
  ActionArgs args;
  const char* errno_text;
};

TEST_F(WatchTest, BadRequestsGetAnErrorAndTheConnectionStays) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string game = StartGame(*ann, *bob);
  auto cid = LogIn("cid");
  auto dee = LogIn("dee");
  dee->Send(Action::CreateRoom, {{"rules", RulesText()}});
  const std::string empty_room = dee->WaitFor(Action::JoinRoom)->at("id");
  const BadRequest cases[] = {
      {"no id", {}, "100"},
      {"an id that is no number", {{"id", "two"}}, "100"},
      {"an id with blanks", {{"id", " 1"}}, "100"},
      {"an unknown id", {{"id", "999"}}, "300"},
      {"a room without a game", {{"id", empty_room}}, "300"},
  };
  for (const BadRequest& bad : cases) {
    cid->Send(Action::Watch, bad.args);
    EXPECT_TRUE(cid->WaitFor(Action::Error, {{"errno", bad.errno_text}})) << bad.name;
  }
  dee->Send(Action::Watch, {{"id", game}});  // a player in a room
  EXPECT_TRUE(dee->WaitFor(Action::Error, {{"errno", "302"}}));

  TestClient stranger(server_.Port());
  ASSERT_TRUE(stranger.Connected());
  stranger.Send(Action::Watch, {{"id", game}});
  EXPECT_TRUE(stranger.WaitFor(Action::Error, {{"errno", "101"}}));
  EXPECT_EQ(stranger.LoginWith("fay", "pw", kWatching), "fay");

  cid->Send(Action::Watch, {{"id", game}});
  EXPECT_TRUE(cid->WaitFor(Action::Watch, {{"id", game}}));
}

TEST_F(WatchTest, PlainClientsHearNothingOfIt) {
  auto ann = LogIn("ann", true);
  auto bob = LogIn("bob", true);
  const std::string room = StartGame(*ann, *bob);
  auto cid = LogIn("cid");
  cid->Send(Action::Watch, {{"id", room}});
  ASSERT_TRUE(cid->WaitFor(Action::Watch, {{"watchers", "1"}}));
  Move(*ann, *bob, 3, "0");
  EXPECT_TRUE(cid->WaitFor(Action::DropCounter, {{"column", "3"}}));
  cid->Send(Action::Chat, {{"message", "psst"}});
  for (TestClient* player : {ann.get(), bob.get()}) {
    EXPECT_TRUE(player->ReceivesNone(Action::Watchers, {}, 200ms));
    EXPECT_TRUE(player->ReceivesNone(Action::Chat, {}, 100ms));
  }
  // To a plain client the extension's actions are unknown; it stays.
  ann->Send(Action::Watch, {{"id", room}});
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "100"}}));
  Move(*bob, *ann, 3, "1");
}

// The client's side: the position of the answer, then the relayed moves
// through the feed, as the watching screen plays them.
TEST_F(WatchTest, TheClientRebuildsThePositionAndFollowsTheMoves) {
  using namespace Tovrel::Zelvane;
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  Move(*bob, *ann, 3, "1");
  auto cid = LogIn("cid");
  auto feed = std::make_shared<WatchFeed>(cid->Manager());
  cid->Send(Action::Watch, {{"id", room}});
  const auto state = cid->WaitFor(Action::Watch);
  ASSERT_TRUE(state);
  const auto watched = ParseWatchedGame(*state);
  ASSERT_TRUE(watched);
  const auto grid = GridFactory::MakeGridFromRecord(watched->game.record);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->IsWhitesTurn());
  EXPECT_EQ(watched->game.record.moves.size(), 2u);

  Move(*ann, *bob, 4, "0");
  ASSERT_TRUE(cid->WaitFor(Action::DropCounter, {{"column", "4"}}));
  WatchedPlayer white(feed), black(feed);
  white.SetGameRules(watched->game.record.rules, true);
  black.SetGameRules(watched->game.record.rules, false);
  Connect4Grid::CounterType type{};
  int column = -1;
  ASSERT_TRUE(white.GetPlayed(type, column, false, false));
  EXPECT_EQ(column, 4);
  EXPECT_TRUE(grid->CanDropCounter(type, static_cast<std::uint8_t>(column)));
  black.OnDropCounter(type, column);  // both hear the drop; one takes it out
  white.OnDropCounter(type, column);
  EXPECT_FALSE(black.GetPlayed(type, column, false, false));
  bob->Send(Action::LeaveGame, {});
  const auto end = cid->WaitFor(Action::Unwatch);
  ASSERT_TRUE(end);
  EXPECT_FALSE(feed->Armed());
  EXPECT_EQ(DescribeWatchEnd(*end, watched->white, watched->black, [](const std::string& text) { return text; }),
            "White wins: ann\nbob left the game.");
}

// The watcher's clocks are the answer's, in seconds, within the rules'
// limit; an answer without them (an older server) gives full clocks.
TEST(WatchAnswerTest, TheClocksComeFromTheAnswer) {
  const ActionArgs answer{{"id", "1"},
                          {"rules", RulesText([](Tovrel::Zelvane::GameRules& rules) { rules.turnTimeLimit = 30; })},
                          {"white", "ann"},
                          {"black", "bob"},
                          {"whitesStart", "yes"},
                          {"moves", "0:3"},
                          {"whites", "0"},
                          {"blacks", "0"},
                          {"watchers", "1"}};
  struct Case {
    const char* white;
    const char* black;
    float white_left, black_left;
  };
  const Case cases[] = {
      {"30000", "12500", 30, 12.5f}, {nullptr, nullptr, 30, 30}, {"99000", "-5", 30, 0}, {"soon", "12500", 30, 30}};
  for (const Case& test : cases) {
    ActionArgs args = answer;
    if (test.white) args["whiteTime"] = test.white;
    if (test.black) args["blackTime"] = test.black;
    const auto watched = Tovrel::Zelvane::ParseWatchedGame(args);
    ASSERT_TRUE(watched);
    EXPECT_FLOAT_EQ(watched->game.timeLeft[0], test.white_left) << (test.white ? test.white : "none");
    EXPECT_FLOAT_EQ(watched->game.timeLeft[1], test.black_left) << (test.black ? test.black : "none");
  }
}

TEST(WatchEndTest, TheResultAndWhyAreTold) {
  struct Case {
    const char* result;
    const char* reason;
    const char* text;
  };
  const Case cases[] = {
      {"white", "resigned", "White wins: ann\nbob resigned."},
      {"black", "timeOut", "Black wins: bob\nann ran out of time."},
      {"black", "lostConnection", "Black wins: bob\nann lost the connection."},
      {"white", "illegalMove", "White wins: ann\nbob made a move that is not allowed."},
      {"draw", "score", "Draw\nThe game ended between two rounds; the score decides."},
      {"white", "whatever", "White wins: ann"},
      {"white", nullptr, "White wins: ann"},
      {"nobody", "left", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& test : cases) {
    ActionArgs args{{"id", "1"}};
    if (test.result) args["result"] = test.result;
    if (test.reason) args["reason"] = test.reason;
    const auto english = [](const std::string& text) { return text; };
    EXPECT_EQ(Tovrel::Zelvane::DescribeWatchEnd(args, "ann", "bob", english), test.text);
  }
}

struct BadAnswer {
  const char* name;
  const char* argument;
  const char* value;
};

TEST(WatchAnswerTest, AnswersThatCannotBeShownAreRefused) {
  const ActionArgs good{
      {"id", "1"},          {"rules", RulesText()}, {"white", "ann"}, {"black", "bob"},  {"whitesStart", "yes"},
      {"moves", "0:3,1:3"}, {"whites", "0"},        {"blacks", "0"},  {"watchers", "1"}, {"round", "1"}};
  ASSERT_TRUE(Tovrel::Zelvane::ParseWatchedGame(good));
  const BadAnswer cases[] = {
      {"no moves", "moves", nullptr},
      {"a count that is no number", "watchers", "many"},
      {"a trailing comma", "moves", "0:3,"},
      {"a column the grid does not have", "moves", "0:9"},
      {"a full column", "moves", "0:0,1:0,0:0,1:0,0:0,1:0,0:0"},
      {"unknown rules", "rules", "{}"},
  };
  for (const BadAnswer& bad : cases) {
    ActionArgs args = good;
    if (bad.value) {
      args[bad.argument] = bad.value;
    } else {
      args.erase(bad.argument);
    }
    std::string error;
    EXPECT_FALSE(Tovrel::Zelvane::ParseWatchedGame(args, &error)) << bad.name;
    EXPECT_FALSE(error.empty()) << bad.name;
  }
}

}  // namespace
}  // namespace ServerTest

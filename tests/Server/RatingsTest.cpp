// The "ratings" extension through real TLS on loopback with the real server:
// rated games and their stored records, leaderboards, game lists, quick
// matches, and the plain protocol's clients beside them.
#include <gtest/gtest.h>

#include <cstdio>

#include "ServerTestSupport.h"
#include "Tovrel/Server/Accounts.h"
#include "Tovrel/Server/GameArchive.h"
#include "Tovrel/Zelvane/GameRecord.h"

namespace ServerTest {
namespace {

// The login argument that announces the "ratings" extension.
const ActionArgs kRatings{{"ext", "ratings"}};

Tovrel::Server::ServerSettings Settings(const std::function<void(Tovrel::Server::LobbySettings&)>& change = {}) {
  auto settings = FastSettings();
  // A burst of 100 keeps tests that send many requests clear of the rate limit. `change` runs
  // afterwards, so a test can set it lower again.
  settings.lobby.request_burst = 100;
  if (change) change(settings.lobby);
  return settings;
}

// Returns everything the shell command writes to standard output, or nothing if popen fails. The
// exit status is ignored.
std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// server_ is a unique_ptr so a test can reset it and start another server on the same folder, and
// so the same database, with other settings.
class RatingsTest : public ::testing::Test {
 protected:
  // Logged in as `name` (password "pw"), announcing "ratings" unless `plain`.
  std::unique_ptr<TestClient> LogIn(const std::string& name, bool plain = false) {
    auto client = std::make_unique<TestClient>(server_->Port());
    EXPECT_EQ(client->LoginWith(name, "pw", plain ? ActionArgs{} : kRatings), name);
    return client;
  }

  // The first "users" change of `user` whose rating is not a newcomer's.
  static std::optional<ActionArgs> NewRating(TestClient& client, const std::string& user) {
    // Skips "set" messages for `user` with no rating or with 1500, trying up to 20 of them. It
    // gives up as soon as one wait fails.
    for (int tries = 0; tries < 20; ++tries) {
      const auto set = client.WaitFor(Action::Users, {{"user", user}, {"action", "set"}});
      if (!set) return std::nullopt;
      if (set->contains("rating") && set->at("rating") != "1500") return set;
    }
    return std::nullopt;
  }

  TestSupport::TempFolder folder_{"zelvane-ratings"};
  std::unique_ptr<TestServer> server_ = std::make_unique<TestServer>(folder_, Settings());
};

TEST_F(RatingsTest, ARatedGameChangesBothRatingsAndIsStoredAsItsRecord) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  auto plain = LogIn("plain", true);
  // A newcomer is listed at 1500, provisional, with an empty per-variant list.
  const auto listed = ann->WaitFor(Action::Users, {{"user", "bob"}, {"rating", "1500"}, {"provisional", "yes"}});
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->at("ratings"), "");

  StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  // Leaving during a round forfeits it, so ann wins.
  bob->Send(Action::LeaveGame, {});  // a forfeit
  const auto winner = NewRating(*ann, "ann");
  const auto loser = NewRating(*ann, "bob");
  ASSERT_TRUE(winner && loser);
  EXPECT_GT(std::stoi(winner->at("rating")), 1500);
  EXPECT_LT(std::stoi(loser->at("rating")), 1500);
  EXPECT_EQ(winner->at("provisional"), "yes");
  EXPECT_EQ(winner->at("ratings").substr(0, 8), "Classic:");
  ASSERT_TRUE(NewRating(*bob, "bob"));
  // The result is not checked: this only lets 300 ms of messages arrive before every received
  // message is scanned for rating fields.
  plain->ReceivesNone(Action::Users, {}, 300ms);
  for (const Received& received : plain->All()) {
    EXPECT_FALSE(received.args.contains("rating")) << "the plain protocol gets no ratings";
    EXPECT_FALSE(received.args.contains("rated"));
  }

  // Asking for "Ann" finds ann's games, and the reply echoes the name as asked. Each entry starts
  // with its id, so the id is everything before the first ':'.
  bob->Send(Action::Games, {{"user", "Ann"}});
  const auto games = bob->WaitFor(Action::Games, {{"user", "Ann"}});
  ASSERT_TRUE(games);
  const std::string& list = games->at("games");
  ASSERT_NE(list.find(":Classic:ann:bob:white:"), std::string::npos) << list;
  const std::string id = list.substr(0, list.find(':'));
  bob->Send(Action::Record, {{"id", id}});
  const auto record = bob->WaitFor(Action::Record, {{"id", id}});
  ASSERT_TRUE(record);
  const auto round = Tovrel::Zelvane::ParseGameRecord(record->at("record"));
  ASSERT_TRUE(round) << record->at("record");
  ASSERT_EQ(round->moves.size(), 1u);
  EXPECT_EQ(round->moves[0].column, 3);
  EXPECT_NE(record->at("record").find("\"reason\":\"left\""), std::string::npos);

  ann->Send(Action::Leaderboard, {{"variant", "Classic"}});
  const auto board = ann->WaitFor(Action::Leaderboard, {{"variant", "Classic"}});
  ASSERT_TRUE(board);
  // Players are separated by ';' and each starts "name:". The winner heads the board.
  EXPECT_EQ(board->at("players").substr(0, 4), "ann:") << board->at("players");
  EXPECT_NE(board->at("players").find(";bob:"), std::string::npos);

  // The operator's export: the same line, read by the client's record reader.
  const std::string exported = Output(std::string(ZELVANE_SERVER_PROGRAM) + " --database '" + server_->DatabaseFile() +
                                      "' admin games 2>/dev/null");
  ASSERT_FALSE(exported.empty());
  EXPECT_EQ(exported, record->at("record") + "\n");
}

TEST_F(RatingsTest, GamesWithAGuestOrInAnUnratedRoomAreKeptButNotRated) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  ann->Send(Action::CreateRoom, {{"rules", RulesText()}, {"rated", "no"}});
  // The room is announced as unrated.
  ASSERT_TRUE(ann->WaitFor(Action::Rooms, {{"action", "add"}, {"rated", "no"}}));
  const auto joined = ann->WaitFor(Action::JoinRoom);
  ASSERT_TRUE(joined);
  bob->Send(Action::JoinRoom, {{"id", joined->at("id")}});
  ann->Send(Action::Ready, {{"value", "yes"}});
  bob->Send(Action::Ready, {{"value", "yes"}});
  ASSERT_TRUE(bob->WaitFor(Action::StartGame));
  Move(*ann, *bob, 0, "0");
  ann->Send(Action::LeaveGame, {});
  ASSERT_TRUE(bob->WaitFor(Action::LeaveRoom));
  bob->Send(Action::Games, {{"user", "bob"}});
  const auto games = bob->WaitFor(Action::Games);
  ASSERT_TRUE(games);
  // The game is kept and listed with bob as the winner: "black".
  EXPECT_NE(games->at("games").find(":Classic:ann:bob:black:"), std::string::npos) << games->at("games");
  bob->ReceivesNone(Action::Users, {}, 300ms);
  for (const Received& received : bob->All()) {
    if (received.action == Action::Users && received.args.contains("rating")) {
      // Any rating seen for ann or bob is still a newcomer's 1500.
      EXPECT_EQ(received.args.at("rating"), "1500") << "not rated";
    }
  }
  // A guest has no rating to show: its entry carries none.
  TestClient guest(server_->Port());
  const auto guest_name = guest.LoginWith("guest", "tawny", kRatings);
  ASSERT_TRUE(guest_name);
  const auto added = bob->WaitFor(Action::Users, {{"action", "add"}, {"user", *guest_name}});
  ASSERT_TRUE(added);
  // A guest's entry carries no rating fields. The guest itself still sees bob's, since it
  // announced the extension.
  for (const char* field : {"rating", "provisional", "ratings"}) EXPECT_FALSE(added->contains(field)) << field;
  EXPECT_TRUE(guest.WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}, {"provisional", "yes"}}));
}

// How a game ends decides its result: leaving during a round, a refused move
// or a lost connection forfeits it; leaving between rounds ends it as the
// scores stand.
TEST_F(RatingsTest, AForfeitLosesAndLeavingBetweenRoundsKeepsTheScore) {
  struct Case {
    const char* name;
    // Takes bob's pointer by reference so the "drops" case can destroy the client.
    std::function<void(TestClient& ann, std::unique_ptr<TestClient>& bob)> end;
    const char* result;
    const char* reason;
  };
  const Case cases[] = {
      {"leaves", [](TestClient&, auto& bob) { bob->Send(Action::LeaveGame, {}); }, "white", "left"},
      {"bad move",
       [](TestClient&, auto& bob) {
         bob->Send(Action::DropCounter, {{"type", "1"}, {"column", "99"}});
       },
       "white", "illegalMove"},
      {"drops", [](TestClient&, auto& bob) { bob.reset(); }, "white", "left"},
      {"wins a round, then leaves",
       [](TestClient& ann, auto& bob) {
         // After ann's opening move in column 3, bob plays column 0 four times while ann plays 1,
         // 2 and 1. Bob wins the round with four in column 0, then leaves between rounds, so the
         // result is "black" with reason "score".
         for (int column : {1, 2, 1}) {
           Move(*bob, ann, 0, "1");
           Move(ann, *bob, column, "0");
         }
         Move(*bob, ann, 0, "1");  // four in column 0
         bob->Send(Action::LeaveGame, {});
       },
       "black", "score"},
  };
  auto ann = LogIn("ann");
  for (const Case& ending : cases) {
    // Bob logs in afresh for each case while ann stays, so ann's list grows by one game per case.
    auto bob = LogIn("bob");
    StartGame(*ann, *bob);
    Move(*ann, *bob, 3, "0");
    ending.end(*ann, bob);
    ASSERT_TRUE(ann->WaitFor(Action::LeaveRoom)) << ending.name;
    ann->Send(Action::Games, {{"user", "ann"}});
    const auto games = ann->WaitFor(Action::Games);
    ASSERT_TRUE(games) << ending.name;
    const std::string& list = games->at("games");
    // Reads the result just after ":ann:bob:" (9 characters). For example,
    // ":Classic:ann:bob:white:" yields "white". Only the first entry is read, so the test expects
    // the newest game first.
    EXPECT_EQ(list.substr(list.find(":ann:bob:") + 9, std::string(ending.result).size()), ending.result)
        << ending.name << ": " << list;
    ann->Send(Action::Record, {{"id", list.substr(0, list.find(':'))}});
    const auto record = ann->WaitFor(Action::Record);
    ASSERT_TRUE(record) << ending.name;
    EXPECT_NE(record->at("record").find(std::string("\"reason\":\"") + ending.reason + "\""), std::string::npos)
        << ending.name << ": " << record->at("record");
  }
}

// Every new message with missing, mistyped or unknown values gets its error
// code, and the connection stays.
TEST_F(RatingsTest, BadRequestsGetTheirErrorCodeAndTheConnectionStays) {
  struct Case {
    Action action;
    ActionArgs args;
    const char* code;
  };
  // 100 is for a missing or malformed value, including an id too large for its type. 312 is an
  // unknown variant and 311 an id with no game. 303 is a quick match with missing or unreadable
  // rules. A "rated" value other than yes or no is 100.
  const Case cases[] = {
      {Action::Leaderboard, {}, "100"},
      {Action::Leaderboard, {{"variant", "Chess"}}, "312"},
      {Action::Games, {}, "100"},
      {Action::Games, {{"user", "no such name!"}}, "100"},
      {Action::Record, {}, "100"},
      {Action::Record, {{"id", "seven"}}, "100"},
      {Action::Record, {{"id", "-5"}}, "311"},
      {Action::Record, {{"id", "99999999999999999999"}}, "100"},
      {Action::Record, {{"id", "4242"}}, "311"},
      {Action::QuickMatch, {}, "100"},
      {Action::QuickMatch, {{"value", "maybe"}}, "100"},
      {Action::QuickMatch, {{"value", "yes"}}, "303"},
      {Action::QuickMatch, {{"value", "yes"}, {"rules", "{"}}, "303"},
      {Action::CreateRoom, {{"rules", RulesText()}, {"rated", "perhaps"}}, "100"},
  };
  auto ann = LogIn("ann");
  for (const Case& bad : cases) {
    ann->Send(bad.action, bad.args);
    // The case index is the element's offset in the array.
    EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", bad.code}}))
        << Tovrel::Net::ToString(bad.action) << " case " << (&bad - cases);
  }
  ann->Send(Action::Leaderboard, {{"variant", "Special"}});
  // A known variant with no rated players answers with an empty list.
  EXPECT_TRUE(ann->WaitFor(Action::Leaderboard, {{"variant", "Special"}, {"players", ""}}));
  EXPECT_TRUE(ann->Connected());
}

TEST_F(RatingsTest, APlainClientDoesNotHaveTheNewActions) {
  auto plain = LogIn("plain", true);
  plain->Send(Action::Leaderboard, {{"variant", "Classic"}});
  // To a plain client the new action is unknown: 100. Its rooms accept the unknown "rated" value.
  EXPECT_TRUE(plain->WaitFor(Action::Error, {{"errno", "100"}}));
  plain->Send(Action::CreateRoom, {{"rules", RulesText()}, {"rated", "perhaps"}});
  EXPECT_TRUE(plain->WaitFor(Action::JoinRoom)) << "its rooms ignore the extension's argument";
  plain->Send(Action::Chat, {{"message", "still here"}, {"to", "plain"}});
  EXPECT_TRUE(plain->WaitFor(Action::Chat, {{"message", "still here"}}));
}

TEST_F(RatingsTest, RequestsAreRateLimited) {
  server_.reset();
  server_ = std::make_unique<TestServer>(folder_, Settings([](auto& lobby) {
                                           lobby.request_burst = 3;
                                           // A burst of 3 refilled at 0.01 per second means about
                                           // 100 s per new request, so the fourth is refused with
                                           // 401. Chat is not counted against the limit.
                                           lobby.requests_per_second = 0.01;
                                         }));
  auto ann = LogIn("ann");
  for (int request = 0; request < 3; ++request) {
    ann->Send(Action::Leaderboard, {{"variant", "Classic"}});
    EXPECT_TRUE(ann->WaitFor(Action::Leaderboard));
  }
  ann->Send(Action::Record, {{"id", "1"}});
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "401"}}));
  ann->Send(Action::Chat, {{"message", "still here"}, {"to", "ann"}});
  EXPECT_TRUE(ann->WaitFor(Action::Chat, {{"message", "still here"}}));
}

TEST_F(RatingsTest, QuickMatchPairsPlayersOfTheSameRulesAndCanBeCancelled) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  auto carol = LogIn("carol");
  auto dan = LogIn("dan");
  const std::string tens = RulesText([](auto& rules) { rules.gameRule = Tovrel::Zelvane::GameRule::Grid10x10C; });
  // Carol waits with 10×10 rules, and dan waits and then cancels, so neither is a partner for ann.
  carol->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", tens}});
  EXPECT_TRUE(carol->WaitFor(Action::QuickMatch, {{"value", "waiting"}}));
  dan->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  EXPECT_TRUE(dan->WaitFor(Action::QuickMatch, {{"value", "waiting"}}));
  dan->Send(Action::QuickMatch, {{"value", "no"}});
  EXPECT_TRUE(dan->WaitFor(Action::QuickMatch, {{"value", "no"}}));

  ann->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  EXPECT_TRUE(ann->WaitFor(Action::QuickMatch, {{"value", "waiting"}}));
  EXPECT_TRUE(ann->ReceivesNone(Action::StartGame)) << "not with a cancelled player nor other rules";
  bob->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  // A matching pair is put in one room and the game starts with no Ready step. The room is
  // announced to others as rated.
  const auto room = ann->WaitFor(Action::JoinRoom);
  ASSERT_TRUE(room);
  EXPECT_TRUE(bob->WaitFor(Action::JoinRoom, {{"id", room->at("id")}}));
  EXPECT_TRUE(ann->WaitFor(Action::StartGame));
  EXPECT_TRUE(bob->WaitFor(Action::StartGame));
  EXPECT_TRUE(carol->WaitFor(Action::Rooms, {{"id", room->at("id")}, {"rated", "yes"}}));
  // A 0 ms wait only looks at what has already arrived.
  EXPECT_FALSE(dan->WaitFor(Action::StartGame, {}, 0ms));
  EXPECT_FALSE(carol->WaitFor(Action::StartGame, {}, 0ms));
}

TEST_F(RatingsTest, TheWaitingPlayersAreBounded) {
  server_.reset();
  server_ = std::make_unique<TestServer>(folder_, Settings([](auto& lobby) { lobby.max_waiting = 1; }));
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  ann->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  EXPECT_TRUE(ann->WaitFor(Action::QuickMatch, {{"value", "waiting"}}));
  // Bob's rules differ from ann's, so he cannot pair with her. With one waiting place already
  // taken, he is refused with 313.
  bob->Send(Action::QuickMatch,
            {{"value", "yes"}, {"rules", RulesText([](auto& rules) { rules.whitesStart = false; })}});
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "313"}}));
}

// A 1500 and a 1900 are too far apart at first; the window widens with the
// wait until it takes both.
TEST_F(RatingsTest, TheRatingWindowWidensWithTheWait) {
  server_.reset();
  {
    // The server is stopped so the database can be opened directly. The closing scope releases it
    // before the next server starts.
    Tovrel::Server::Accounts accounts(TestDatabase(folder_), Tovrel::Server::HashCost::Minimal());
    ASSERT_TRUE(accounts.Add("ann", "pw"));
    ASSERT_TRUE(accounts.Add("bob", "pw"));
    Tovrel::Server::StoredGame game{0, "Classic", "ann", "ann", "bob", "bob", "white", true, 1, ""};
    accounts.Storage().AddGame(game, [](auto white, auto black) {
      // The stored game's rating callback sets White's rating to 1900, so ann is rated 1900 and
      // bob remains at 1500.
      white.rating = 1900;
      return std::pair{white, black};
    });
  }
  server_ = std::make_unique<TestServer>(folder_, Settings([](auto& lobby) {
                                           lobby.match_window = 100;
                                           // A 400-point gap against a window of 100 that grows by
                                           // 200 per second closes after (400 − 100) / 200 = 1.5
                                           // s. That is why there is no start within 500 ms but
                                           // one within 5 s.
                                           lobby.match_window_growth = 200;  // a second and a half
                                         }));
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  ann->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  bob->Send(Action::QuickMatch, {{"value", "yes"}, {"rules", RulesText()}});
  EXPECT_TRUE(ann->WaitFor(Action::QuickMatch, {{"value", "waiting"}}));
  EXPECT_TRUE(ann->ReceivesNone(Action::StartGame, {}, 500ms));
  EXPECT_TRUE(ann->WaitFor(Action::StartGame, {}, 5s));
}

}  // namespace
}  // namespace ServerTest

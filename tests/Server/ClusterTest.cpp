// Nodes joined by a real Redis on loopback, sharing one accounts database
// (the fixture's PostgreSQL when the tests run there), with real clients:
// users and rooms seen across nodes, chat across nodes, the later login of
// a name winning, games across nodes, a node killed with SIGKILL vanishing
// (and the games across it ending), the bus going away and coming back, the
// database restarting.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "PostgresTestSupport.h"
#include "ServerTestSupport.h"

namespace ServerTest {
namespace {

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A redis-server of the test's own, without persistence, on `port`.
class Redis {
 public:
  Redis(const TestSupport::TempFolder& folder, int port)
      : process_("/usr/bin/env", {"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--dir", folder.File(""), "--loglevel", "notice"}) {
    while (const auto line = process_.ReadLine(10s)) {
      if (line->find("Ready to accept connections") != std::string::npos) return;
    }
    throw std::runtime_error("redis-server did not start");
  }

 private:
  NetTest::ChildProcess process_;
};

Tovrel::Server::ServerSettings NodeSettings(int bus_port) {
  auto settings = FastSettings();
  settings.cluster = "redis://127.0.0.1:" + std::to_string(bus_port);
  return settings;
}

// The real program as a node, so that it can be killed.
class NodeProcess {
 public:
  NodeProcess(const std::string& database, int bus_port, const std::string& extra = "")
      : process_("/bin/sh", {"-c", "exec " + std::string(ZELVANE_SERVER_PROGRAM) +
                                       " --address 127.0.0.1 --port 0 --hash-cost minimal --cert " +
                                       NetTest::Certificates::Get().File("good.pem") + " --key " +
                                       NetTest::Certificates::Get().File("good.key") + " --database '" + database +
                                       "' --cluster redis://127.0.0.1:" + std::to_string(bus_port) + extra + " 2>&1"}) {
  }
  // The port once it listens, or nothing when it ended first.
  std::optional<int> Listening() {
    while (const auto line = process_.ReadLine(10s)) {
      output_ += *line + "\n";
      if (const auto at = line->find("Listening on 127.0.0.1:"); at != std::string::npos) {
        return std::stoi(line->substr(at + 23));
      }
    }
    return std::nullopt;
  }
  std::optional<int> Wait() { return process_.Wait(10s); }
  const std::string& Output() const { return output_; }

 private:
  NetTest::ChildProcess process_;
  std::string output_;
};

class ClusterTest : public ::testing::Test {
 protected:
  TestSupport::TempFolder folder_{"zelvane-cluster"};
  int bus_port_ = FreePort();
  std::optional<Redis> bus_{std::in_place, folder_, bus_port_};
  std::string database_ = TestDatabase(folder_);
};

TEST_F(ClusterTest, UsersSeeEachOtherChatAndTheLaterLoginWins) {
  TestServer one(database_, NodeSettings(bus_port_));
  TestServer two(database_, NodeSettings(bus_port_));
  TestServer three(database_, NodeSettings(bus_port_));
  TestClient ann(one.Port());
  ASSERT_EQ(ann.Login("ann", "pw-ann"), "ann");
  TestClient bob(two.Port());
  ASSERT_EQ(bob.Login("bob", "pw-bob"), "bob");
  // Bob's list came with ann in it; ann hears of bob as he comes.
  EXPECT_TRUE(bob.WaitFor(Action::Users, {{"action", "add"}, {"user", "ann"}}));
  EXPECT_TRUE(ann.WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}}));

  ann.Send(Action::Chat, {{"message", "hello all"}});
  EXPECT_TRUE(bob.WaitFor(Action::Chat, {{"message", "hello all"}, {"from", "ann"}}));
  bob.Send(Action::Chat, {{"message", "psst"}, {"to", "ANN"}});
  EXPECT_TRUE(ann.WaitFor(Action::Chat, {{"message", "psst"}, {"from", "bob"}, {"to", "ann"}}));

  ann.Send(Action::CreateRoom, {{"rules", RulesText()}});
  const auto room = ann.WaitFor(Action::JoinRoom);
  ASSERT_TRUE(room);
  EXPECT_TRUE(bob.WaitFor(Action::Rooms, {{"action", "add"}, {"id", room->at("id")}, {"white", "ann"}}));
  EXPECT_TRUE(bob.WaitFor(Action::Users, {{"user", "ann"}, {"status", "inRoom"}}));

  // Ann again, on the third node: the first ann is put out, her room goes,
  // and bob sees ann still there.
  TestClient ann_again(three.Port());
  ASSERT_EQ(ann_again.Login("ann", "pw-ann"), "ann");
  EXPECT_TRUE(ann.WaitFor(Action::Error, {{"errno", "205"}}));
  EXPECT_TRUE(ann.WaitForClose());
  EXPECT_TRUE(bob.WaitFor(Action::Rooms, {{"action", "remove"}, {"id", room->at("id")}}));
  EXPECT_TRUE(ann_again.ReceivesNone(Action::Users, {{"action", "remove"}, {"user", "ann"}}));
  bob.Send(Action::Chat, {{"message", "still there?"}, {"to", "ann"}});
  EXPECT_TRUE(ann_again.WaitFor(Action::Chat, {{"message", "still there?"}, {"from", "bob"}}));
  // The accounts are shared: bob's password is known on every node.
  TestClient wrong(one.Port());
  EXPECT_FALSE(wrong.Login("bob", "not-bobs"));
}

TEST_F(ClusterTest, ANodeKilledVanishesFromTheOthersWithinTenSeconds) {
  TestServer one(database_, NodeSettings(bus_port_));
  auto killed = std::make_unique<NodeProcess>(database_, bus_port_);
  const auto port = killed->Listening();
  ASSERT_TRUE(port) << killed->Output();
  TestClient ann(one.Port());
  ASSERT_EQ(ann.Login("ann", "pw-ann"), "ann");
  TestClient carl(*port);
  ASSERT_EQ(carl.Login("carl", "pw-carl"), "carl");
  ASSERT_TRUE(ann.WaitFor(Action::Users, {{"action", "add"}, {"user", "carl"}}));
  const auto start = std::chrono::steady_clock::now();
  killed.reset();  // SIGKILL: no farewell
  EXPECT_TRUE(ann.WaitFor(Action::Users, {{"action", "remove"}, {"user", "carl"}}, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // The node left serves on, and carl's account is kept.
  TestClient carl_again(one.Port());
  EXPECT_EQ(carl_again.Login("carl", "pw-carl"), "carl");
  EXPECT_TRUE(ann.WaitFor(Action::Users, {{"action", "add"}, {"user", "carl"}}));
}

TEST_F(ClusterTest, TheBusLostWhileRunningAndBack) {
  TestServer one(database_, NodeSettings(bus_port_));
  TestServer two(database_, NodeSettings(bus_port_));
  TestClient ann(one.Port());
  ASSERT_EQ(ann.Login("ann", "pw-ann"), "ann");
  TestClient bob(two.Port());
  ASSERT_EQ(bob.Login("bob", "pw-bob"), "bob");
  ASSERT_TRUE(ann.WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}}));

  bus_.reset();
  // Each node keeps serving its own players, without the other's.
  EXPECT_TRUE(ann.WaitFor(Action::Users, {{"action", "remove"}, {"user", "bob"}}));
  TestClient dora(one.Port());
  ASSERT_EQ(dora.Login("dora", "pw-dora"), "dora");
  ann.Send(Action::Chat, {{"message", "alone now"}});
  EXPECT_TRUE(dora.WaitFor(Action::Chat, {{"message", "alone now"}}));

  bus_.emplace(folder_, bus_port_);
  EXPECT_TRUE(ann.WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}}, 10s));
  EXPECT_TRUE(bob.WaitFor(Action::Users, {{"action", "add"}, {"user", "dora"}}, 10s));
  bob.Send(Action::Chat, {{"message", "back"}});
  EXPECT_TRUE(dora.WaitFor(Action::Chat, {{"message", "back"}, {"from", "bob"}}));
}

// Logged in on the server at `port` with the extensions of rated games.
std::unique_ptr<TestClient> RatedPlayer(int port, const std::string& name) {
  auto client = std::make_unique<TestClient>(port);
  EXPECT_EQ(client->LoginWith(name, "pw-" + name, {{"ext", "ratings,resign"}}), name);
  return client;
}

// StartGame for players of two nodes: the joiner's node knows the room once
// its news has crossed the bus (a client joins what its list shows).
std::string StartGameAcross(TestClient& white, TestClient& black, const std::string& rules = RulesText()) {
  white.Send(Action::CreateRoom, {{"rules", rules}});
  const auto room = white.WaitFor(Action::JoinRoom);
  EXPECT_TRUE(room);
  const std::string id = room ? room->at("id") : "";
  EXPECT_TRUE(black.WaitFor(Action::Rooms, {{"action", "add"}, {"id", id}}));
  black.Send(Action::JoinRoom, {{"id", id}});
  EXPECT_TRUE(black.WaitFor(Action::JoinRoom, {{"id", id}}));
  white.Send(Action::Ready, {{"value", "yes"}});
  black.Send(Action::Ready, {{"value", "yes"}});
  EXPECT_TRUE(white.WaitFor(Action::StartGame));
  EXPECT_TRUE(black.WaitFor(Action::StartGame));
  return id;
}

// How many times `text` is in `list`.
std::size_t Count(const std::string& list, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = list.find(text); at != std::string::npos; at = list.find(text, at + 1)) ++count;
  return count;
}

TEST_F(ClusterTest, PlayersOnTwoNodesPlayAWholeGameInTheRoomOfOne) {
  TestServer one(database_, NodeSettings(bus_port_));
  TestServer two(database_, NodeSettings(bus_port_));
  auto ann = RatedPlayer(one.Port(), "ann");
  auto bob = RatedPlayer(two.Port(), "bob");
  auto carl = RatedPlayer(two.Port(), "carl");
  ASSERT_TRUE(bob->WaitFor(Action::Users, {{"action", "add"}, {"user", "ann"}}));

  // Ann's room lives on node one; bob of node two joins and plays there.
  ann->Send(Action::CreateRoom, {{"rules", RulesText([](auto& rules) { rules.roundTimeLimit = 60; })}});
  const auto room = ann->WaitFor(Action::JoinRoom);
  ASSERT_TRUE(room);
  ASSERT_TRUE(bob->WaitFor(Action::Rooms, {{"action", "add"}, {"id", room->at("id")}}));
  bob->Send(Action::JoinRoom, {{"id", room->at("id")}});
  ASSERT_TRUE(bob->WaitFor(Action::JoinRoom, {{"id", room->at("id")}}));
  EXPECT_TRUE(bob->WaitFor(Action::Ready, {{"user", "bob"}, {"value", "no"}}));
  ann->Send(Action::Ready, {{"value", "yes"}});
  bob->Send(Action::Ready, {{"value", "yes"}});
  ASSERT_TRUE(ann->WaitFor(Action::StartGame));
  ASSERT_TRUE(bob->WaitFor(Action::StartGame));
  EXPECT_TRUE(carl->WaitFor(Action::Users, {{"user", "bob"}, {"status", "playing"}}));
  EXPECT_TRUE(carl->WaitFor(Action::Rooms, {{"id", room->at("id")}, {"white", "ann"}, {"black", "bob"}}));

  // The room's node checks the remote player's moves, score and clock.
  bob->Send(Action::RoundTimeOut, {});
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "310"}}));
  bob->Send(Action::Chat, {{"message", "good luck"}});
  EXPECT_TRUE(ann->WaitFor(Action::Chat, {{"message", "good luck"}, {"from", "bob"}}));
  for (int turn = 0; turn < 3; ++turn) {
    Move(*ann, *bob, 0, "0");
    Move(*bob, *ann, 1, "1");
  }
  Move(*ann, *bob, 0, "0");  // four in column 0: white wins the round
  ann->Send(Action::Score, {{"whites", "1"}, {"blacks", "0"}});
  bob->Send(Action::Score, {{"whites", "0"}, {"blacks", "1"}});
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "309"}}));
  // Bob leaves between rounds: the game ends as the score stands.
  bob->Send(Action::LeaveGame, {});
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveRoom));
  EXPECT_TRUE(carl->WaitFor(Action::Users, {{"user", "bob"}, {"status", "chatting"}}));
  // Each player's node hears its new rating; the game is stored once.
  const auto rated = [](TestClient& client, const std::string& user) {
    for (int tries = 0; tries < 20; ++tries) {
      const auto set = client.WaitFor(Action::Users, {{"user", user}}, 500ms);
      if (set && set->contains("rating") && set->at("rating") != "1500") return set;
    }
    return std::optional<ActionArgs>{};
  };
  const auto winner = rated(*ann, "ann");
  ASSERT_TRUE(winner);
  EXPECT_GT(std::stoi(winner->at("rating")), 1500);
  const auto loser = rated(*bob, "bob");
  ASSERT_TRUE(loser);
  EXPECT_LT(std::stoi(loser->at("rating")), 1500);
  bob->Send(Action::Games, {{"user", "bob"}});
  const auto games = bob->WaitFor(Action::Games);
  ASSERT_TRUE(games);
  EXPECT_EQ(Count(games->at("games"), ":Classic:ann:bob:white:"), 1u) << games->at("games");

  // A move out of turn from the remote player ends the next game there.
  const std::string again = StartGameAcross(*ann, *bob);
  bob->Send(Action::DropCounter, {{"type", "1"}, {"column", "3"}});
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "305"}}));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveRoom));
  EXPECT_TRUE(carl->WaitFor(Action::Rooms, {{"action", "remove"}, {"id", again}}));
}

TEST_F(ClusterTest, ANodeKilledEndsTheGamesAcrossIt) {
  TestServer one(database_, NodeSettings(bus_port_));
  auto killed = std::make_unique<NodeProcess>(database_, bus_port_);
  const auto port = killed->Listening();
  ASSERT_TRUE(port) << killed->Output();
  auto ann = RatedPlayer(one.Port(), "ann");
  auto bob = RatedPlayer(one.Port(), "bob");
  auto dora = RatedPlayer(*port, "dora");
  auto carl = RatedPlayer(*port, "carl");
  ASSERT_TRUE(ann->WaitFor(Action::Users, {{"action", "add"}, {"user", "carl"}}));
  // Bob plays in dora's room on the node to be killed; carl of that node
  // plays in ann's room here.
  StartGameAcross(*dora, *bob);
  Move(*dora, *bob, 3, "0");
  StartGameAcross(*ann, *carl);
  Move(*ann, *carl, 2, "0");

  killed.reset();  // SIGKILL
  const auto error = bob->WaitFor(Action::Error, {{"errno", "330"}}, 10s);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->at("msg"), "The server of your room stopped; the room and its game are gone.");
  EXPECT_TRUE(bob->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveRoom));
  // Carl's seat here goes as a lost connection.
  EXPECT_TRUE(ann->WaitFor(Action::Users, {{"user", "bob"}, {"status", "chatting"}}));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveRoom));
  // Both play on here.
  StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
}

// The test's own PostgreSQL stopped and started under two nodes: logins fail
// with a clear error meanwhile while a game across the nodes goes on; then
// they work again, every account kept, and the game's end is stored.
TEST_F(ClusterTest, APostgresRestartUnderTheNodes) {
  PostgresCluster postgres;
  const std::string database = NewPostgresDatabase(postgres.Url());
  TestServer one(database, NodeSettings(bus_port_));
  TestServer two(database, NodeSettings(bus_port_));
  auto ann = RatedPlayer(one.Port(), "ann");
  auto bob = RatedPlayer(two.Port(), "bob");
  ASSERT_TRUE(bob->WaitFor(Action::Users, {{"action", "add"}, {"user", "ann"}}));
  StartGameAcross(*ann, *bob);

  postgres.Stop();
  for (const int port : {one.Port(), two.Port()}) {
    TestClient carl(port);
    EXPECT_FALSE(carl.Login("carl", "pw-carl"));
    const auto error = carl.WaitFor(Action::Error, {{"errno", "204"}}, 0ms);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->at("msg"), "The accounts database cannot be reached; please try again in a moment.");
  }
  Move(*ann, *bob, 3, "0");
  Move(*bob, *ann, 3, "1");

  postgres.Resume();
  bob->Send(Action::LeaveGame, {});
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  for (const int port : {one.Port(), two.Port()}) {
    TestClient wrong(port);
    EXPECT_FALSE(wrong.Login("ann", "not-anns")) << "ann's account and password are kept";
  }
  auto carl = RatedPlayer(two.Port(), "carl");
  carl->Send(Action::Games, {{"user", "ann"}});
  const auto games = carl->WaitFor(Action::Games);
  ASSERT_TRUE(games);
  EXPECT_EQ(Count(games->at("games"), ":Classic:ann:bob:white:"), 1u) << games->at("games");
}

TEST_F(ClusterTest, ABusUnreachableAtStartIsAClearErrorAndTheNodeStops) {
  NodeProcess node(database_, FreePort());
  EXPECT_FALSE(node.Listening());
  EXPECT_EQ(node.Wait(), 1);
  EXPECT_NE(node.Output().find("The cluster bus at redis://127.0.0.1:"), std::string::npos) << node.Output();
  EXPECT_NE(node.Output().find("cannot be reached"), std::string::npos) << node.Output();
}

}  // namespace
}  // namespace ServerTest

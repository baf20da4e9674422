// Nodes joined by a real Redis on loopback, sharing one accounts database
// (the fixture's PostgreSQL when the tests run there), with real clients:
// users and rooms seen across nodes, chat across nodes, the later login of
// a name winning, a node killed with SIGKILL vanishing, the bus going away
// and coming back.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

TEST_F(ClusterTest, ABusUnreachableAtStartIsAClearErrorAndTheNodeStops) {
  NodeProcess node(database_, FreePort());
  EXPECT_FALSE(node.Listening());
  EXPECT_EQ(node.Wait(), 1);
  EXPECT_NE(node.Output().find("The cluster bus at redis://127.0.0.1:"), std::string::npos) << node.Output();
  EXPECT_NE(node.Output().find("cannot be reached"), std::string::npos) << node.Output();
}

}  // namespace
}  // namespace ServerTest

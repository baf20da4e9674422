// The manager against our own server role on loopback (no TLS).
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Net/WebSocketSession.h"
#include "Tovrel/Platform/Socket.h"

namespace {

using namespace std::chrono_literals;

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::ClientSessionManager;
using Tovrel::Net::HandlerId;
using Tovrel::Net::Session;
using Tovrel::Net::WebSocketSession;

// The manager under test is the client; `server` is a WebSocketSession on the socket the loopback
// listener accepted, driven by hand through PumpServer. `seen` records what the client's handlers
// got and `at_server` what reached the server.
class ManagerTest : public ::testing::Test {
 protected:
  // Registers a handler that notes "<name>:<wire name>".
  HandlerId Add(const std::string& name) {
    // Entries land in `seen` in call order, so the tests can read both which handlers ran and in
    // which order.
    return manager.AddMessagesHandler([this, name](Session*, Action action, const ActionArgs&) {
      seen.push_back(name + ":" + std::string(Tovrel::Net::ToString(action)));
    });
  }
  // Connects the manager to a fresh server-side session.
  void Connect() {
    // ConnectTo can return before Accept because the system completes connections waiting in the
    // listener's queue; the socket is picked up only afterwards.
    ASSERT_TRUE(manager.ConnectTo("127.0.0.1", listener.Port(), false));
    const int socket = listener.Accept();
    ASSERT_GE(socket, 0);
    // PumpServer polls this session in a loop, so its reads must not block when nothing has
    // arrived.
    ASSERT_TRUE(Tovrel::Platform::SetNonBlocking(socket, true));
    server = std::make_unique<WebSocketSession>(
        [this](Session*, Action action, const ActionArgs&) {
          at_server.push_back(std::string(Tovrel::Net::ToString(action)));
        },
        socket, "127.0.0.1");
  }
  // Flushes pending output, then reads at most one packet and dispatches it; an empty string means
  // no whole packet was there.
  void PumpServer() {
    server->TrySendData();
    const std::string packet = server->ReceivePacket();
    if (!packet.empty()) server->NotifyPacketReceived(packet);
  }
  // Each round turns both ends, since the handshake and every message need steps from both sides.
  bool Pump(const std::function<bool()>& done) {
    return NetTest::PumpUntil(done, [&] {
      manager.Poll();
      PumpServer();
    });
  }

  // Declared first, so it is destroyed last and still records what the manager and server log
  // while they are torn down.
  NetTest::LogCapture log;
  NetTest::Listener listener;
  ClientSessionManager manager;
  std::unique_ptr<WebSocketSession> server;
  std::vector<std::string> seen;
  std::vector<std::string> at_server;
};

TEST_F(ManagerTest, HandlersGetEachActionInRegistrationOrderOnePacketPerPoll) {
  Add("A");
  const HandlerId b = Add("B");
  Add("C");
  // NoHandler names no registered handler, so removal fails and only a log line results.
  manager.RemoveMessagesHandler(manager.NoHandler());
  EXPECT_TRUE(log.Contains("Failed to remove the message handler"));
  Connect();
  manager.Send(Action::Ready, {{"value", "yes"}});  // waits for the handshake
  ASSERT_TRUE(Pump([&] { return !at_server.empty(); }));
  EXPECT_EQ(at_server, std::vector<std::string>{"ready"});

  // Two packets in one frame: the second one waits for the next poll.
  server->SendPacket(std::string("{\"chat\":{\"message\":\"1\"}}\0{\"startGame\":{}}", 41));
  ASSERT_TRUE(NetTest::PumpUntil([&] { return !seen.empty(); }, [&] { manager.Poll(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"A:chat", "B:chat", "C:chat"}));
  // B goes between the two packets, so "startGame" reaches only A and C: 3 + 2 = 5 entries.
  manager.RemoveMessagesHandler(b);
  manager.Poll();
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], "A:startGame");
  EXPECT_EQ(seen[4], "C:startGame");
}

TEST_F(ManagerTest, SendWithoutAnOpenSessionIsDropped) {
  Add("A");
  // A manager that never connected counts as closed, so the Send below has no session to go to.
  EXPECT_TRUE(manager.IsClosed());
  manager.Send(Action::Chat, {{"message", "nobody"}});
  manager.Poll();
  manager.Close();
  EXPECT_TRUE(seen.empty());

  Connect();
  server.reset();  // the server goes away
  // The manager learns that the peer is gone only while polling.
  ASSERT_TRUE(NetTest::PumpUntil([&] { return manager.IsClosed(); }, [&] { manager.Poll(); }));
  manager.Send(Action::Chat, {{"message", "too late"}});
  manager.Close();
  EXPECT_TRUE(seen.empty());  // a dropped connection goes silently
}

TEST_F(ManagerTest, CloseTwiceGivesOneLogoutAndEndsTheConnection) {
  Add("A");
  Add("B");
  Connect();
  // The first Close dispatches a local logout to each handler; the second finds the manager closed
  // and adds nothing, hence exactly two entries.
  manager.Close();
  manager.Close();
  EXPECT_EQ(seen, (std::vector<std::string>{"A:logout", "B:logout"}));
  EXPECT_TRUE(manager.IsClosed());
  // The server side sees the close only through its own pumping.
  ASSERT_TRUE(NetTest::PumpUntil([&] { return server->IsClosed(); }, [&] { PumpServer(); }));
}

TEST_F(ManagerTest, ReconnectingLogsOutFirstEvenWhenTheNewAttemptFails) {
  Add("A");
  Connect();
  int closed_port;
  {
    // The listener closes at the end of this block, so its port is left with nothing listening and
    // the connection is refused.
    NetTest::Listener gone;
    closed_port = gone.Port();
  }
  // Connecting anew first logs out of the open session, so A sees a logout even though the new
  // attempt fails.
  EXPECT_FALSE(manager.ConnectTo("127.0.0.1", closed_port, false));
  EXPECT_EQ(seen, std::vector<std::string>{"A:logout"});
  EXPECT_TRUE(log.Contains("Connection Failed: "));
  EXPECT_TRUE(manager.IsClosed());

  // An empty host fails to resolve, and 70000 does not fit a 16-bit port; the manager is already
  // closed, so neither adds a logout.
  EXPECT_FALSE(manager.ConnectTo("", 443, false));
  EXPECT_TRUE(log.Contains("Failed to resolve host: "));
  EXPECT_FALSE(manager.ConnectTo("127.0.0.1", 70000, false));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ManagerTest, HandlerMayCloseTheManagerWhileAPacketIsDispatched) {
  manager.AddMessagesHandler([&](Session*, Action action, const ActionArgs&) {
    seen.push_back(std::string(Tovrel::Net::ToString(action)));
    // Close runs inside the dispatch of "message" and dispatches its logout at once, giving the
    // order message, logout.
    if (action == Action::Message) manager.Close();
  });
  Connect();
  server->Send(Action::Message, {{"message", "server going down"}});
  ASSERT_TRUE(Pump([&] { return manager.IsClosed(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"message", "logout"}));
}

TEST_F(ManagerTest, NothingOfAPacketIsDispatchedOnceAHandlerEndedItsSession) {
  NetTest::Listener elsewhere;
  struct Case {
    const char* name;
    std::function<void(Session*)> react;
    std::vector<std::string> seen;
  };
  // A is the handler that reacts and B is added after it. "manager closes": A sees the packet's
  // logout, then Close sends a local logout to A and B. "session closes": only A's first logout.
  // "manager reconnects": ConnectTo logs out to A and B before connecting elsewhere. In no case
  // does "startGame" or B's copy of the packet's logout arrive.
  const Case cases[] = {
      {"manager closes", [&](Session*) { manager.Close(); }, {"A:logout", "A:logout", "B:logout"}},
      {"session closes", [&](Session* from) { from->Close(); }, {"A:logout"}},
      {"manager reconnects",
       [&](Session*) { EXPECT_TRUE(manager.ConnectTo("127.0.0.1", elsewhere.Port(), false)); },
       {"A:logout", "A:logout", "B:logout"}},
  };
  std::function<void(Session*)> reaction;
  manager.AddMessagesHandler([&](Session* from, Action action, const ActionArgs&) {
    seen.push_back("A:" + std::string(Tovrel::Net::ToString(action)));
    // The reaction is cleared before it is called, because Close dispatches logout to A again and
    // would otherwise run the reaction a second time from inside itself.
    if (action == Action::Logout && reaction) std::exchange(reaction, nullptr)(from);
  });
  Add("B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    seen.clear();
    reaction = c.react;
    server->SendPacket(R"({"logout":{},"startGame":{}})");
    ASSERT_TRUE(Pump([&] { return !seen.empty(); }));
    // Extra polls give the rest of the packet, "startGame", every chance to be dispatched in
    // error.
    for (int i = 0; i < 10; ++i) manager.Poll();
    EXPECT_EQ(seen, c.seen);
  }
  EXPECT_FALSE(manager.IsClosed());  // the reconnection stands
  // The reconnection from the last case waits in the queue of `elsewhere`, so it can be accepted.
  EXPECT_GE(elsewhere.Accept(), 0);
}

struct SilenceCase {
  bool tls;
  const char* failure;
};

class SilentPeerTest : public ::testing::TestWithParam<SilenceCase> {};

// TCP: the peer's accept queue is full, so the connection never comes up.
// TLS: the connection is accepted and nothing is ever answered. Should the
// wait not be bounded, the peer goes away after a while.
TEST_P(SilentPeerTest, ConnectingGivesUpAtTheTimeLimit) {
  NetTest::LogCapture log;
  NetTest::FullListener full;
  NetTest::Listener mute;
  // Without TLS, the full listener leaves the TCP connect hanging. With TLS, the plain listener's
  // queue completes TCP, but nothing ever answers the TLS handshake.
  const int port = GetParam().tls ? mute.Port() : full.Port();
  NetTest::Later give_up(5s, [&] {
    full.Close();
    mute.Close();
  });
  ClientSessionManager manager;
  manager.SetConnectTimeout(300ms);
  const auto start = NetTest::Clock::now();
  EXPECT_FALSE(manager.ConnectTo("127.0.0.1", port, GetParam().tls));
  const auto waited = NetTest::Clock::now() - start;
  // At least the 300 ms limit and well under the 5 s give-up, so a pass shows that the timeout
  // ended the wait, not the listeners closing.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
  EXPECT_TRUE(manager.IsClosed());
  EXPECT_TRUE(log.Contains(GetParam().failure));
}

INSTANTIATE_TEST_SUITE_P(TcpAndTls, SilentPeerTest,
                         ::testing::Values(SilenceCase{false, "Connection Failed: Connection timed out"},
                                           SilenceCase{true, "SSL_connect to 127.0.0.1 failed: Connection timed out"}));

// Signals that interrupt the wait for the connection do not end it: the
// attempt below connects on its first SYN retry while signals keep coming.
TEST_F(ManagerTest, ConnectingSurvivesSignals) {
  struct sigaction quiet {};
  quiet.sa_handler = [](int) {};  // no SA_RESTART: interrupted calls fail with EINTR
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);
  NetTest::FullListener full;
  // Draining after 300 ms lets the attempt connect on its next SYN retry, about a second in, well
  // within the 5 s limit set below.
  NetTest::Later drain(300ms, [&] { full.Drain(); });
  std::atomic<bool> done{false};
  const pthread_t target = ::pthread_self();
  // Sends SIGUSR1 to the test thread every 2 ms until ConnectTo returns, so any wait inside it is
  // interrupted many times.
  std::thread pester([&] {
    while (!done) {
      ::pthread_kill(target, SIGUSR1);
      std::this_thread::sleep_for(2ms);
    }
  });
  manager.SetConnectTimeout(5s);
  const bool connected = manager.ConnectTo("127.0.0.1", full.Port(), false);
  done = true;
  pester.join();
  ::sigaction(SIGUSR1, &before, nullptr);
  EXPECT_TRUE(connected);
  EXPECT_FALSE(log.Contains("Connection Failed"));
}

}  // namespace

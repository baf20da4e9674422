// Our WebSocket client and server roles against an independent
// implementation of the protocol (python3-websockets).
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <string>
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
using Tovrel::Net::Session;
using Tovrel::Net::WebSocketSession;

// One dispatched action with its arguments, as the manager's handler received it.
struct Received {
  Action action;
  ActionArgs args;
};

// The handler is registered in the constructor, before any connection, so every arrival is
// recorded in order. Start launches the Python peer, reads its "PORT <n>" line, trusts the test CA
// and connects over TLS.
class InteropTest : public ::testing::Test {
 protected:
  InteropTest() {
    manager.AddMessagesHandler([this](Session*, Action action, const ActionArgs& args) {
      received.push_back({action, args});
    });
  }
  void Start(std::vector<std::string> extra_args = {}) {
    std::vector<std::string> args = {NetTest::PeerScript(), "--cert", NetTest::Certificates::Get().File("good.pem"),
                                     "--key", NetTest::Certificates::Get().File("good.key")};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    peer = std::make_unique<NetTest::ChildProcess>(NetTest::Python(), args);
    const auto line = peer->ReadLine(20s);
    // rfind at position 0 is a prefix test; substr(5) then drops "PORT " to leave the number.
    ASSERT_TRUE(line && line->rfind("PORT ", 0) == 0);
    // Set before ConnectTo, so the peer's certificate can be checked against the test CA while
    // connecting.
    manager.SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
    ASSERT_TRUE(manager.ConnectTo("localhost", std::stoi(line->substr(5)), true));
  }
  // Polls until `count` actions arrived (or the connection is gone).
  bool AwaitReceived(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    return NetTest::PumpUntil([&] { return received.size() >= count || manager.IsClosed(); }, [&] { manager.Poll(); },
                              timeout) &&
           received.size() >= count;
  }
  // at() throws on a missing index or key, so a short or malformed reply fails the test.
  std::string Message(std::size_t i) const { return received.at(i).args.at("message"); }

  NetTest::LogCapture log;
  std::unique_ptr<NetTest::ChildProcess> peer;
  ClientSessionManager manager;
  std::vector<Received> received;
};

TEST_F(InteropTest, ChatEchoesWithEveryLengthForm) {
  Start();
  // The sizes cover each WebSocket payload length form: 10 and 100 fit the 7-bit field, 1000 and
  // 65000 need the 16-bit extended length, and 100000 and 600000 need the 64-bit one.
  const std::vector<std::size_t> sizes = {10, 100, 1000, 65000, 100000, 600000};
  for (std::size_t size : sizes) manager.Send(Action::Chat, {{"message", std::string(size, 'e')}});
  ASSERT_TRUE(AwaitReceived(sizes.size()));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(received[i].action, Action::Chat);
    EXPECT_EQ(Message(i), std::string(sizes[i], 'e'));
    EXPECT_EQ(received[i].args.at("from"), "peer");
  }
  manager.Close();
  EXPECT_EQ(peer->Wait(10s), 0);
}

TEST_F(InteropTest, TwoPacketsInOneFrameSplitPacketAndPing) {
  Start();
  // Each value names a scenario for the peer. Four replies are expected: "one" and "two" from a
  // single frame, a 300-byte split packet delivered whole, and "after-ping" following a ping.
  manager.Send(Action::Ready, {{"value", "two-in-one"}});
  manager.Send(Action::Ready, {{"value", "split"}});
  manager.Send(Action::Ready, {{"value", "ping"}});
  ASSERT_TRUE(AwaitReceived(4));
  EXPECT_EQ(Message(0), "one");
  EXPECT_EQ(Message(1), "two");
  EXPECT_EQ(Message(2), "split-" + std::string(300, 'x'));
  EXPECT_EQ(Message(3), "after-ping");
  // A ping in the stream must not end the session.
  EXPECT_FALSE(manager.IsClosed());
  manager.Close();
  EXPECT_EQ(peer->Wait(10s), 0);
}

TEST_F(InteropTest, CloseFrameClosesAfterTheLastPacket) {
  Start();
  manager.Send(Action::Ready, {{"value", "close"}});
  ASSERT_TRUE(AwaitReceived(1));
  EXPECT_EQ(Message(0), "bye");
  // The peer's close frame ends the session after "bye" was dispatched.
  EXPECT_TRUE(NetTest::PumpUntil([&] { return manager.IsClosed(); }, [&] { manager.Poll(); }));
  EXPECT_EQ(peer->Wait(10s), 0);
  EXPECT_EQ(received.size(), 1u);  // no local "logout" for a connection the peer ended
}

TEST_F(InteropTest, PeerCuttingMidFrameLeavesAClosedSession) {
  // With a reset, even the packet sent before the cut may be lost, so only an upper bound holds
  // for both; the exact check is made for the clean close.
  for (const char* how : {"midframe-close", "midframe-reset"}) {
    SCOPED_TRACE(how);
    received.clear();
    Start();
    manager.Send(Action::Ready, {{"value", how}});
    EXPECT_TRUE(NetTest::PumpUntil([&] { return manager.IsClosed(); }, [&] { manager.Poll(); }));
    ASSERT_LE(received.size(), 1u);
    if (std::string(how) == "midframe-close") {
      ASSERT_EQ(received.size(), 1u);  // what arrived whole before the cut
      EXPECT_EQ(Message(0), "before-cut");
    }
    // Sending on the ended session must be dropped without disturbing the test.
    manager.Send(Action::Chat, {{"message", "dropped"}});
    EXPECT_EQ(peer->Wait(10s), 0);
  }
}

TEST_F(InteropTest, SlowReaderReceivesEveryByteInOrder) {
  // The peer reads slowly through a 4096-byte receive buffer, so the manager must keep and resume
  // about 4.8 MB of queued output (120 × 40000 bytes plus 7140, plus prefixes).
  Start({"--slow", "--rcvbuf", "4096"});
  std::string all_lines;
  const int count = 120;
  for (int i = 0; i < count; ++i) {
    // Each message differs in length and its letter cycles through a to z, so a lost, repeated or
    // reordered piece changes the hash.
    const std::string text = std::to_string(i) + ":" + std::string(40000 + i, 'a' + i % 26);
    manager.Send(Action::Chat, {{"message", text}});
    all_lines += text + "\n";
  }
  manager.Send(Action::Ready, {{"value", "report"}});
  // The report expected from the peer is "<count> <SHA-256 hex>" of all messages, each followed by
  // a newline.
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int hash_size = 0;
  ASSERT_EQ(EVP_Digest(all_lines.data(), all_lines.size(), hash, &hash_size, EVP_sha256(), nullptr), 1);
  std::string hex;
  for (unsigned int i = 0; i < hash_size; ++i) {
    const unsigned char byte = hash[i];
    char two[3];
    // Two lowercase hex digits per byte: 32 bytes of SHA-256 give 64 characters.
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  // Given a long limit because the slow reader takes time to drain everything.
  ASSERT_TRUE(AwaitReceived(1, 60s));
  EXPECT_EQ(Message(0), std::to_string(count) + " " + hex);
  manager.Close();
  EXPECT_EQ(peer->Wait(10s), 0);
}

// Roles are reversed here: the library is the client and our WebSocketSession the server, pumped
// by hand. The client is expected to send three chats, get each echoed with from=server, print OK
// and exit with 0.
TEST(InteropServerTest, OurServerRoleAnswersTheLibrarysClient) {
  NetTest::Listener listener;
  NetTest::ChildProcess client(NetTest::Python(),
                               {NetTest::PeerScript(), "--client", std::to_string(listener.Port()), "--timeout", "20"});
  const int socket = listener.Accept(20s);
  ASSERT_GE(socket, 0);
  ASSERT_TRUE(Tovrel::Platform::SetNonBlocking(socket, true));
  int answered = 0;
  WebSocketSession server(
      [&](Session* from, Action action, const ActionArgs& args) {
        // An ASSERT inside this void lambda returns only from the lambda; the test is marked
        // failed and the pumping goes on.
        ASSERT_EQ(action, Action::Chat);
        from->Send(Action::Chat, {{"message", args.at("message")}, {"from", "server"}});
        ++answered;
      },
      socket, "127.0.0.1");
  EXPECT_TRUE(NetTest::PumpUntil([&] { return server.IsClosed(); },
                                 [&] {
                                   server.TrySendData();
                                   const std::string packet = server.ReceivePacket();
                                   if (!packet.empty()) server.NotifyPacketReceived(packet);
                                 },
                                 20s));
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(client.ReadLine(10s), "OK");
  EXPECT_EQ(client.Wait(10s), 0);
}

}  // namespace

// The NUL-framed session over a real socket pair.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/SocketSession.h"

namespace {

using namespace std::chrono_literals;

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;
using Tovrel::Net::SocketSession;

class SocketSessionTest : public ::testing::Test {
 protected:
  // The session takes pair.ours, and `peer` is the test's own end.
  SocketSessionTest() {
    auto pair = NetTest::MakeSocketPair(true);
    peer = pair.theirs;
    session = std::make_unique<SocketSession>(
        [this](Session*, Action action, const ActionArgs&) { actions.push_back(action); }, pair.ours, "127.0.0.1");
  }
  // A test that closes the peer itself sets it to -1, so it is not closed a second time here.
  ~SocketSessionTest() override {
    if (peer >= 0) ::close(peer);
  }
  // Waits (bounded) for the next packet.
  std::string Next() {
    // Returns empty if the session closed first or 5 s passed with no whole packet.
    std::string packet;
    NetTest::PumpUntil([&] { return !packet.empty() || session->IsClosed(); },
                       [&] { packet = session->ReceivePacket(); }, 5s);
    return packet;
  }

  NetTest::LogCapture log;
  int peer = -1;
  std::vector<Action> actions;
  std::unique_ptr<SocketSession> session;
};

TEST_F(SocketSessionTest, TwoPacketsInOneReadComeOutOneByOne) {
  // Two 8-byte packets, each followed by a NUL, arrive in one write. The second comes out on the
  // next call and the third call finds nothing.
  NetTest::WriteAll(peer, std::string("{\"a\":{}}\0{\"b\":{}}\0", 18));
  EXPECT_EQ(Next(), "{\"a\":{}}");
  EXPECT_EQ(session->ReceivePacket(), "{\"b\":{}}");
  EXPECT_EQ(session->ReceivePacket(), "");
}

// Until the NUL arrives, each call returns nothing while the bytes pile up across reads.
TEST_F(SocketSessionTest, SplitPacketComesOutWhenItsNulArrives) {
  NetTest::WriteAll(peer, "{\"chat\":{\"mess");
  EXPECT_EQ(session->ReceivePacket(), "");
  NetTest::WriteAll(peer, "age\":\"hi\"}}");
  EXPECT_EQ(session->ReceivePacket(), "");
  NetTest::WriteAll(peer, std::string("\0", 1));
  EXPECT_EQ(Next(), "{\"chat\":{\"message\":\"hi\"}}");
}

TEST_F(SocketSessionTest, EmptyPacketIsSkipped) {
  // The leading NUL ends an empty packet. That call yields nothing, and "x" comes out on the next
  // call.
  NetTest::WriteAll(peer, std::string("\0x\0", 3));
  EXPECT_EQ(session->ReceivePacket(), "");
  EXPECT_EQ(session->ReceivePacket(), "x");
}

TEST_F(SocketSessionTest, SendPacketAddsOneNul) {
  session->SendPacket("hello");
  // Send encodes the action and ends it with one NUL as well: 16 bytes of JSON plus the NUL makes
  // 17.
  EXPECT_EQ(NetTest::ReadAvailable(peer), std::string("hello\0", 6));
  session->Send(Action::LeaveRoom, {});
  EXPECT_EQ(NetTest::ReadAvailable(peer), std::string("{\"leaveRoom\":{}}\0", 17));
}

TEST_F(SocketSessionTest, PartialWritesLeaveInOrderThroughLaterAttempts) {
  // With 4096-byte buffers on both ends, the 220590 bytes below (200 packets, their digits and
  // NULs) cannot all be written at once, so output stays pending.
  const int small = 4096;
  ::setsockopt(session->GetSocket(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    // Each packet has its own letter and length, so any loss or reordering shows up in the final
    // comparison.
    const std::string packet = std::to_string(i) + std::string(1000 + i, 'a' + i % 26);
    session->SendPacket(packet);
    expected += packet;
    expected += '\0';
  }
  EXPECT_GT(session->PendingOutputSize(), 0u);
  std::string received;
  EXPECT_TRUE(NetTest::PumpUntil([&] { return received.size() >= expected.size(); },
                                 [&] {
                                   received += NetTest::ReadAvailable(peer);
                                   // Each turn the peer drains what arrived and TrySendData pushes
                                   // more of the pending output.
                                   session->TrySendData();
                                 }));
  EXPECT_EQ(received, expected);
  EXPECT_EQ(session->PendingOutputSize(), 0u);
  EXPECT_FALSE(session->IsClosed());
}

TEST_F(SocketSessionTest, PacketsBeforeThePeerClosedAreStillDelivered) {
  // The complete packets still come out after the peer's close. The session is seen as closed once
  // only the unfinished "thr" remains.
  NetTest::WriteAll(peer, std::string("one\0two\0thr", 11));
  ::close(peer);
  peer = -1;
  EXPECT_EQ(Next(), "one");
  EXPECT_FALSE(session->IsClosed());
  EXPECT_EQ(session->ReceivePacket(), "two");
  EXPECT_TRUE(session->IsClosed());  // the unfinished third one is dropped
  EXPECT_EQ(session->ReceivePacket(), "");
  // On a closed session, SendPacket and Close are expected to leave it closed without further
  // effect.
  session->SendPacket("ignored");
  session->Close();
  EXPECT_TRUE(session->IsClosed());
}

TEST_F(SocketSessionTest, CloseDropsWhatWasReceivedAndIsFinal) {
  NetTest::WriteAll(peer, std::string("one\0two\0", 8));
  EXPECT_EQ(Next(), "one");
  session->Close();
  // A repeated Close is allowed.
  session->Close();
  EXPECT_TRUE(session->IsClosed());
  EXPECT_EQ(session->ReceivePacket(), "");
  char byte;
  // recv returning 0 means the peer reads the end of the stream.
  EXPECT_EQ(::recv(peer, &byte, 1, 0), 0);  // the peer sees the end of the stream
}

TEST_F(SocketSessionTest, InvalidJsonIsAnsweredOnTheWireAndCloses) {
  // An unfinished object ended by a NUL is a whole packet but invalid JSON. The 25-byte error
  // answer plus its NUL reaches the peer before the close.
  NetTest::WriteAll(peer, std::string("{\"chat\":\0", 9));
  const std::string packet = Next();
  session->NotifyPacketReceived(packet);
  EXPECT_TRUE(session->IsClosed());
  EXPECT_EQ(NetTest::ReadAvailable(peer), std::string("{\"error\":{\"errno\":\"100\"}}\0", 26));
  EXPECT_TRUE(actions.empty());
}

TEST_F(SocketSessionTest, OverlongPacketClosesTheSession) {
  // The flood never contains a NUL. Writes go on until the buffer is full, then the session reads,
  // until the growing packet passes the bound and the session closes.
  const std::string flood(256 * 1024, 'f');
  bool closed = NetTest::PumpUntil([&] { return session->IsClosed(); },
                                   [&] {
                                     if (::send(peer, flood.data(), flood.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
                                       session->ReceivePacket();
                                     }
                                   });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(log.Contains("packet longer than 1048576 bytes (disconnecting)"));
}

TEST_F(SocketSessionTest, WriteToAVanishedPeerClosesWithAnError) {
  ::close(peer);
  peer = -1;
  // With the peer gone, the write fails, which closes the session and logs the failure.
  session->SendPacket("into the void");
  EXPECT_TRUE(session->IsClosed());
  EXPECT_TRUE(log.Contains("Failed to write to socket: "));
}

}  // namespace

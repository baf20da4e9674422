// The NUL-framed session over a real Winsock connection on 127.0.0.1: what
// the Linux suites check over socket pairs, for the Windows socket layer.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Tovrel/Net/SocketSession.h"
#include "Tovrel/Platform/Socket.h"

namespace {

using namespace std::chrono_literals;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;
using Tovrel::Net::SocketSession;
namespace Platform = Tovrel::Platform;

// A session connected to a peer socket that the test drives by hand.
class WindowsLoopbackTest : public ::testing::Test {
 protected:
  WindowsLoopbackTest() {
    Platform::InitSockets();
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const Platform::SocketHandle ours = Platform::CreateTcpSocket();
    EXPECT_TRUE(Platform::ConnectSocket(ours, 0x7F000001, ntohs(address.sin_port), 5s)) << Platform::SocketErrorText();
    EXPECT_TRUE(Platform::SetNonBlocking(ours, true));
    peer_ = accept(listener, nullptr, nullptr);
    closesocket(listener);
    session_ = std::make_unique<SocketSession>(
        [this](Session*, Action action, const ActionArgs&) { actions_.push_back(action); }, ours, "127.0.0.1");
  }
  // Tests that close the peer set it to INVALID_SOCKET, so it is only closed here when still open.
  ~WindowsLoopbackTest() override {
    if (peer_ != INVALID_SOCKET) closesocket(peer_);
  }

  void PeerSends(const std::string& bytes) {
    // Fails unless a single send writes every byte.
    ASSERT_EQ(send(peer_, bytes.data(), static_cast<int>(bytes.size()), 0), static_cast<int>(bytes.size()));
  }
  // What the peer receives within a second, up to `size` bytes.
  std::string PeerReceives(std::size_t size) {
    // Reads until `size` bytes have arrived or a second has passed. It stops early when recv
    // returns 0 or an error, returning whatever it has so far.
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (received.size() < size && std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      const int count = recv(peer_, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      received.append(buffer, static_cast<std::size_t>(count));
    }
    return received;
  }
  // The next packet, waiting at most five seconds.
  std::string Next() {
    // Polls ReceivePacket every millisecond. It returns an empty string if the session closed or
    // five seconds passed.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      std::string packet = session_->ReceivePacket();
      if (!packet.empty() || session_->IsClosed() || std::chrono::steady_clock::now() > deadline) return packet;
      std::this_thread::sleep_for(1ms);
    }
  }

  SOCKET peer_ = INVALID_SOCKET;
  std::vector<Action> actions_;
  std::unique_ptr<SocketSession> session_;
};

TEST_F(WindowsLoopbackTest, TwoPacketsInOneWriteComeOutOneByOne) {
  // 18 bytes: two 8-character packets, each followed by its NUL. The explicit length keeps the
  // embedded NULs.
  PeerSends(std::string("{\"a\":{}}\0{\"b\":{}}\0", 18));
  EXPECT_EQ(Next(), "{\"a\":{}}");
  EXPECT_EQ(session_->ReceivePacket(), "{\"b\":{}}");
  EXPECT_EQ(session_->ReceivePacket(), "");
  EXPECT_FALSE(session_->IsClosed());
}

TEST_F(WindowsLoopbackTest, SplitPacketComesOutWhenItsNulArrives) {
  // No NUL yet, so nothing can come out.
  PeerSends("{\"chat\":{\"mess");
  EXPECT_EQ(session_->ReceivePacket(), "");
  // 11 characters plus the NUL that completes the packet.
  PeerSends(std::string("age\":\"hi\"}}\0", 12));
  EXPECT_EQ(Next(), "{\"chat\":{\"message\":\"hi\"}}");
}

TEST_F(WindowsLoopbackTest, SentPacketReachesThePeerWithItsNul) {
  session_->SendPacket("{\"ping\":{}}");
  // 11 characters plus NUL. A pending size of 0 shows the whole packet was written at once.
  EXPECT_EQ(PeerReceives(12), std::string("{\"ping\":{}}\0", 12));
  EXPECT_EQ(session_->PendingOutputSize(), 0u);
}

TEST_F(WindowsLoopbackTest, PacketsBeforeThePeerClosedAreStillDelivered) {
  // Bytes that arrived before the peer closed are delivered first. The following Next returns
  // empty because the session has closed.
  PeerSends(std::string("{\"last\":{}}\0", 12));
  closesocket(peer_);
  peer_ = INVALID_SOCKET;
  EXPECT_EQ(Next(), "{\"last\":{}}");
  EXPECT_EQ(Next(), "");
  EXPECT_TRUE(session_->IsClosed());
}

}  // namespace

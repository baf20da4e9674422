// The bounds on what a peer can make a session hold, the packet size and the
// WebSocket opening head, whether the bytes come in many reads or in one.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/Internal/Handshake.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/WebSocketFrames.h"
#include "Tovrel/Net/WebSocketSession.h"

namespace {

using namespace std::chrono_literals;

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;
using Tovrel::Net::SocketSession;
using Tovrel::Net::WebSocketSession;
namespace Internal = Tovrel::Net::Internal;

// Every case below is sized from kMax, so the cases stay at, just over or well over the bound
// whatever its value.
constexpr std::size_t kMax = Internal::kMaxPacketSize;
constexpr const char* kTooLong = "longer than 1048576 bytes";

// Role picks the session class and, for WebSocket, which side of the handshake the peer plays.
// Delivery picks between 64 KiB writes with a read after each, and writing until the socket is
// full before any read.
enum class Role { Plain, WebSocketServer, WebSocketClient };
enum class Delivery { ManyReads, OneBurst };

// Indexes roles by the enum's underlying value, so the array must keep the declaration order of
// Role. For example, (WebSocketClient, OneBurst) gives "WebSocketClientOneBurst".
std::string Describe(const ::testing::TestParamInfo<std::tuple<Role, Delivery>>& info) {
  const char* roles[] = {"Plain", "WebSocketServer", "WebSocketClient"};
  return std::string(roles[static_cast<int>(std::get<0>(info.param))]) +
         (std::get<1>(info.param) == Delivery::OneBurst ? "OneBurst" : "ManyReads");
}

// One session of the role under test and the peer's end of its socket.
class Link {
 public:
  // The session takes pair.ours, and the Link keeps only the peer's descriptor in peer_.
  Link(Role role, Delivery delivery) : role_(role), delivery_(delivery) {
    auto pair = NetTest::MakeSocketPair(true);
    peer_ = pair.theirs;
    // Room for the whole burst where the system allows it; elsewhere the
    // burst arrives in as few reads as the buffer permits.
    const int room = 4 << 20;
    ::setsockopt(peer_, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    // Decoded actions are dropped, because these tests only watch packet sizes, closing and the
    // log.
    const auto ignore = [](Session*, Action, const ActionArgs&) {};
    if (role == Role::Plain) {
      session_ = std::make_unique<SocketSession>(ignore, pair.ours, "127.0.0.1");
      return;
    }
    auto session = std::make_unique<WebSocketSession>(ignore, pair.ours, "127.0.0.1");
    // In client mode the session sends the opening request, so OpeningHead must read that request
    // before it can answer.
    if (role == Role::WebSocketClient) session->EnableClientMode("localhost", 1);
    session_ = std::move(session);
  }
  // Only the peer's descriptor is closed here; session_ is destroyed after this body runs.
  ~Link() { ::close(peer_); }

  // The opening head the peer sends, with `padding` bytes in a header of
  // their own.
  std::string OpeningHead(std::size_t padding) {
    // A padding of 0 adds no header line at all, so OpeningHead(0) is the plain head, while
    // OpeningHead(1000 << 10) adds one header line of over a million bytes.
    const std::string pad = padding > 0 ? "X-Padding: " + std::string(padding, 'p') + "\r\n" : "";
    // As server, the session waits for the peer's request, so the request is built without
    // touching the session and uses a fixed key.
    if (role_ == Role::WebSocketServer) {
      return "GET / HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
             pad + "\r\n";
    }
    // As client, the peer first collects the session's request up to its blank line, because the
    // 101 answer must carry the accept key derived from that request's key.
    std::string request;
    NetTest::PumpUntil([&] { return Internal::HeadLength(request).has_value(); },
                       [&] {
                         // ReceivePacket is called to give the session a turn; whatever it returns
                         // is ignored here.
                         session_->ReceivePacket();
                         request += NetTest::ReadAvailable(peer_);
                       });
    const std::string key = Internal::HeaderValue(request, "Sec-WebSocket-Key");
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           Internal::AcceptKey(key) + "\r\n" + pad + "\r\n";
  }

  // The packet stream on the wire: as it is, or after the opening head with
  // one frame per part.
  std::string Wire(const std::vector<std::string>& parts) {
    // A plain session takes the raw NUL-ended stream. WebSocket roles get the head first, then one
    // unmasked binary frame per part, so the NUL ending a packet travels inside a frame's payload.
    std::string bytes = role_ == Role::Plain ? "" : OpeningHead(0);
    for (const std::string& part : parts) bytes += role_ == Role::Plain ? part : Internal::EncodeFrame(part, nullptr);
    return bytes;
  }

  // Writes `bytes` and reads until the session closes or `wanted` packets
  // came out; returns the sizes of the packets.
  std::vector<std::size_t> Deliver(const std::string& bytes, std::size_t wanted) {
    // Only non-empty results are recorded, since an empty one means no whole packet was ready.
    std::vector<std::size_t> sizes;
    const auto read = [&] {
      const std::string packet = session_->ReceivePacket();
      if (!packet.empty()) sizes.push_back(packet.size());
    };
    // OneBurst offers the whole remainder to each send and reads only once a send would block.
    // ManyReads sends at most 64 KiB, then reads, so the session sees the stream in many small
    // reads.
    const std::size_t piece = delivery_ == Delivery::OneBurst ? bytes.size() : 64 * 1024;
    std::size_t sent = 0;
    // Sending stops as soon as the session has closed, because a refused stream need not arrive in
    // full.
    while (sent < bytes.size() && !session_->IsClosed()) {
      const ssize_t count =
          ::send(peer_, bytes.data() + sent, std::min(piece, bytes.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (count > 0) {
        sent += static_cast<std::size_t>(count);
        // After a successful burst send the loop goes straight to the next send, so reading
        // happens only when send reports EAGAIN.
        if (delivery_ == Delivery::OneBurst) continue;
      } else if (errno != EAGAIN) {
        break;
      }
      // On EAGAIN in either mode, the read drains the socket so the next send has room.
      read();
    }
    // Reads go on for up to 5 s until `wanted` packets came out or the session closed. Refused
    // cases ask for more packets than they can yield, so they wait for the close.
    NetTest::PumpUntil([&] { return session_->IsClosed() || sizes.size() >= wanted; }, read, 5s);
    return sizes;
  }

  Session& session() { return *session_; }

 private:
  Role role_;
  Delivery delivery_;
  int peer_ = -1;
  std::unique_ptr<SocketSession> session_;
};

class PacketLimitTest : public ::testing::TestWithParam<std::tuple<Role, Delivery>> {
 protected:
  Role role() const { return std::get<0>(GetParam()); }
  Link MakeLink() const { return Link(role(), std::get<1>(GetParam())); }
};

TEST_P(PacketLimitTest, PacketsUpToTheLimitPassAndLongerOnesClose) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // WebSocket roles send one frame per part
    bool refused;
  };
  // The second case's last two parts add up to kMax + 1 bytes of one packet. The third case sends
  // 614400 bytes with no NUL, then 921600 bytes ending in NUL, so one packet of 1536000 bytes,
  // though each part alone is smaller.
  const Case cases[] = {
      {"exactly the limit", {std::string(kMax, 'a') + '\0'}, false},
      {"one byte over after a short packet",
       {std::string("{}\0", 3), std::string(kMax / 2, 'b'), std::string(kMax - kMax / 2 + 1, 'b') + '\0'},
       true},
      {"an unfinished packet joined by a long one",
       {std::string(600 << 10, 'c'), std::string(900 << 10, 'd') + '\0'},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetTest::LogCapture log;
    Link link = MakeLink();
    // Asking for 2 in refused cases makes Deliver wait for the close: the second case can yield
    // only the short "{}" packet, and the third none.
    const std::vector<std::size_t> sizes = link.Deliver(link.Wire(c.parts), c.refused ? 2 : 1);
    // Whatever came out before a close must itself be within the bound.
    for (const std::size_t size : sizes) EXPECT_LE(size, kMax);
    EXPECT_EQ(link.session().IsClosed(), c.refused);
    EXPECT_EQ(log.Contains(kTooLong), c.refused);
    if (!c.refused) {
      // The packet of exactly kMax bytes comes out whole, its NUL not counted.
      EXPECT_EQ(sizes, std::vector<std::size_t>{kMax});
    }
  }
}

// Uses the same parameters as PacketLimitTest but is instantiated below for the WebSocket roles
// only.
class HeadLimitTest : public PacketLimitTest {};

TEST_P(HeadLimitTest, OverlongOpeningHeadCloses) {
  NetTest::LogCapture log;
  Link link = MakeLink();
  // The 1000 KiB header makes the head itself overlong. The frame after it would be a valid packet
  // if the head were accepted, so an empty `sizes` shows nothing past the head became a packet.
  const std::vector<std::size_t> sizes =
      link.Deliver(link.OpeningHead(1000 << 10) + Internal::EncodeFrame(std::string("{}\0", 3), nullptr), 1);
  EXPECT_TRUE(sizes.empty());
  EXPECT_TRUE(link.session().IsClosed());
  // The two sides log different lines: the server names the request's length, and the client
  // reports the answer as unexpected.
  EXPECT_TRUE(log.Contains(role() == Role::WebSocketServer ? "WebSocket: upgrade request longer than 16384 bytes"
                                                           : "WebSocket: unexpected upgrade response"));
}

// All six role and delivery pairs run the packet cases.
INSTANTIATE_TEST_SUITE_P(AllRoles, PacketLimitTest,
                         ::testing::Combine(::testing::Values(Role::Plain, Role::WebSocketServer,
                                                              Role::WebSocketClient),
                                            ::testing::Values(Delivery::ManyReads, Delivery::OneBurst)),
                         Describe);

// The opening head exists only for WebSocket roles, so four pairs run here.
INSTANTIATE_TEST_SUITE_P(WebSocketRoles, HeadLimitTest,
                         ::testing::Combine(::testing::Values(Role::WebSocketServer, Role::WebSocketClient),
                                            ::testing::Values(Delivery::ManyReads, Delivery::OneBurst)),
                         Describe);

}  // namespace

// The WebSocket session against scripted bytes and against itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/Internal/Handshake.h"
#include "Tovrel/Net/Internal/WebSocketFrames.h"
#include "Tovrel/Net/WebSocketSession.h"

namespace {

using namespace std::chrono_literals;

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;
using Tovrel::Net::WebSocketSession;
namespace Internal = Tovrel::Net::Internal;

// Appends the NUL byte that ends each packet inside a payload; Nul("a") + Nul("b") in one frame
// comes out as two packets, "a" then "b".
std::string Nul(std::string text) {
  return text + '\0';
}

// Encodes the payload with no mask, then overwrites the first header byte (FIN bit and opcode).
// The default 0x82 is a final binary frame; the tests pass 0x89 for a ping and 0x88 for a close.
std::string ServerFrame(const std::string& payload, std::uint8_t first = 0x82) {
  std::string frame = Internal::EncodeFrame(payload, nullptr);
  frame[0] = static_cast<char>(first);
  return frame;
}

// The action callback ignores everything, so these tests watch only the packets returned, the
// bytes written and whether the session is closed.
std::unique_ptr<WebSocketSession> MakeSession(int socket) {
  return std::make_unique<WebSocketSession>([](Session*, Action, const ActionArgs&) {}, socket, "127.0.0.1");
}

// Our client against a scripted server on the other end of a socket pair.
class WebSocketClientTest : public ::testing::Test {
 protected:
  // The server end stays a raw socket that the test reads and writes by hand. Client mode is
  // switched on before any traffic, so the session's first output is an upgrade request for
  // game.example:443.
  WebSocketClientTest() {
    auto pair = NetTest::MakeSocketPair(true);
    server = pair.theirs;
    client = MakeSession(pair.ours);
    client->EnableClientMode("game.example", 443);
  }
  // A test that closes the server end sets it to -1, so it is closed here only when still open.
  ~WebSocketClientTest() override {
    if (server >= 0) ::close(server);
  }

  // The client's request, read on the server's side.
  std::string Request() {
    // Each pump step calls ReceivePacket on the client and collects whatever the server end can
    // read. It stops once HeadLength finds a complete header block, so only the head's bytes have
    // been read.
    std::string request;
    NetTest::PumpUntil([&] { return Internal::HeadLength(request).has_value(); },
                       [&] {
                         client->ReceivePacket();
                         request += NetTest::ReadAvailable(server);
                       });
    return request;
  }
  // Derives Sec-WebSocket-Accept from the key in the client's own request. `extra` goes out in the
  // same write right after the blank line, so frames can arrive together with the handshake
  // answer.
  void Accept(const std::string& request, const std::string& extra = {}) {
    const std::string key = Internal::HeaderValue(request, "Sec-WebSocket-Key");
    NetTest::WriteAll(server,
                      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                          Internal::AcceptKey(key) + "\r\n\r\n" + extra);
  }
  // Polls ReceivePacket for up to 5 s. It returns an empty string if the session closed or time
  // ran out first.
  std::string Next() {
    std::string packet;
    NetTest::PumpUntil([&] { return !packet.empty() || client->IsClosed(); }, [&] { packet = client->ReceivePacket(); },
                       5s);
    return packet;
  }
  // Unmasked payloads of what the client wrote, cut into packets.
  std::vector<std::string> ServerReceives(std::size_t count) {
    // `frames` is a fixture member, so bytes a test appended before calling are parsed in the
    // first step too. Every parse must report Ok, and each step cuts as many whole packets as have
    // arrived.
    std::vector<std::string> packets;
    NetTest::PumpUntil([&] { return packets.size() >= count; },
                       [&] {
                         frames.Frames().Append(NetTest::ReadAvailable(server));
                         EXPECT_EQ(frames.Parse(), Internal::FrameReader::Status::Ok);
                         while (auto packet = frames.Messages().CutPacket()) packets.push_back(*packet);
                       });
    return packets;
  }

  NetTest::LogCapture log;
  int server = -1;
  std::unique_ptr<WebSocketSession> client;
  Internal::FrameReader frames;
};

TEST_F(WebSocketClientTest, RequestThenWaitingPacketsInOrderAfterTheAnswer) {
  client->Send(Action::Ready, {{"value", "yes"}});
  client->Send(Action::LeaveRoom, {});
  const std::string request = Request();
  EXPECT_EQ(request.rfind("GET / HTTP/1.1\r\nHost: game.example:443\r\n", 0), 0u);
  EXPECT_EQ(Internal::HeadLength(request), request.size());  // nothing framed before the answer
  Accept(request, ServerFrame(Nul("{\"joinRoom\":{\"id\":\"4\"}}")));
  EXPECT_EQ(Next(), "{\"joinRoom\":{\"id\":\"4\"}}");
  // By the time the first server packet has come out, the two waiting packets have been written,
  // so they can be read at once.
  const std::string raw = NetTest::ReadAvailable(server);
  ASSERT_GE(raw.size(), 2u);
  // 0x82: final binary frame, the same opcode the client uses for every data frame.
  EXPECT_EQ(static_cast<std::uint8_t>(raw[0]), 0x82);
  EXPECT_EQ(static_cast<std::uint8_t>(raw[1]) & 0x80, 0x80);  // masked
  // These bytes are already read from the socket, so they are handed to the reader here rather
  // than left for ServerReceives to read.
  frames.Frames().Append(raw);
  EXPECT_EQ(ServerReceives(2), (std::vector<std::string>{"{\"ready\":{\"value\":\"yes\"}}", "{\"leaveRoom\":{}}"}));
}

TEST_F(WebSocketClientTest, FramesAfterTheHandshakeFollowTheirPackets) {
  Accept(Request(), ServerFrame(Nul("{}")));
  EXPECT_EQ(Next(), "{}");
  const std::string packet(200, 'q');
  client->SendPacket(packet);
  const std::string raw = NetTest::ReadAvailable(server);
  // 2 header bytes, 2 extended-length bytes because 201 exceeds 125, 4 mask bytes, then 201
  // payload bytes: the 200 'q's plus the NUL.
  ASSERT_EQ(raw.size(), 2u + 2 + 4 + 201);
  // 0xFE is the mask bit plus the 126 marker for a 16-bit length; 0x00C9 is 201.
  EXPECT_EQ(raw.substr(0, 4), std::string("\x82\xFE\x00\xC9", 4));
  frames.Frames().Append(raw);
  EXPECT_EQ(ServerReceives(1), std::vector<std::string>{packet});
}

TEST_F(WebSocketClientTest, RefusedUpgradeCloses) {
  // Two refusals: a 403, and a 101 that lacks the Upgrade and Connection headers and carries a
  // fixed accept value not made from this request's key.
  const std::vector<std::string> answers = {
      "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: dGhlIHNhbXBsZQ==\r\n\r\n",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    auto pair = NetTest::MakeSocketPair(true);
    auto session = MakeSession(pair.ours);
    session->EnableClientMode("localhost", 8080);
    session->Send(Action::Ready, {{"value", "yes"}});
    session->ReceivePacket();
    // The first 20 bytes do not hold the whole head, so no verdict can be reached yet.
    NetTest::WriteAll(pair.theirs, answer.substr(0, 20));
    EXPECT_EQ(session->ReceivePacket(), "");
    EXPECT_FALSE(session->IsClosed());  // the blank line has not arrived yet
    NetTest::WriteAll(pair.theirs, answer.substr(20));
    NetTest::PumpUntil([&] { return session->IsClosed(); }, [&] { session->ReceivePacket(); });
    EXPECT_TRUE(session->IsClosed());
    const std::string sent = NetTest::ReadAvailable(pair.theirs);
    EXPECT_EQ(Internal::HeadLength(sent), sent.size());  // the waiting packet never left
    ::close(pair.theirs);
  }
  // Both answers are rejected with the same log message, once each.
  EXPECT_EQ(log.Count("WebSocket: unexpected upgrade response"), 2);
}

TEST_F(WebSocketClientTest, PingIsAnsweredWithAMaskedPongAndNotReturned) {
  // A ping with payload "hello?" comes before a data frame in the same write.
  Accept(Request(), ServerFrame("hello?", 0x89) + ServerFrame(Nul("{}")));
  EXPECT_EQ(Next(), "{}");
  const std::string raw = NetTest::ReadAvailable(server);
  // The pong is 2 header bytes, a 4-byte mask and the 6 echoed payload bytes.
  ASSERT_EQ(raw.size(), 2u + 4 + 6);
  EXPECT_EQ(static_cast<std::uint8_t>(raw[0]), 0x8A);
  EXPECT_EQ(static_cast<std::uint8_t>(raw[1]), 0x80 | 6);
  std::string payload = raw.substr(6);
  // Unmasks the payload, which starts at byte 6: each byte is XORed with mask byte i % 4, taken
  // from raw[2..5].
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ raw[2 + i % 4]);
  EXPECT_EQ(payload, "hello?");
  // The ping itself never comes out as a packet.
  EXPECT_EQ(client->ReceivePacket(), "");
}

TEST_F(WebSocketClientTest, CloseFrameEndsTheSessionAfterEarlierPackets) {
  // One data frame holding two packets, then a close frame, then a data frame that must never be
  // delivered.
  Accept(Request(), ServerFrame(Nul("a") + Nul("b")) + ServerFrame("\x03\xe8", 0x88) + ServerFrame(Nul("after")));
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(client->ReceivePacket(), "b");
  // The session already counts as closed even though "b" was still returned.
  EXPECT_TRUE(client->IsClosed());
  EXPECT_EQ(client->ReceivePacket(), "");
}

TEST_F(WebSocketClientTest, OversizedFrameClosesWithAnError) {
  // 0x7F selects the 64-bit length form. The eight length bytes give 2^32, far beyond the
  // 1048576-byte limit in the log message, and no payload follows.
  Accept(Request(), std::string("\x82\x7F\x00\x00\x00\x01\x00\x00\x00\x00", 10));
  NetTest::PumpUntil([&] { return client->IsClosed(); }, [&] { client->ReceivePacket(); });
  EXPECT_TRUE(client->IsClosed());
  EXPECT_TRUE(log.Contains("WebSocket frame or packet longer than 1048576 bytes"));
}

TEST_F(WebSocketClientTest, PeerGoneBeforeTheAnswerCloses) {
  Request();
  // Only part of the status line arrives before the peer hangs up.
  NetTest::WriteAll(server, "HTTP/1.1 101 Swi");
  ::close(server);
  // Marks the socket as closed so the destructor does not close it a second time.
  server = -1;
  NetTest::PumpUntil([&] { return client->IsClosed(); }, [&] { client->ReceivePacket(); });
  EXPECT_TRUE(client->IsClosed());
}

TEST(WebSocketServerTest, MissingKeyCloses) {
  NetTest::LogCapture log;
  auto pair = NetTest::MakeSocketPair(true);
  // Without EnableClientMode the session waits for an upgrade request. This request has no
  // Sec-WebSocket-Key.
  auto server = MakeSession(pair.ours);
  NetTest::WriteAll(pair.theirs, "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n\r\n");
  NetTest::PumpUntil([&] { return server->IsClosed(); }, [&] { server->ReceivePacket(); });
  EXPECT_TRUE(server->IsClosed());
  EXPECT_TRUE(log.Contains("WebSocket: missing Sec-WebSocket-Key"));
  ::close(pair.theirs);
}

TEST(WebSocketServerTest, OurClientAndServerExchangeActions) {
  auto pair = NetTest::MakeSocketPair(true);
  std::vector<std::string> at_server, at_client;
  WebSocketSession server(
      [&](Session* from, Action action, const ActionArgs& args) {
        at_server.push_back(std::string(Tovrel::Net::ToString(action)) + ":" + args.at("message"));
        from->Send(Action::Chat, {{"message", "re " + args.at("message")}});
      },
      pair.ours, "127.0.0.1");
  WebSocketSession client([&](Session*, Action, const ActionArgs& args) { at_client.push_back(args.at("message")); },
                          pair.theirs, "127.0.0.1");
  client.EnableClientMode("localhost", 1);
  // With the trailing NUL these payloads fall in each of the three WebSocket length ranges: up to
  // 125 bytes, 16-bit and 64-bit.
  for (const std::size_t size : {3u, 500u, 100000u}) {
    client.Send(Action::Chat, {{"message", std::string(size, 'm')}});
  }
  // Each step first flushes both sides' pending output. It then passes any packet each side
  // received to NotifyPacketReceived, which runs that side's callback. A reply queued by the
  // server callback leaves on a later step.
  NetTest::PumpUntil([&] { return at_client.size() == 3; },
                     [&] {
                       client.TrySendData();
                       server.TrySendData();
                       const std::string to_server = server.ReceivePacket();
                       if (!to_server.empty()) server.NotifyPacketReceived(to_server);
                       const std::string to_client = client.ReceivePacket();
                       if (!to_client.empty()) client.NotifyPacketReceived(to_client);
                     });
  ASSERT_EQ(at_client.size(), 3u);
  // The 100000-byte message reached the server whole, in third place.
  EXPECT_EQ(at_server[2], "chat:" + std::string(100000, 'm'));
  EXPECT_EQ(at_client[0], "re mmm");
  EXPECT_EQ(at_client[2], "re " + std::string(100000, 'm'));
}

}  // namespace

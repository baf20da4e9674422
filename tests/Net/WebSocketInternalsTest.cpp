// SHA-1, Base64, the handshake texts and the frame codec.
#include <gtest/gtest.h>

#include <string>

#include "Tovrel/Net/Internal/Base64.h"
#include "Tovrel/Net/Internal/Handshake.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/Sha1.h"
#include "Tovrel/Net/Internal/WebSocketFrames.h"

namespace {

using namespace Tovrel::Net::Internal;

// Each byte becomes two lowercase hex digits, high nibble first.
std::string Hex(const Sha1Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (auto byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string Base64(std::string_view text) {
  // Passes the view's bytes as unsigned bytes, with its exact length.
  return Base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Sha1Test, KnownDigests) {
  // Known digests of the empty string and "abc" check the smallest inputs.
  EXPECT_EQ(Hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // 56 bytes: the length no longer fits the first padded block.
  EXPECT_EQ(Hex(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes run the compression over many blocks.
  EXPECT_EQ(Hex(Sha1(std::string(1000000, 'a'))), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Base64Test, Rfc4648Vectors) {
  // Lengths 0 to 6 cover each padding case: a remainder of 1 byte ends in "==", 2 bytes in "=",
  // and 0 in no padding.
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64("fooba"), "Zm9vYmE=");
  EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
  // These three bytes bring out both '+' and '/' from the alphabet.
  EXPECT_EQ(Base64("\xfb\xff\xfe"), "+//+");
}

TEST(HandshakeTest, AcceptKeyOfTheProtocolsExample) {
  EXPECT_EQ(AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(HandshakeTest, ClientKeysAre16RandomBytes) {
  const std::string a = MakeClientKey();
  // 16 bytes are five 3-byte groups plus 1 byte, so they encode as 24 characters ending "==".
  EXPECT_EQ(a.size(), 24u);
  EXPECT_EQ(a.substr(22), "==");
  // Two calls differing shows each key is freshly generated.
  EXPECT_NE(a, MakeClientKey());
}

TEST(HandshakeTest, ClientRequestText) {
  // The Host header carries the port after the name.
  EXPECT_EQ(ClientRequest("play.example", 443, "KEY"),
            "GET / HTTP/1.1\r\nHost: play.example:443\r\nUpgrade: websocket\r\nConnection: "
            "Upgrade\r\nSec-WebSocket-Key: KEY\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

TEST(HandshakeTest, UpgradeAnswerNeeds101AndTheRightAcceptKey) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  const std::string good_accept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
  struct Case {
    std::string head;
    bool accepted;
  };
  // The accepted forms include a lowercase header name with spaces around the value. The refused
  // forms are a wrong key, a missing key, a non-101 status with 101 elsewhere in the head, and
  // status 1010, which only begins with 101.
  const Case cases[] = {
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nSec-WebSocket-Accept: " + good_accept + "\r\n\r\n",
       true},
      {"HTTP/1.1 101 Switching Protocols\r\nsec-websocket-accept:   " + good_accept + " \r\n\r\n", true},
      {"HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: AAAA\r\n\r\n", false},
      {"HTTP/1.1 101 Switching Protocols\r\n\r\n", false},
      {"HTTP/1.1 403 Forbidden\r\nX-Note: 101\r\nSec-WebSocket-Accept: " + good_accept + "\r\n\r\n", false},
      {"HTTP/1.1 1010 Odd\r\nSec-WebSocket-Accept: " + good_accept + "\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(IsUpgradeAccepted(c.head, key), c.accepted);
  }
}

TEST(HandshakeTest, HeadEndsAtTheBlankLine) {
  // Nothing until the blank line. Then the length is 18, counting through "\r\n\r\n" but not the
  // frame bytes after it.
  EXPECT_FALSE(HeadLength("GET / HTTP/1.1\r\nHost: x\r\n"));
  EXPECT_EQ(HeadLength("GET / HTTP/1.1\r\n\r\n\x82\x00"), 18u);
}

TEST(HandshakeTest, ServerAnswerTakesTheFirstSubprotocol) {
  const std::string request =
      "GET / HTTP/1.1\r\nHost: x\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Protocol: chat, superchat\r\n\r\n";
  // Only the first listed subprotocol is echoed. A missing or empty key gives no answer at all.
  EXPECT_EQ(ServerAnswer(request),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Protocol: "
            "chat\r\n\r\n");
  EXPECT_FALSE(ServerAnswer("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_FALSE(ServerAnswer("GET / HTTP/1.1\r\nSec-WebSocket-Key: \r\n\r\n"));
}

TEST(FrameTest, LengthFormsAndMasking) {
  const MaskKey mask = {0x11, 0x22, 0x33, 0x44};
  struct Case {
    std::size_t payload;
    std::string header;  // without the mask
  };
  // Up to 125 the length sits in the second byte with the mask bit set: 125 gives 0x80|125 = 0xFD.
  // From 126 to 65535, 126 is followed by a 16-bit length, and from 65536 on, 127 by a 64-bit
  // length, high byte first.
  const Case cases[] = {
      {0, std::string("\x82\x80", 2)},
      {125, std::string("\x82\xFD", 2)},
      {126, std::string("\x82\xFE\x00\x7E", 4)},
      {200, std::string("\x82\xFE\x00\xC9", 4)},  // a 200-byte packet and its NUL
      {65535, std::string("\x82\xFE\xFF\xFF", 4)},
      {65536, std::string("\x82\xFF\x00\x00\x00\x00\x00\x01\x00\x00", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // The 200 case carries 201 bytes, so its 16-bit field reads 0xC9 = 201.
    const std::size_t size = c.payload == 200 ? 201 : c.payload;
    std::string payload(size, 'p');
    const std::string frame = EncodeFrame(payload, &mask);
    ASSERT_EQ(frame.size(), c.header.size() + 4 + size);
    EXPECT_EQ(frame.substr(0, c.header.size()), c.header);
    EXPECT_EQ(frame.substr(c.header.size(), 4), "\x11\x22\x33\x44");
    for (std::size_t i = 0; i < size; ++i) {
      // Each payload byte is XORed with mask[i % 4].
      ASSERT_EQ(static_cast<std::uint8_t>(frame[c.header.size() + 4 + i]), 'p' ^ mask[i % 4]);
    }
  }
  // Without a mask key the second byte is the bare length 3, and no key bytes come before the
  // payload.
  EXPECT_EQ(EncodeFrame(std::string("ab\0", 3), nullptr), std::string("\x82\x03"
                                                                      "ab\0",
                                                                      5));
}

class FrameReaderTest : public ::testing::Test {
 protected:
  // Bytes go into the frame buffer; Parse moves payloads into Messages, where CutPacket splits on
  // NUL.
  void Feed(const std::string& bytes) { reader.Frames().Append(bytes); }
  std::string Cut() { return reader.Messages().CutPacket().value_or("<none>"); }
  // Overwrites the first byte so tests can choose the final flag and opcode, masked or not.
  static std::string Frame(std::uint8_t first, const std::string& payload, bool masked) {
    const MaskKey mask = {1, 2, 3, 4};
    std::string frame = EncodeFrame(payload, masked ? &mask : nullptr);
    frame[0] = static_cast<char>(first);
    return frame;
  }
  FrameReader reader;
};

TEST_F(FrameReaderTest, JoinsDataFramesWhateverTheirBoundaries) {
  // Packet boundaries follow NULs, not frames: the three payloads join to "{\"a\":{}}\0{}\0",
  // which gives two packets.
  Feed(Frame(0x02, "{\"a\":", true) + Frame(0x00, "{}}", false) + Frame(0x81, std::string("\0{}\0", 4), true));
  EXPECT_EQ(reader.Parse(), FrameReader::Status::Ok);
  EXPECT_EQ(Cut(), "{\"a\":{}}");
  EXPECT_EQ(Cut(), "{}");
  EXPECT_EQ(Cut(), "<none>");
}

TEST_F(FrameReaderTest, WaitsForTheRestOfAFrameByteByByte) {
  const std::string frame = Frame(0x82, std::string(70000, 'x') + '\0', true);
  // All but the last byte arrive in 997-byte slices, and no packet may appear before that last
  // byte.
  for (std::size_t i = 0; i + 1 < frame.size(); i += 997) {
    reader.Frames().Append(frame.substr(i, std::min<std::size_t>(997, frame.size() - 1 - i)));
    ASSERT_EQ(reader.Parse(), FrameReader::Status::Ok);
    ASSERT_FALSE(reader.Messages().HasPacket());
  }
  Feed(frame.substr(frame.size() - 1));
  EXPECT_EQ(reader.Parse(), FrameReader::Status::Ok);
  EXPECT_EQ(Cut(), std::string(70000, 'x'));
}

TEST_F(FrameReaderTest, KeepsTheLatestPingAndDropsPongAndReservedOpcodes) {
  // Of the two pings only the latest is kept. The pong and the opcode 3 frame are dropped without
  // disturbing the data.
  Feed(Frame(0x89, "ping", false) + Frame(0x8A, "pong", true) + Frame(0x83, "rsv", false) + Frame(0x89, "ping2", true) +
       Frame(0x82, std::string("ok\0", 3), false));
  EXPECT_EQ(reader.Parse(), FrameReader::Status::Ok);
  EXPECT_EQ(Cut(), "ok");
  EXPECT_EQ(Cut(), "<none>");
  EXPECT_EQ(reader.TakePing(), "ping2");
  EXPECT_EQ(reader.TakePing(), std::nullopt);
}

TEST_F(FrameReaderTest, CloseFrameStopsParsingAndKeepsEarlierPackets) {
  // The close frame ends parsing: the packet before it stays available, and the one after is never
  // read.
  Feed(Frame(0x82, std::string("before\0", 7), false) + Frame(0x88, "\x03\xe8", false) +
       Frame(0x82, std::string("after\0", 6), false));
  EXPECT_EQ(reader.Parse(), FrameReader::Status::Closed);
  EXPECT_EQ(Cut(), "before");
  EXPECT_EQ(Cut(), "<none>");
}

TEST_F(FrameReaderTest, RefusesOversizedFramesBeforeTheirPayloadArrives) {
  // 64-bit lengths up to the largest value must neither overflow nor wait.
  for (const std::string& header : {std::string("\x82\x7F\x00\x00\x00\x00\x00\x10\x00\x02", 10),
                                    std::string("\x82\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)}) {
    FrameReader fresh;
    fresh.Frames().Append(header);
    EXPECT_EQ(fresh.Parse(), FrameReader::Status::TooLarge);
  }
}

TEST_F(FrameReaderTest, RefusesAPacketLongerThanTheBoundSpreadOverFrames) {
  const std::string chunk(64 * 1024, 'y');
  FrameReader::Status status = FrameReader::Status::Ok;
  // Chunks with no NUL keep growing one packet. The loop stops at the first non-Ok status, or once
  // more than kMaxPacketSize bytes have been fed.
  for (std::size_t sent = 0; sent <= kMaxPacketSize && status == FrameReader::Status::Ok; sent += chunk.size()) {
    Feed(Frame(0x02, chunk, true));
    status = reader.Parse();
  }
  EXPECT_EQ(status, FrameReader::Status::TooLarge);
}

TEST_F(FrameReaderTest, AcceptsAPacketOfExactlyTheBound) {
  // A packet of exactly the bound, plus its NUL, in one masked frame is accepted.
  Feed(Frame(0x82, std::string(kMaxPacketSize, 'z') + '\0', true));
  EXPECT_EQ(reader.Parse(), FrameReader::Status::Ok);
  EXPECT_EQ(Cut().size(), kMaxPacketSize);
}

}  // namespace

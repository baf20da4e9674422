/*
 * Builds and parses RFC 6455 frames for the sessions. EncodeFrame writes one final frame with the
 * shortest length form and, when given a key, XORs the payload with it; RandomMaskKey supplies
 * such keys. FrameReader::Parse works on the bytes the session appended to frames_: it consumes
 * each complete frame, appends data payloads to messages_ and keeps the latest ping in ping_ until
 * TakePing hands it out.
 */
#include "Tovrel/Net/Internal/WebSocketFrames.h"

#include <openssl/rand.h>

#include <cstddef>
#include <random>

#include "Tovrel/Net/Internal/Limits.h"

namespace Tovrel::Net::Internal {
namespace {

constexpr std::uint8_t kFinalBit = 0x80;
constexpr std::uint8_t kMaskBit = 0x80;
constexpr std::uint8_t kOpcodeClose = 0x8;
constexpr std::uint8_t kOpcodePing = 0x9;
// A frame carries one packet and its NUL.
constexpr std::uint64_t kMaxPayload = kMaxPacketSize + 1;
// Two fixed bytes, at most eight bytes of extended length and four of mask key, so 14 in all.
constexpr std::size_t kMaxHeader = 2 + 8 + 4;

bool IsDataOpcode(std::uint8_t opcode) {
  // Continuation (0), text (1) and binary (2); every higher opcode is a control or reserved one.
  return opcode <= 0x2;
}

}  // namespace

std::string EncodeFrame(std::string_view payload, const MaskKey* mask, std::uint8_t opcode) {
  std::string frame;
  frame.reserve(payload.size() + kMaxHeader);
  frame += static_cast<char>(kFinalBit | opcode);
  const std::uint8_t mask_bit = mask ? kMaskBit : 0;
  const std::uint64_t size = payload.size();
  // The length takes the shortest form: a 300-byte payload gets 126 and then the two bytes 0x01
  // 0x2C, and above 0xFFFF the value 127 is followed by eight big-endian bytes.
  if (size < 126) {
    frame += static_cast<char>(mask_bit | size);
  } else if (size <= 0xFFFF) {
    frame += static_cast<char>(mask_bit | 126);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(size);
  } else {
    frame += static_cast<char>(mask_bit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>(size >> shift);
  }
  if (!mask) {
    frame += payload;
    return frame;
  }
  // The key follows the length, and payload byte i is XORed with key byte i % 4.
  for (std::uint8_t byte : *mask) frame += static_cast<char>(byte);
  const std::size_t start = frame.size();
  frame += payload;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    frame[start + i] = static_cast<char>(frame[start + i] ^ (*mask)[i % 4]);
  }
  return frame;
}

MaskKey RandomMaskKey() {
  MaskKey key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    // Masking only has to vary; a failing generator must not stop the game.
    static thread_local std::mt19937 fallback{std::random_device{}()};
    for (auto& byte : key) byte = static_cast<std::uint8_t>(fallback());
  }
  return key;
}

std::size_t FrameReader::MaxFrameSize() {
  return kMaxHeader + kMaxPayload;
}

FrameReader::Status FrameReader::Parse() {
  for (;;) {
    const std::string_view buffer = frames_.View();
    if (buffer.size() < 2) break;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(buffer[i]); };
    const std::uint8_t opcode = byte(0) & 0x0F;
    const bool masked = (byte(1) & kMaskBit) != 0;
    std::uint64_t length = byte(1) & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
      header = 4;
      if (buffer.size() < header) break;
      length = (std::uint64_t{byte(2)} << 8) | byte(3);
    } else if (length == 127) {
      header = 10;
      if (buffer.size() < header) break;
      length = 0;
      for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
    }
    // This is checked as soon as the header is complete, so an oversized frame is refused before
    // its payload arrives.
    if (length > kMaxPayload) return Status::TooLarge;
    const std::size_t mask_size = masked ? 4 : 0;
    const std::size_t total = header + mask_size + static_cast<std::size_t>(length);
    if (buffer.size() < total) break;

    // Clearing frames_ drops any bytes after the close, while messages_ keeps the packets already
    // parsed.
    if (opcode == kOpcodeClose) {
      frames_.Clear();
      return Status::Closed;
    }
    const bool ping = opcode == kOpcodePing;
    // Empty data frames, pongs and reserved opcodes are skipped here but still consumed below.
    if ((IsDataOpcode(opcode) && length > 0) || ping) {
      std::string payload(buffer.substr(header + mask_size, static_cast<std::size_t>(length)));
      if (masked) {
        for (std::size_t i = 0; i < payload.size(); ++i) {
          payload[i] = static_cast<char>(payload[i] ^ buffer[header + (i % 4)]);
        }
      }
      // A control frame's payload has at most 125 bytes: a longer ping is
      // not one to answer.
      if (!ping)
        messages_.Append(payload);
      else if (payload.size() <= 125)
        ping_ = std::move(payload);
    }
    frames_.Consume(total);
    // messages_ was built with kMaxPacketSize, so once it reports overflow the parse stops with
    // TooLarge, even with frames still buffered.
    if (messages_.Overflowed()) return Status::TooLarge;
  }
  return Status::Ok;
}

std::optional<std::string> FrameReader::TakePing() {
  std::optional<std::string> ping;
  // The swap leaves ping_ empty, so each ping is handed out only once.
  ping.swap(ping_);
  return ping;
}

void FrameReader::Clear() {
  frames_.Clear();
  messages_.Clear();
  ping_.reset();
}

}  // namespace Tovrel::Net::Internal

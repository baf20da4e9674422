// WebSocket framing (RFC 6455, section 5) as our sessions use it: every
// outgoing message is one final binary frame; incoming data frames are
// joined into one byte stream whatever their boundaries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/PacketBuffer.h"

namespace Tovrel::Net::Internal {

using MaskKey = std::array<std::uint8_t, 4>;

constexpr std::uint8_t kOpcodeBinary = 0x2;
constexpr std::uint8_t kOpcodePong = 0xA;

// One final frame (binary unless `opcode` says otherwise) carrying
// `payload`; masked with `mask` when given.
std::string EncodeFrame(std::string_view payload, const MaskKey* mask, std::uint8_t opcode = kOpcodeBinary);

// Four unpredictable bytes for a mask or a handshake key.
MaskKey RandomMaskKey();

// Turns received bytes into the payload stream of the data frames.
class FrameReader {
 public:
  enum class Status {
    Ok,        // every complete frame was parsed; more bytes may complete the next one
    Closed,    // a close frame arrived; what follows it is ignored
    TooLarge,  // a frame, or a packet (finished or not), exceeds kMaxPacketSize
  };

  // Bytes read from the socket and not yet parsed.
  PacketBuffer& Frames() { return frames_; }
  // Payload bytes of data frames, cut into packets at NUL bytes.
  PacketBuffer& Messages() { return messages_; }
  const PacketBuffer& Messages() const { return messages_; }

  // Parses every complete frame buffered. A ping's payload is kept for the
  // answer (the latest one only, as RFC 6455 allows); pongs and reserved
  // opcodes are dropped.
  Status Parse();
  // The payload of the latest ping not yet answered, once.
  std::optional<std::string> TakePing();

  // The largest frame (header, mask and payload) that Parse accepts.
  static std::size_t MaxFrameSize();

  void Clear();

 private:
  PacketBuffer frames_;
  PacketBuffer messages_{kMaxPacketSize};
  std::optional<std::string> ping_;
};

}  // namespace Tovrel::Net::Internal

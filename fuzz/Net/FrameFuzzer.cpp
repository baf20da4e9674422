// Received bytes -> WebSocket handshake heads and frames, delivered in
// chunks of a size taken from the first input byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Tovrel/Net/Internal/Handshake.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/WebSocketFrames.h"

namespace Internal = Tovrel::Net::Internal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The chunk size is 1 to 64 bytes: a first byte of 70 gives 70 % 64 = 6, plus one, so 7 bytes
  // per Append.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Only when HeadLength finds a whole head is that head passed to both handshake checks, with a
  // fixed key.
  if (const auto head = Internal::HeadLength(bytes)) {
    const std::string_view text = bytes.substr(0, *head);
    (void)Internal::ServerAnswer(text);
    (void)Internal::IsUpgradeAccepted(text, "dGhlIHNhbXBsZSBub25jZQ==");
  }

  Internal::FrameReader reader;
  for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
    reader.Frames().Append(bytes.substr(offset, chunk));
    const auto status = reader.Parse();
    // Every complete packet is drained after each chunk, and any packet longer than kMaxPacketSize
    // traps.
    while (auto packet = reader.Messages().CutPacket()) {
      if (packet->size() > Internal::kMaxPacketSize) __builtin_trap();
    }
    // A status other than Ok ends the feed, so later chunks are never appended.
    if (status != Internal::FrameReader::Status::Ok) break;
  }
  return 0;
}

#include "Tovrel/Net/Internal/PacketBuffer.h"

#include <algorithm>

namespace Tovrel::Net::Internal {

void PacketBuffer::Consume(std::size_t count) {
  start_ += std::min(count, Size());
  if (start_ == bytes_.size()) {
    Clear();
  } else if (start_ > bytes_.size() / 2) {
    // Moving the rest only once half of the storage is dead keeps a run of
    // small cuts linear in the bytes received.
    bytes_.erase(0, start_);
    start_ = 0;
  }
}

void PacketBuffer::Clear() {
  bytes_.clear();
  start_ = 0;
}

std::optional<std::string> PacketBuffer::CutPacket() {
  const std::string_view view = View();
  const std::size_t end = view.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  std::string packet(view.substr(0, end));
  Consume(end + 1);
  return packet;
}

}  // namespace Tovrel::Net::Internal

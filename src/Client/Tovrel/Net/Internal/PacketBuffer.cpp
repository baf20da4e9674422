#include "Tovrel/Net/Internal/PacketBuffer.h"

#include <algorithm>

namespace Tovrel::Net::Internal {

void PacketBuffer::Append(std::string_view data) {
  bytes_.append(data);
  if (max_packet_ == std::string::npos) return;
  // Each packet is measured as its bytes arrive, whatever the reads that
  // bring them and whatever is cut from the front meanwhile.
  for (;;) {
    const std::size_t end = data.find('\0');
    unfinished_ += end == std::string_view::npos ? data.size() : end;
    if (unfinished_ > max_packet_) overflowed_ = true;
    if (end == std::string_view::npos) return;
    unfinished_ = 0;
    data.remove_prefix(end + 1);
  }
}

void PacketBuffer::Consume(std::size_t count) {
  start_ += std::min(count, Size());
  if (start_ == bytes_.size()) {
    bytes_.clear();
    start_ = 0;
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
  unfinished_ = 0;
  overflowed_ = false;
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

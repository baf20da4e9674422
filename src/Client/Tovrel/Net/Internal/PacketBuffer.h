// A byte queue that is appended to at the back and consumed at the front
// without moving the remaining bytes on every cut.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Net::Internal {

class PacketBuffer {
 public:
  void Append(const char* data, std::size_t size) { bytes_.append(data, size); }
  void Append(std::string_view data) { bytes_.append(data); }

  // The unconsumed bytes; valid until the next change.
  std::string_view View() const { return std::string_view(bytes_).substr(start_); }
  std::size_t Size() const { return bytes_.size() - start_; }
  bool Empty() const { return Size() == 0; }

  // Drops `count` bytes (at most Size()) from the front.
  void Consume(std::size_t count);
  void Clear();

  // True when a NUL byte, the end of a packet, is buffered.
  bool HasPacket() const { return View().find('\0') != std::string_view::npos; }

  // Removes and returns the bytes before the first NUL, and the NUL itself;
  // nothing when no NUL is buffered.
  std::optional<std::string> CutPacket();

 private:
  std::string bytes_;
  std::size_t start_ = 0;
};

}  // namespace Tovrel::Net::Internal

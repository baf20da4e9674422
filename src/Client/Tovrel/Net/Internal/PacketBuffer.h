// A byte queue that is appended to at the back and consumed at the front
// without moving the remaining bytes on every cut. Optionally it watches the
// length of the NUL-terminated packets appended, finished or not.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Net::Internal {

class PacketBuffer {
 public:
  // With `max_packet`, Overflowed() tells when a packet longer than that
  // was appended; without, it never does.
  PacketBuffer() = default;
  explicit PacketBuffer(std::size_t max_packet) : max_packet_(max_packet) {}

  void Append(const char* data, std::size_t size) { Append(std::string_view(data, size)); }
  void Append(std::string_view data);

  // True once a packet, or the unfinished one at the back, has grown beyond
  // the bound given at construction; reset by Clear.
  bool Overflowed() const { return overflowed_; }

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
  std::size_t max_packet_ = std::string::npos;
  std::size_t unfinished_ = 0;  // bytes after the last NUL appended
  bool overflowed_ = false;
};

}  // namespace Tovrel::Net::Internal

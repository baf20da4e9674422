// Bounds on what a peer can make us hold in memory.
#pragma once

#include <cstddef>

namespace Tovrel::Net::Internal {

// The longest packet text (without its NUL) that a session accepts. A peer
// that sends more is disconnected.
inline constexpr std::size_t kMaxPacketSize = std::size_t{1} << 20;

// The deepest nesting of objects and arrays that a packet may have; an
// action needs two (the packet and its arguments). Deeper packets are
// refused as invalid before they are built.
inline constexpr int kMaxPacketDepth = 8;

// The longest WebSocket opening request or answer, up to its blank line.
inline constexpr std::size_t kMaxHandshakeSize = 16 * 1024;

}  // namespace Tovrel::Net::Internal

// SHA-1 (FIPS 180-4). Used only for the WebSocket accept key, where it is a
// fixed part of the protocol, not a security measure.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Tovrel::Net::Internal {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1(std::string_view data);

}  // namespace Tovrel::Net::Internal

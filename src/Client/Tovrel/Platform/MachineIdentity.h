// The machine identifier the login carries: a digest of the installation's
// identifier, so that the server can tell machines apart without learning
// anything about them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Platform {

// The MD5 digest of `bytes`, folded to 8 bytes (byte 2k XOR byte 2k + 1),
// written as "0a1b-2c3d-4e5f-6a7b" (lowercase, 19 characters).
std::string FoldedDigest(std::string_view bytes);

// FoldedDigest of the machine id when there is one, else of the volume
// serial's 4 bytes (little-endian), else "unkown_c:".
std::string MachineIdentifier(const std::optional<std::string>& machine_id,
                              const std::optional<std::uint32_t>& volume_serial);

}  // namespace Tovrel::Platform

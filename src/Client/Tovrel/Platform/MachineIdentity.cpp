#include "Tovrel/Platform/MachineIdentity.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>

namespace Tovrel::Platform {

std::string FoldedDigest(std::string_view bytes) {
  std::array<unsigned char, 16> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
  std::string text;
  for (std::size_t i = 0; i < 8; ++i) {
    text += fmt::format("{:02x}", digest[2 * i] ^ digest[2 * i + 1]);
    if (i % 2 == 1 && i < 7) text += '-';
  }
  return text;
}

std::string MachineIdentifier(const std::optional<std::string>& machine_id,
                              const std::optional<std::uint32_t>& volume_serial) {
  if (machine_id && !machine_id->empty()) return FoldedDigest(*machine_id);
  if (!volume_serial) return "unkown_c:";
  const std::uint32_t serial = *volume_serial;
  const char bytes[4] = {static_cast<char>(serial & 0xFF), static_cast<char>(serial >> 8 & 0xFF),
                         static_cast<char>(serial >> 16 & 0xFF), static_cast<char>(serial >> 24 & 0xFF)};
  return FoldedDigest(std::string_view(bytes, 4));
}

}  // namespace Tovrel::Platform

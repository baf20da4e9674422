// Base64 encoding (RFC 4648, standard alphabet, "=" padding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tovrel::Net::Internal {

std::string Base64Encode(const std::uint8_t* data, std::size_t size);

}  // namespace Tovrel::Net::Internal

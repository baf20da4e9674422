/*
 * Encodes bytes as Base64, turning each group of three input bytes into four characters.
 */
#include "Tovrel/Net/Internal/Base64.h"

namespace Tovrel::Net::Internal {

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Reserves the exact output length, because every started group of three bytes gives four
  // characters.
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    // Only the last group can be short. One byte yields two characters and "==", and two bytes
    // yield three and "=". For example, 5 bytes give 8 characters.
    const std::size_t count = size - i < 3 ? size - i : 3;
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    if (count > 1) group |= std::uint32_t{data[i + 1]} << 8;
    if (count > 2) group |= data[i + 2];
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    text += count > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += count > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return text;
}

}  // namespace Tovrel::Net::Internal

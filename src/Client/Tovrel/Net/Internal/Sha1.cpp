/*
 * Computes SHA-1 over the whole input in one call. ProcessBlock processes each full 64-byte block:
 * it expands the block to 80 big-endian words and runs 80 rounds that update the five-word state.
 * The remaining bytes are padded in a local buffer and processed the same way. The digest is the
 * final state written out big-endian.
 */
#include "Tovrel/Net/Internal/Sha1.h"

#include <cstddef>

namespace Tovrel::Net::Internal {
namespace {

std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  // The shift counts here are only 1, 5 and 30, so neither shift reaches 32.
  return (value << bits) | (value >> (32 - bits));
}

void ProcessBlock(const std::uint8_t* block, std::array<std::uint32_t, 5>& h) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t t = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = t;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

Sha1Digest Sha1(std::string_view data) {
  std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  const std::size_t full_blocks = data.size() / 64;
  for (std::size_t i = 0; i < full_blocks; ++i) ProcessBlock(bytes + 64 * i, h);

  // The tail, the 0x80 marker and the message length in bits fill one or two
  // last blocks.
  std::uint8_t tail[128] = {};
  const std::size_t rest = data.size() - 64 * full_blocks;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[64 * full_blocks + i];
  tail[rest] = 0x80;
  // The marker byte and the 8-byte length must fit after the rest. With 55 leftover bytes, 55 + 1
  // + 8 = 64 fits in one block. With 56 or more, two blocks are needed.
  const std::size_t tail_size = rest + 1 + 8 <= 64 ? 64 : 128;
  const std::uint64_t bit_length = static_cast<std::uint64_t>(data.size()) * 8;
  for (int i = 0; i < 8; ++i) {
    // Writes the bit length big-endian into the last eight bytes of the padded tail, lowest byte
    // last.
    tail[tail_size - 1 - i] = static_cast<std::uint8_t>(bit_length >> (8 * i));
  }
  for (std::size_t offset = 0; offset < tail_size; offset += 64) ProcessBlock(tail + offset, h);

  Sha1Digest digest{};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  }
  return digest;
}

}  // namespace Tovrel::Net::Internal

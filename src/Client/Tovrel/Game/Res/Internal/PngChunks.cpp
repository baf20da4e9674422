/*
 * Walks a PNG's chunks from the signature onwards, checking each chunk's declared length against
 * the bytes that remain until IEND.
 */
#include "Tovrel/Game/Res/Internal/PngChunks.h"

#include <cstring>

namespace Tovrel::Game::Res::Internal {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFrame = 12;  // length, type and checksum around the chunk's data
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFFu;

std::uint32_t ReadBigEndian32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

const char* FindPngFramingFault(const std::uint8_t* data, std::size_t size) {
  // Not a PNG, so there is nothing to check.
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return nullptr;
  std::size_t at = sizeof kSignature;
  while (true) {
    // These subtractions cannot wrap: `at` never exceeds `size`, since each step only advances
    // past bytes already checked to be present.
    if (size - at < kChunkFrame) return "PNG file ends inside a chunk";
    const std::uint32_t length = ReadBigEndian32(data + at);
    if (length > kLargestChunk) return "PNG chunk declares an impossible length";
    if (size - at - kChunkFrame < length) return "PNG chunk runs past the end of the file";
    // The type follows the length, and IEND ends the walk only after its own frame was checked to
    // fit.
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return nullptr;
    at += kChunkFrame + length;
  }
}

}  // namespace Tovrel::Game::Res::Internal

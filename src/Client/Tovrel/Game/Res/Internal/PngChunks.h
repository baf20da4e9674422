// A check of a PNG file's chunk framing, run before the decoder sees it.
// The decoder sizes its buffer for a data chunk from the chunk's declared
// length before reading it, so a 20-byte file can claim two gigabytes; every
// chunk is made to fit in the bytes actually present first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tovrel::Game::Res::Internal {

// Null when `data` is not a PNG file or when every chunk up to "IEND" lies
// within the `size` bytes; otherwise a static, human-readable reason. Reads
// only, never allocates; `data` may be null when `size` is 0.
const char* FindPngFramingFault(const std::uint8_t* data, std::size_t size);

}  // namespace Tovrel::Game::Res::Internal

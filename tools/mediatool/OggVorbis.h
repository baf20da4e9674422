// The OGG Vorbis writer for music and longer sounds (libvorbis, Debian
// package libvorbis-dev). SDL_mixer reads the result both as music and as a
// sound sample.
#pragma once

#include <cstdint>
#include <vector>

namespace Zelvane::MediaTool {

// An OGG Vorbis file of `interleaved` samples in [-1, 1] with `channels`
// channels (1 or 2) at `rate` Hz; `quality` from -0.1 (small) to 1 (best).
// The stream's serial number is fixed, so the same samples give the same
// bytes. Throws std::runtime_error when the encoder refuses the settings.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality);

}  // namespace Zelvane::MediaTool

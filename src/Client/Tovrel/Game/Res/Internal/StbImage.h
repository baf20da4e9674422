// The image decoder, kept behind a function so that stb_image's
// implementation is compiled once, in StbImage.cpp.
#pragma once

#include <cstdint>

namespace Tovrel::Game::Res::Internal {

// Pixels in the file's own channel count (1 to 4), or null on failure.
std::uint8_t* DecodeImage(const std::uint8_t* data, int size, int& width, int& height, int& channels);
const char* DecodeFailureReason();
void FreeImage(std::uint8_t* pixels);

}  // namespace Tovrel::Game::Res::Internal

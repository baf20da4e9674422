#include "Tovrel/Game/Res/Internal/StbImage.h"

// Pictures wider or taller than any texture this game draws are refused before
// their pixels are allocated.
#define STBI_MAX_DIMENSIONS 4096
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace Tovrel::Game::Res::Internal {

std::uint8_t* DecodeImage(const std::uint8_t* data, int size, int& width, int& height, int& channels) {
  stbi_set_flip_vertically_on_load(0);
  return stbi_load_from_memory(data, size, &width, &height, &channels, 0);
}

const char* DecodeFailureReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "unknown image decoding failure";
}

void FreeImage(std::uint8_t* pixels) {
  stbi_image_free(pixels);
}

}  // namespace Tovrel::Game::Res::Internal

#include "Tovrel/Game/Res/Internal/StbImage.h"

// Pictures wider or taller than any texture this game draws are refused before
// their pixels are allocated.
#define STBI_MAX_DIMENSIONS 4096
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "Tovrel/Game/Res/Internal/PngChunks.h"

namespace Tovrel::Game::Res::Internal {

namespace {
thread_local const char* t_refusal = nullptr;
}  // namespace

std::uint8_t* DecodeImage(const std::uint8_t* data, int size, int& width, int& height, int& channels) {
  t_refusal = FindPngFramingFault(data, size > 0 ? static_cast<std::size_t>(size) : 0);
  if (t_refusal != nullptr) return nullptr;
  stbi_set_flip_vertically_on_load(0);
  return stbi_load_from_memory(data, size, &width, &height, &channels, 0);
}

const char* DecodeFailureReason() {
  const char* reason = t_refusal != nullptr ? t_refusal : stbi_failure_reason();
  return reason != nullptr ? reason : "unknown image decoding failure";
}

void FreeImage(std::uint8_t* pixels) {
  stbi_image_free(pixels);
}

}  // namespace Tovrel::Game::Res::Internal

// ResourceManager::MakeTexture: uploads an image as an 8-bit RGBA texture.
#include <SDL.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "Tovrel/Game/Res/ResourceManager.h"
#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game::Res {

namespace {

bool IsPowerOfTwo(int value) {
  return value > 0 && (value & (value - 1)) == 0;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Bytes R, G, B, A in memory, whatever the image's own layout. Blending is off
// during the copy, so colour and alpha arrive unchanged and an image without
// alpha becomes opaque.
SurfacePtr MakeRgbaSurface(const Image& image) {
  SurfacePtr rgba(
      SDL_CreateRGBSurface(0, image.GetWidth(), image.GetHeight(), 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000));
  if (!rgba) {
    throw ResourceManager::LoadResourceException(
        fmt::format("Can not create an RGB surface for texture: {}", SDL_GetError()));
  }
  return rgba;
}

// A grey picture (1 channel, or 2 with alpha) has no SDL layout that a blit
// would widen to grey RGB, so its texels are spelled out here: the grey value
// in red, green and blue, alpha kept or opaque.
SurfacePtr ExpandGreyToRgba(const Image& image) {
  SurfacePtr rgba = MakeRgbaSurface(image);
  if (SDL_LockSurface(rgba.get()) != 0)
    throw ResourceManager::LoadResourceException("Failed to lock SDL_Surface of texture file.");
  const int channels = image.GetChannels();
  const std::uint8_t* source = image.GetPixels();
  for (int y = 0; y < image.GetHeight(); ++y) {
    auto* row = static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < image.GetWidth(); ++x, source += channels) {
      row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = source[0];
      row[4 * x + 3] = channels == 2 ? source[1] : 0xFF;
    }
  }
  SDL_UnlockSurface(rgba.get());
  return rgba;
}

SurfacePtr ConvertToRgba(const Image& image) {
  if (image.GetChannels() <= 2) return ExpandGreyToRgba(image);
  SurfacePtr rgba = MakeRgbaSurface(image);
  SurfacePtr source(image.GetSdlSurface());
  if (SDL_SetSurfaceAlphaMod(source.get(), 255) != 0)
    throw std::runtime_error(fmt::format("Failed set the surface alpha mod: {}", SDL_GetError()));
  if (SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE) != 0)
    throw std::runtime_error(fmt::format("Failed set the surface blend mod: {}", SDL_GetError()));
  if (SDL_BlitSurface(source.get(), nullptr, rgba.get(), nullptr) != 0)
    throw std::runtime_error(fmt::format("Failed to copy the texture: {}", SDL_GetError()));
  return rgba;
}

// Deletes a generated texture name unless it was handed over.
struct TextureNameGuard {
  GLuint name = 0;
  ~TextureNameGuard() {
    if (name != 0) glDeleteTextures(1, &name);
  }
};

}  // namespace

std::shared_ptr<Texture> ResourceManager::MakeTexture(const std::shared_ptr<Image>& image, bool clamp) {
  if (!image) throw std::logic_error("Invalid texture image provided.");
  if (!IsPowerOfTwo(image->GetWidth()) || !IsPowerOfTwo(image->GetHeight()))
    throw LoadResourceException("Texture image's size is not a power of two.");

  SurfacePtr rgba = ConvertToRgba(*image);

  TextureNameGuard texture;
  glGenTextures(1, &texture.name);
  const ScopedTexture2dBinding binding(texture.name);
  const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  if (SDL_LockSurface(rgba.get()) != 0) throw LoadResourceException("Failed to lock SDL_Surface of texture file.");
  {
    // Rows of the surface are packed (4 × width bytes, width a power of two).
    const ScopedPixelStore alignment(GL_UNPACK_ALIGNMENT, 4);
    const ScopedPixelStore row_length(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->GetWidth(), image->GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
  }
  SDL_UnlockSurface(rgba.get());
  rgba.reset();

  if (glIsTexture(texture.name) != GL_TRUE) throw LoadResourceException("Failed to make texture.");
  auto result = std::make_shared<Texture>(release_callback_, texture.name, image->GetWidth(), image->GetHeight());
  texture.name = 0;
  return result;
}

}  // namespace Tovrel::Game::Res

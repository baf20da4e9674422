/*
 * Decodes image bytes through the internal decoder wrapper and owns the resulting pixel buffer. It
 * also exposes that buffer to SDL as a surface sharing the same memory.
 */
#include "Tovrel/Game/Res/Image.h"

#include <SDL.h>
#include <fmt/format.h>

#include <climits>
#include <stdexcept>
#include <utility>

#include "Tovrel/Game/Res/Internal/StbImage.h"

namespace Tovrel::Game::Res {

Image::Image(ReleaseCallback release_callback, const Bytes& bytes) : Resource(std::move(release_callback)) {
  // Larger files cannot be passed to the decoder, which takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error("Image file is too large");
  // An empty vector's data() may be null, so a static byte's address is passed instead, with a
  // length of 0.
  static const std::uint8_t kNothing = 0;
  const std::uint8_t* data = bytes.empty() ? &kNothing : bytes.data();
  pixels_ = Internal::DecodeImage(data, static_cast<int>(bytes.size()), width_, height_, channels_);
  if (pixels_ == nullptr) throw std::runtime_error(Internal::DecodeFailureReason());
  // Some decoders accept a header that declares no rows or no columns; such a
  // picture cannot become a texture or a surface.
  if (width_ <= 0 || height_ <= 0) {
    Internal::FreeImage(pixels_);
    pixels_ = nullptr;
    throw std::runtime_error(fmt::format("Image has no pixels ({} by {})", width_, height_));
  }
}

Image::~Image() {
  Internal::FreeImage(pixels_);
}

SDL_Surface* Image::GetSdlSurface() const {
  Uint32 red = 0, green = 0, blue = 0, alpha = 0;
  // The masks pick each channel's byte within a pixel: one channel maps to red only, two to red
  // and alpha, three to RGB and four to RGBA.
  switch (channels_) {
    case 1:
      red = 0xFF;
      break;
    case 2:
      red = 0xFF;
      alpha = 0xFF00;
      break;
    case 3:
      red = 0xFF;
      green = 0xFF00;
      blue = 0xFF0000;
      break;
    case 4:
      red = 0xFF;
      green = 0xFF00;
      blue = 0xFF0000;
      alpha = 0xFF000000;
      break;
    default:
      throw std::runtime_error(fmt::format("Unsupported channel count: {}", channels_));
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceFrom(pixels_, width_, height_, 8 * channels_, channels_ * width_, red, green, blue, alpha);
  if (surface == nullptr) throw std::runtime_error(fmt::format("SDL_CreateRGBSurfaceFrom failed: {}", SDL_GetError()));
  return surface;
}

}  // namespace Tovrel::Game::Res

// Decodes arbitrary bytes as an image file and views the result as an SDL
// surface, as texture loading does before the upload.
#include <SDL.h>

#include <cstdint>
#include <stdexcept>

#include "Tovrel/Game/Res/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Tovrel::Game::Res::Bytes bytes(data, data + size);
  try {
    Tovrel::Game::Res::Image image(nullptr, bytes);
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetChannels() < 1 || image.GetChannels() > 4)
      __builtin_trap();
    SDL_Surface* surface = image.GetSdlSurface();
    SDL_FreeSurface(surface);
  } catch (const std::runtime_error&) {
  }
  return 0;
}

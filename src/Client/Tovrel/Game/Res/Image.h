// A decoded picture in memory: 8 bits per channel, 1 to 4 channels
// interleaved, rows from the top of the picture down, no padding.
#pragma once

#include <cstdint>

#include "Tovrel/Game/Res/IFileSystem.h"
#include "Tovrel/Game/Res/Resource.h"

struct SDL_Surface;

namespace Tovrel::Game::Res {

class Image : public Resource {
 public:
  // Decodes an image file (PNG, JPEG, BMP, TGA, ...) held in memory, keeping
  // the file's channel count. Throws std::runtime_error with the decoder's
  // reason when the bytes are not a picture it can read.
  Image(ReleaseCallback release_callback, const Bytes& bytes);
  ~Image() override;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetChannels() const { return channels_; }
  const std::uint8_t* GetPixels() const { return pixels_; }

  // A new SDL surface viewing the pixels without copying them; the caller
  // frees the surface (SDL_FreeSurface) before the image dies. Throws
  // std::runtime_error when SDL refuses the layout.
  SDL_Surface* GetSdlSurface() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;
  std::uint8_t* pixels_ = nullptr;  // owned; released with the decoder's function
};

}  // namespace Tovrel::Game::Res

/*
 * Composes an RGBA picture in memory from decoded images and uploads it as a GL texture. The
 * constructor sizes a zeroed buffer of width × height × 4 bytes to its image and blits that image
 * in. Blit converts each source pixel through ToRgba and clips against the canvas edges. ToTexture
 * uploads the buffer as it stands.
 */
#include "Tovrel/Zelvane/Client/GUI/RgbaCanvas.h"

#include <GL/glew.h>

#include <algorithm>
#include <stdexcept>

#include "Tovrel/Game/Res/Image.h"
#include "Tovrel/Game/Res/Texture.h"

namespace Tovrel::Zelvane::Client::GUI {

namespace {

// Grey is copied into red, green and blue, and a missing alpha becomes 255. Blit passes only 1 to
// 4 channels, so the default case means 4.
void ToRgba(const std::uint8_t* source, int channels, std::uint8_t* target) {
  switch (channels) {
    case 1:
      target[0] = target[1] = target[2] = source[0];
      target[3] = 255;
      break;
    case 2:
      target[0] = target[1] = target[2] = source[0];
      target[3] = source[1];
      break;
    case 3:
      std::copy_n(source, 3, target);
      target[3] = 255;
      break;
    default:
      std::copy_n(source, 4, target);
      break;
  }
}

// value & (value − 1) clears the lowest set bit, which leaves zero only for powers of two. For
// example, 64 & 63 = 0, but 48 & 47 = 32.
bool IsPowerOfTwo(int value) {
  return value > 0 && (value & (value - 1)) == 0;
}

}  // namespace

RgbaCanvas::RgbaCanvas(const Tovrel::Game::Res::Image& image)
    : width_(image.GetWidth()), height_(image.GetHeight()), pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {
  Blit(image, 0, 0);
}

void RgbaCanvas::Blit(const Tovrel::Game::Res::Image& image, int x, int y) {
  const int channels = image.GetChannels();
  // An image with an unsupported channel count or no pixels leaves the canvas unchanged.
  if (channels < 1 || channels > 4 || !image.GetPixels()) return;
  // For a negative offset the loops start inside the canvas. For example, x = −3 starts at image
  // column 3, which lands on canvas column 0. Each loop stops at the image's edge or the canvas's
  // edge, whichever comes first.
  for (int row = std::max(0, -y); row < image.GetHeight() && y + row < height_; ++row)
    for (int column = std::max(0, -x); column < image.GetWidth() && x + column < width_; ++column)
      ToRgba(image.GetPixels() + (static_cast<std::size_t>(row) * image.GetWidth() + column) * channels, channels,
             &pixels_[(static_cast<std::size_t>(y + row) * width_ + x + column) * 4]);
}

std::shared_ptr<Tovrel::Game::Res::Texture> RgbaCanvas::ToTexture() const {
  // The size is checked before any GL call, so a failure creates no texture.
  if (!IsPowerOfTwo(width_) || !IsPowerOfTwo(height_))
    throw std::runtime_error("Texture image's size is not a power of two.");
  GLint previous = 0;
  // The caller's texture binding is saved here and restored after the upload.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows of 4-byte pixels are always multiples of 4 bytes, so alignment 4 needs no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return std::make_shared<Tovrel::Game::Res::Texture>(nullptr, name, width_, height_);
}

}  // namespace Tovrel::Zelvane::Client::GUI

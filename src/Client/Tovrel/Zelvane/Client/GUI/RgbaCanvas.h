// A picture being composed in memory (8-bit RGBA, rows from the top), made
// from decoded images and turned into a texture. Main thread for ToTexture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tovrel::Game::Res {
class Image;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GUI {

class RgbaCanvas {
 public:
  // A copy of `image` (1 to 4 channels; grey, grey + alpha and RGB become RGBA).
  explicit RgbaCanvas(const Tovrel::Game::Res::Image& image);

  // Copies `image` with its top-left corner at (x, y), replacing what is
  // there; the parts outside the canvas are cut off.
  void Blit(const Tovrel::Game::Res::Image& image, int x, int y);

  // A texture of the canvas (sides must be powers of two); throws
  // std::runtime_error otherwise. Needs a current GL context.
  std::shared_ptr<Tovrel::Game::Res::Texture> ToTexture() const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  const std::uint8_t* Pixel(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace Tovrel::Zelvane::Client::GUI

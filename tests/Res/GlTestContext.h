// A hidden SDL window with a GL 2.1 compatibility context and an offscreen
// RGBA framebuffer to draw into and read back, for tests.
#pragma once

#include <GL/glew.h>
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelvane::Testing {

class GlTestContext {
 public:
  // Throws std::runtime_error when no window or context can be made.
  GlTestContext(int width, int height);
  ~GlTestContext();

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Clears the framebuffer to transparent black.
  void Clear() const;
  // RGBA of the pixel (x, y), y counted from the bottom.
  std::array<std::uint8_t, 4> Pixel(int x, int y) const;
  // The whole framebuffer, rows from the bottom.
  std::vector<std::uint8_t> ReadAll() const;
  // Saves the framebuffer as a PNG (top row first), for looking at.
  void SavePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
};

// A hex RGBA text for test messages.
std::string ToString(const std::array<std::uint8_t, 4>& rgba);

}  // namespace Zelvane::Testing

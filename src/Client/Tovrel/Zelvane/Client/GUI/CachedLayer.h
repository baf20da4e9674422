// A picture that changes rarely but costs several full-screen blended passes
// (a glass: light, spot lights, panel multiplied over them), kept in an
// offscreen framebuffer the size of the viewport and copied onto the screen
// (a framebuffer blit, no shading) until its key changes. Under a software
// renderer this makes three shaded passes over every pixel one copy.
//
// Contract: the layer is the first thing drawn over a screen cleared with the
// current clear colour (GL_COLOR_CLEAR_VALUE); the cache is made over that
// same colour and then replaces what is below it. Main thread, GL context
// current for every call and for destruction.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <functional>

namespace Tovrel::Zelvane::Client::GUI {

class CachedLayer {
 public:
  CachedLayer() = default;
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;

  // Runs `draw` into the cache when `key`, the viewport or the clear colour
  // differ from the last call (or there is no cache yet), then copies the
  // cache onto the viewport. False, with nothing drawn, when no offscreen
  // framebuffer can be made or the target cannot take a blit (multisampled):
  // the caller then draws directly.
  bool Draw(std::uint64_t key, const std::function<void()>& draw);

 private:
  bool Resize(int width, int height);
  void Release();

  GLuint framebuffer_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  std::uint64_t key_ = 0;
  float clear_colour_[4] = {-1, -1, -1, -1};
  bool valid_ = false;
};

}  // namespace Tovrel::Zelvane::Client::GUI

// An offscreen buffer for additive glows (particles), drawn at a fraction of
// the viewport's resolution and added onto the frame in one pass.
//
// Additive blending gives the same sum whatever the order and wherever it is
// summed, and a sum clamped at 1 in the buffer adds onto the frame as the
// unclamped sum would (the frame is clamped at 1 too), so only the
// resolution differs from drawing the glows directly: soft glows lose
// nothing a player sees, while the software renderer fills a quarter (half
// resolution) or a sixteenth (quarter resolution) of the pixels.
//
// Main thread; every call, and destruction, with the GL context current.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>

namespace Tovrel::Game {

class GlowLayer {
 public:
  GlowLayer() = default;
  ~GlowLayer();
  GlowLayer(const GlowLayer&) = delete;
  GlowLayer& operator=(const GlowLayer&) = delete;

  // Binds the buffer, sized to the current viewport divided by `divisor`
  // (rounded up; 1 is full resolution), and clears to black the part within
  // `bounds` (the least and greatest corner, in normalised device
  // coordinates), the only part Composite adds. False, with
  // the target left alone, when no offscreen framebuffer can be made: the
  // caller then draws the glows directly. A true Begin needs its End.
  bool Begin(int divisor, const glm::vec4& bounds);
  // Puts back the framebuffer and viewport that were bound at Begin.
  void End();
  // Adds the buffer onto the viewport bound at Begin: linear filtering,
  // additive blending, no depth test or writes; GL state is left as found
  // except the current program and texture unit 0's binding.
  void Composite() const;

 private:
  bool Resize(int width, int height);
  bool MakeProgram();
  void Release();

  GLuint framebuffer_ = 0, texture_ = 0, program_ = 0, vertex_array_ = 0;
  int width_ = 0, height_ = 0;
  GLint previous_framebuffer_ = 0;
  GLint previous_viewport_[4] = {};
  glm::vec4 bounds_{-1.0f, -1.0f, 1.0f, 1.0f};
};

}  // namespace Tovrel::Game

// A colour and depth image of the still part of a 3D scene (a lit grid and
// the counters resting in it), drawn once offscreen and laid onto the frame
// while nothing in it changes. Under a software renderer the still part costs
// most of a frame (thousands of triangles); laying the image costs one pass
// over the viewport.
//
// The image keeps depth as well as colour, so what moves (a falling counter,
// sparks) is drawn after it with the depth test and hides, or is hidden by,
// the still part as if the whole scene were drawn directly.
//
// The caller describes the still part by a key (every number its look
// depends on: transforms, settings, the state of each still object). The
// image is good for that key at the viewport size it was made at.
//
// Main thread; every call, and destruction, with the GL context current.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <vector>

namespace Tovrel::Game {

class SceneImageCache {
 public:
  using Key = std::vector<float>;

  SceneImageCache() = default;
  ~SceneImageCache();
  SceneImageCache(const SceneImageCache&) = delete;
  SceneImageCache& operator=(const SceneImageCache&) = delete;

  // Whether the image holds `key`'s scene at the current viewport's size.
  bool Holds(const Key& key) const;
  // Binds an offscreen target the size of the current viewport, with the
  // bound target's depth precision, cleared to colour 0 and depth 1; what
  // is drawn until End is the image of `key`, all of it within `bounds`
  // (the least and greatest corner, in normalised device coordinates). False, with the target left
  // alone and the image dropped, when no offscreen target can be made or
  // the bound target has no depth buffer: the caller then draws directly.
  // Once a target could not be made, Begin is false until Release.
  // A true Begin needs its End.
  bool Begin(const Key& key, const glm::vec4& bounds);
  // Puts back the framebuffer and viewport that were bound at Begin.
  void End();
  // Lays the image onto the current viewport: where anything was drawn into
  // it (within its bounds), its colour and depth are written as a draw with the current depth
  // test would write them (blending, culling and scissor are off for it).
  // GL state, the scissor box included, is left as found except the current program and the bindings
  // of texture units 0 and 1; the active unit is left at 0.
  void Composite() const;
  // Forgets the image (the next Holds is false); its buffers stay for reuse.
  void Invalidate() { valid_ = false; }
  // Frees the GL objects.
  void Release();

 private:
  bool Resize(int width, int height, int depth_bits);
  bool MakeProgram();
  void ReleaseTarget();

  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, vertex_array_ = 0;
  int width_ = 0, height_ = 0, depth_bits_ = 0;
  Key key_;
  glm::vec4 bounds_{-1.0f, -1.0f, 1.0f, 1.0f};
  bool valid_ = false;
  bool unavailable_ = false;
  GLint previous_framebuffer_ = 0;
  GLint previous_viewport_[4] = {};
};

}  // namespace Tovrel::Game

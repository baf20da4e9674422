// Scoped guards that change one piece of GL state and put it back.
//
// Both need a current GL context (with GLEW initialised) for their whole life
// and must be used on the thread that owns that context.
#pragma once

#include <GL/glew.h>

namespace Tovrel::Game {

// Enables or disables one capability (GL_BLEND, GL_DEPTH_TEST, ...) and
// restores its previous state on destruction.
class ScopedCapability {
 public:
  ScopedCapability(GLenum capability, bool enable);
  ~ScopedCapability();
  ScopedCapability(const ScopedCapability&) = delete;
  ScopedCapability& operator=(const ScopedCapability&) = delete;

 private:
  GLenum capability_;
  bool was_enabled_;
};

// Sets the blend function to (source, destination) for colour and alpha and
// restores the previous four factors on destruction. GL is not touched at all
// when the factors already match.
class ScopedBlendFunc {
 public:
  ScopedBlendFunc(GLenum source, GLenum destination);
  ~ScopedBlendFunc();
  ScopedBlendFunc(const ScopedBlendFunc&) = delete;
  ScopedBlendFunc& operator=(const ScopedBlendFunc&) = delete;

 private:
  GLint source_rgb_ = 0, destination_rgb_ = 0, source_alpha_ = 0, destination_alpha_ = 0;
  bool changed_ = false;
};

}  // namespace Tovrel::Game

// Scoped changes of GL state, restored when the scope ends.
#pragma once

#include <GL/glew.h>

namespace Tovrel::Game::Res::Internal {

class SavedCapability {
 public:
  // Records the capability's state before forcing it to `wanted`, so the destructor can put back
  // whatever it was.
  SavedCapability(GLenum capability, bool wanted) : capability_(capability), was_enabled_(glIsEnabled(capability)) {
    if (wanted)
      glEnable(capability_);
    else
      glDisable(capability_);
  }
  // Guards are destroyed in reverse order of construction, so nested guards of the same capability
  // unwind correctly.
  ~SavedCapability() {
    if (was_enabled_)
      glEnable(capability_);
    else
      glDisable(capability_);
  }
  // Copying is deleted so that one saved state is restored exactly once; the other guards follow
  // the same rule.
  SavedCapability(const SavedCapability&) = delete;
  SavedCapability& operator=(const SavedCapability&) = delete;

 private:
  GLenum capability_;
  GLboolean was_enabled_;
};

// Sets (source, destination) for colour and alpha only when they differ, and
// puts the previous factors back only if it changed them.
class SavedBlendFunc {
 public:
  SavedBlendFunc(GLenum source, GLenum destination) {
    glGetIntegerv(GL_BLEND_SRC_RGB, &saved_[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &saved_[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &saved_[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &saved_[3]);
    const auto s = static_cast<GLint>(source);
    const auto d = static_cast<GLint>(destination);
    // When all four factors already match, the call is skipped, and changed_ stays false so that
    // nothing is restored.
    if (saved_[0] == s && saved_[1] == d && saved_[2] == s && saved_[3] == d) return;
    glBlendFuncSeparate(source, destination, source, destination);
    changed_ = true;
  }
  ~SavedBlendFunc() {
    if (changed_) glBlendFuncSeparate(saved_[0], saved_[1], saved_[2], saved_[3]);
  }
  SavedBlendFunc(const SavedBlendFunc&) = delete;
  SavedBlendFunc& operator=(const SavedBlendFunc&) = delete;

 private:
  // Order: source colour, destination colour, source alpha, destination alpha, matching
  // glBlendFuncSeparate's arguments.
  GLint saved_[4] = {};
  bool changed_ = false;
};

class SavedDepthMask {
 public:
  // Unlike the blend guard, this always writes the mask, both on entry and on exit.
  explicit SavedDepthMask(bool wanted) {
    glGetBooleanv(GL_DEPTH_WRITEMASK, &saved_);
    glDepthMask(wanted ? GL_TRUE : GL_FALSE);
  }
  ~SavedDepthMask() { glDepthMask(saved_); }
  SavedDepthMask(const SavedDepthMask&) = delete;
  SavedDepthMask& operator=(const SavedDepthMask&) = delete;

 private:
  GLboolean saved_ = GL_TRUE;
};

}  // namespace Tovrel::Game::Res::Internal

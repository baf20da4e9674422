#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game {

ScopedCapability::ScopedCapability(GLenum capability, bool enable)
    : capability_(capability), was_enabled_(glIsEnabled(capability) == GL_TRUE) {
  if (enable)
    glEnable(capability_);
  else
    glDisable(capability_);
}

ScopedCapability::~ScopedCapability() {
  if (was_enabled_)
    glEnable(capability_);
  else
    glDisable(capability_);
}

ScopedBlendFunc::ScopedBlendFunc(GLenum source, GLenum destination) {
  glGetIntegerv(GL_BLEND_SRC_RGB, &source_rgb_);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination_rgb_);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &source_alpha_);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &destination_alpha_);
  const auto src = static_cast<GLint>(source), dst = static_cast<GLint>(destination);
  if (source_rgb_ == src && destination_rgb_ == dst && source_alpha_ == src && destination_alpha_ == dst) return;
  glBlendFuncSeparate(source, destination, source, destination);
  changed_ = true;
}

ScopedBlendFunc::~ScopedBlendFunc() {
  if (changed_)
    glBlendFuncSeparate(static_cast<GLenum>(source_rgb_), static_cast<GLenum>(destination_rgb_),
                        static_cast<GLenum>(source_alpha_), static_cast<GLenum>(destination_alpha_));
}

}  // namespace Tovrel::Game

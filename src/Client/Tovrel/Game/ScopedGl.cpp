/*
 * Each guard's constructor reads the current value of one piece of GL state into a member and then
 * sets the new value. Its destructor writes the saved value back. Guards in one scope are
 * destroyed in reverse order, so nested guards over the same state unwind to the value the
 * outermost one found.
 */
#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game {

// The old state is read before the change, so the destructor restores what the caller had rather
// than a default.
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

// All four factors are read because colour and alpha may have been set apart with
// glBlendFuncSeparate; the destructor puts the four back as they were.
ScopedBlendFunc::ScopedBlendFunc(GLenum source, GLenum destination) {
  glGetIntegerv(GL_BLEND_SRC_RGB, &source_rgb_);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination_rgb_);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &source_alpha_);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &destination_alpha_);
  const auto src = static_cast<GLint>(source), dst = static_cast<GLint>(destination);
  // When all four factors already match, no GL call is made and changed_ stays false, so the
  // destructor leaves GL alone too.
  if (source_rgb_ == src && destination_rgb_ == dst && source_alpha_ == src && destination_alpha_ == dst) return;
  glBlendFuncSeparate(source, destination, source, destination);
  changed_ = true;
}

ScopedBlendFunc::~ScopedBlendFunc() {
  if (changed_)
    glBlendFuncSeparate(static_cast<GLenum>(source_rgb_), static_cast<GLenum>(destination_rgb_),
                        static_cast<GLenum>(source_alpha_), static_cast<GLenum>(destination_alpha_));
}

ScopedDepthMask::ScopedDepthMask(bool write) {
  glGetBooleanv(GL_DEPTH_WRITEMASK, &was_writing_);
  glDepthMask(write ? GL_TRUE : GL_FALSE);
}

ScopedDepthMask::~ScopedDepthMask() {
  glDepthMask(was_writing_);
}

ScopedPixelStore::ScopedPixelStore(GLenum parameter, GLint value) : parameter_(parameter) {
  glGetIntegerv(parameter, &previous_);
  glPixelStorei(parameter, value);
}

ScopedPixelStore::~ScopedPixelStore() {
  glPixelStorei(parameter_, previous_);
}

ScopedArrayBufferBinding::ScopedArrayBufferBinding(GLuint buffer) {
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

ScopedArrayBufferBinding::~ScopedArrayBufferBinding() {
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous_));
}

ScopedVertexArrayBinding::ScopedVertexArrayBinding(GLuint vertex_array) {
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous_);
  glBindVertexArray(vertex_array);
}

ScopedVertexArrayBinding::~ScopedVertexArrayBinding() {
  glBindVertexArray(static_cast<GLuint>(previous_));
}

// Both the query and the rebinding act on the texture unit that is active at that moment. The
// active unit must therefore be the same at destruction as at construction.
ScopedTexture2dBinding::ScopedTexture2dBinding(GLuint texture) {
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
  glBindTexture(GL_TEXTURE_2D, texture);
}

ScopedTexture2dBinding::~ScopedTexture2dBinding() {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_));
}

// Only saves the box: the caller changes it with glScissor, and the destructor puts the saved box
// back. Whether the scissor test is enabled is not covered.
ScopedScissorBox::ScopedScissorBox() {
  glGetIntegerv(GL_SCISSOR_BOX, box_);
}

ScopedScissorBox::~ScopedScissorBox() {
  glScissor(box_[0], box_[1], box_[2], box_[3]);
}

}  // namespace Tovrel::Game

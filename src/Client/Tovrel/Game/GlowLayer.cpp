/*
 * Manages a scaled-down offscreen colour target for glows. Begin lazily builds the program and
 * vertex array, recreates texture and framebuffer when the scaled size changes, saves the current
 * framebuffer and viewport, binds the buffer and clears the bounds region. End restores the saved
 * binding and viewport, and Composite then adds the texture onto that saved viewport with one
 * three-vertex draw, scissored to the same bounds. Composite belongs after End, since it samples
 * the texture the buffer renders into.
 */
#include "Tovrel/Game/GlowLayer.h"

#include <algorithm>
#include <cmath>

#include "Tovrel/Game/RenderTexture.h"
#include "Tovrel/Game/Res/Shader.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Game/ViewportTriangle.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game {

namespace {

constexpr const char* kFragmentSource = R"(
#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
  fragColor = texture(u_texture, v_texCoord);
}
)";

}  // namespace

GlowLayer::~GlowLayer() {
  Release();
  // Program and vertex array survive Release, which every resize calls, so they are freed only
  // here.
  if (program_ != 0) glDeleteProgram(program_);
  if (vertex_array_ != 0) glDeleteVertexArrays(1, &vertex_array_);
}

void GlowLayer::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  // Zero sizes make the next Begin call Resize again, whatever size it asks for.
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
}

bool GlowLayer::MakeProgram() {
  // Built once and reused across resizes; when compilation fails program_ stays 0, so each later
  // Begin tries again and fails.
  if (program_ != 0) return true;
  program_ = Res::Shader::CreateShaderProgram(kViewportTriangleVertexSource, kFragmentSource);
  if (program_ == 0) return false;
  glGenVertexArrays(1, &vertex_array_);
  return true;
}

bool GlowLayer::Resize(int width, int height) {
  Release();
  // Framebuffer objects need GL 3.0 or the ARB extension; without either Begin fails and the glows
  // are drawn directly.
  if (!GLEW_VERSION_3_0 && !GLEW_ARB_framebuffer_object) return false;
  glGenTextures(1, &texture_);
  AllocateRenderTexture(texture_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, width, height);
  glGenFramebuffers(1, &framebuffer_);
  GLint previous = 0;
  // The caller's framebuffer binding is put back right after the completeness check, so Resize
  // leaves the binding as it found it.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    LOGW("The offscreen buffer of the glows is incomplete; glows are drawn directly.");
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool GlowLayer::Begin(int divisor, const glm::vec4& bounds) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (divisor < 1 || viewport[2] <= 0 || viewport[3] <= 0 || !MakeProgram()) return false;
  // Rounds up so the buffer covers the whole viewport: a width of 1366 with divisor 4 gives (1366
  // + 3) / 4 = 342 texels.
  const int width = (viewport[2] + divisor - 1) / divisor, height = (viewport[3] + divisor - 1) / divisor;
  if ((width != width_ || height != height_) && !Resize(width, height)) return false;
  // Saved before binding the buffer, for End to restore and for Composite to scissor in the same
  // pixels.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer_);
  for (int i = 0; i < 4; ++i) previous_viewport_[i] = viewport[i];
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  bounds_ = bounds;
  // Only the bounds region is cleared; the scissor box and test come back when these go out of
  // scope, and the clear colour is restored by hand below.
  const ScopedScissorBox keep_box;
  const ScopedCapability scissor(GL_SCISSOR_TEST, true);
  ScissorToBounds(bounds_, 0, 0, width_, height_);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  return true;
}

void GlowLayer::End() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer_));
  glViewport(previous_viewport_[0], previous_viewport_[1], previous_viewport_[2], previous_viewport_[3]);
}

void GlowLayer::Composite() const {
  if (program_ == 0 || texture_ == 0) return;
  const ScopedCapability blending(GL_BLEND, true);
  const ScopedBlendFunc additive(GL_ONE, GL_ONE);
  const ScopedCapability no_depth(GL_DEPTH_TEST, false);
  const ScopedCapability no_culling(GL_CULL_FACE, false);
  const ScopedDepthMask no_depth_writes(false);
  const ScopedScissorBox keep_box;
  const ScopedCapability scissor(GL_SCISSOR_TEST, true);
  // Scissoring to the bounds in the saved viewport's pixels keeps texels outside the region Begin
  // cleared, which may be stale, from being added.
  ScissorToBounds(bounds_, previous_viewport_[0], previous_viewport_[1], previous_viewport_[2], previous_viewport_[3]);
  const ScopedVertexArrayBinding vertex_array(vertex_array_);
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The vertex array has no buffers, so the three vertices of the viewport triangle are produced
  // by its vertex shader.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace Tovrel::Game

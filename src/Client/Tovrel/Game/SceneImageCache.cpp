/*
 * Draws a still scene once into an offscreen colour and depth image the size of the viewport, then
 * puts it back each frame with its depth. Begin sends drawing to the image, making a new image
 * first when the viewport size or depth bits change. End restores the caller's framebuffer and
 * viewport and marks the image valid. Holds tells whether the image matches the current viewport
 * size and key. Composite draws it inside the scissored bounds. If the program or a complete
 * framebuffer cannot be made, unavailable_ is set and Begin fails until Release.
 */
#include "Tovrel/Game/SceneImageCache.h"

#include "Tovrel/Game/RenderTexture.h"
#include "Tovrel/Game/Res/Shader.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Game/ViewportTriangle.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game {

namespace {

// Texel for pixel: the image is exactly the viewport's size. Where nothing
// was drawn the depth is still the clear value, and the frame keeps its own.
constexpr const char* kFragmentSource = R"(
#version 330 core
uniform sampler2D u_colour;
uniform sampler2D u_depth;
uniform ivec2 u_origin;
out vec4 fragColor;
void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy) - u_origin;
  float depth = texelFetch(u_depth, texel, 0).r;
  if (depth >= 1.0) discard;
  fragColor = texelFetch(u_colour, texel, 0);
  gl_FragDepth = depth;
}
)";

}  // namespace

SceneImageCache::~SceneImageCache() {
  Release();
}

void SceneImageCache::Release() {
  ReleaseTarget();
  if (program_ != 0) glDeleteProgram(program_);
  if (vertex_array_ != 0) glDeleteVertexArrays(1, &vertex_array_);
  program_ = vertex_array_ = 0;
  // Clearing the flag lets the next Begin try building everything again.
  unavailable_ = false;
}

void SceneImageCache::ReleaseTarget() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteTextures(1, &colour_);
  if (depth_ != 0) glDeleteTextures(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  // Zero sizes force a new image at the next Begin.
  width_ = height_ = depth_bits_ = 0;
  valid_ = false;
}

bool SceneImageCache::MakeProgram() {
  if (program_ != 0) return true;
  program_ = Res::Shader::CreateShaderProgram(kViewportTriangleVertexSource, kFragmentSource);
  if (program_ == 0) {
    unavailable_ = true;
    return false;
  }
  glGenVertexArrays(1, &vertex_array_);
  glUseProgram(program_);
  // The sampler units are fixed once: colour on 0 and depth on 1, as Composite binds them.
  // glUniform needs the program current, hence the bracketing glUseProgram calls.
  glUniform1i(glGetUniformLocation(program_, "u_colour"), 0);
  glUniform1i(glGetUniformLocation(program_, "u_depth"), 1);
  glUseProgram(0);
  return true;
}

bool SceneImageCache::Resize(int width, int height, int depth_bits) {
  ReleaseTarget();
  // Framebuffer objects need GL 3.0 or ARB_framebuffer_object.
  if (!GLEW_VERSION_3_0 && !GLEW_ARB_framebuffer_object) {
    unavailable_ = true;
    return false;
  }
  glGenTextures(1, &colour_);
  AllocateRenderTexture(colour_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, width, height);
  glGenTextures(1, &depth_);
  // The depth tests inside the image are then those of the frame itself.
  AllocateRenderTexture(depth_, depth_bits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT,
                        GL_UNSIGNED_INT, GL_NEAREST, width, height);
  glGenFramebuffers(1, &framebuffer_);
  GLint previous = 0;
  // The current binding is saved and restored so Resize does not change the caller's target.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    LOGW("The offscreen image of the still scene is incomplete; the scene is drawn directly.");
    ReleaseTarget();
    unavailable_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  depth_bits_ = depth_bits;
  return true;
}

bool SceneImageCache::Holds(const Key& key) const {
  if (!valid_) return false;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Only the viewport's width and height are compared; its position may differ.
  return viewport[2] == width_ && viewport[3] == height_ && key == key_;
}

bool SceneImageCache::Begin(const Key& key, const glm::vec4& bounds) {
  // Invalidating first means a failed Begin leaves no old image for Composite to draw.
  valid_ = false;
  if (unavailable_) return false;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint depth_bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  // This fails for a zero-sized viewport or a framebuffer without a depth buffer.
  if (viewport[2] <= 0 || viewport[3] <= 0 || depth_bits <= 0 || !MakeProgram()) return false;
  if ((viewport[2] != width_ || viewport[3] != height_ || depth_bits != depth_bits_) &&
      !Resize(viewport[2], viewport[3], depth_bits))
    return false;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer_);
  for (int i = 0; i < 4; ++i) previous_viewport_[i] = viewport[i];
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // The image starts at 0,0 whatever the viewport's position. The shader subtracts u_origin on
  // readback: with the viewport at (80, 0), fragment (100, 10) reads texel (20, 10).
  glViewport(0, 0, width_, height_);
  // Scissoring is off and depth writes on so the clear covers the whole image. Both go back to the
  // caller's settings when Begin returns.
  const ScopedCapability no_scissor(GL_SCISSOR_TEST, false);
  const ScopedDepthMask depth_writes(true);
  GLfloat clear_colour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_colour);
  GLfloat clear_depth = 1.0f;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear_depth);
  // Clearing to depth 1.0 marks untouched texels, which the composite shader discards. The
  // caller's clear values are put back afterwards.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
  glClearDepth(clear_depth);
  key_ = key;
  bounds_ = bounds;
  return true;
}

void SceneImageCache::End() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer_));
  glViewport(previous_viewport_[0], previous_viewport_[1], previous_viewport_[2], previous_viewport_[3]);
  // This must follow a Begin that returned true, since it restores the framebuffer and viewport
  // that Begin saved.
  valid_ = true;
}

void SceneImageCache::Composite() const {
  if (!valid_ || program_ == 0) return;
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Depth testing makes the image compete with what the frame already holds. Blending is off
  // because image colours replace frame colours, and culling is off so the triangle's winding does
  // not matter.
  const ScopedCapability depth_test(GL_DEPTH_TEST, true);
  const ScopedDepthMask depth_writes(true);
  const ScopedCapability no_blending(GL_BLEND, false);
  const ScopedCapability no_culling(GL_CULL_FACE, false);
  // Only where the scene was drawn: the rest of the pass would be discarded.
  const ScopedScissorBox keep_box;
  const ScopedCapability scissor(GL_SCISSOR_TEST, true);
  // The box comes from the bounds given to Begin, taken within the current viewport.
  ScissorToBounds(bounds_, viewport[0], viewport[1], viewport[2], viewport[3]);
  const ScopedVertexArrayBinding vertex_array(vertex_array_);
  glUseProgram(program_);
  glUniform2i(glGetUniformLocation(program_, "u_origin"), viewport[0], viewport[1]);
  // Binding depth first leaves unit 0 active, as the caller expects.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  // A single triangle from the attribute-less vertex array; its positions come from the
  // viewport-triangle vertex source.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace Tovrel::Game

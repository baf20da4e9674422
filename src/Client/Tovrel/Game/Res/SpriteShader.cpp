/*
 * Draws sprites, text and particles on top of the sprite program. A second program and vertex
 * array reuse the base quad buffer and add per-instance particle data. Text converts UTF-8 to
 * atlas bytes and draws one textured quad per byte through RenderSprite. Text areas break lines
 * first and then draw each line one glyph height lower. Measuring runs the same path with drawing
 * switched off, so the line counts always agree.
 */
#include "Tovrel/Game/Res/SpriteShader.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Tovrel/Game/Res/Internal/TextLayout.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

namespace {

constexpr float kGlyphSize = 16.0f;
// The advance is smaller than the glyph, so neighbouring glyphs overlap. Three characters span 2 ×
// 10.667 + 16 = 37.33 units.
constexpr float kGlyphAdvance = 32.0f / 3.0f;

// Binds the atlas with linear filtering; throws without a resource manager.
void BindFontTexture() {
  // GetInstance is evaluated before any texture state changes, so a missing manager throws with
  // nothing bound.
  glBindTexture(GL_TEXTURE_2D, LegacyResourceManager::GetInstance().GetFontTexture());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

SpriteShader::SpriteShader() : Shader(kVerticesFor2d, sizeof(kVerticesFor2d)) {
  // A failure here is only logged; the sprite part stays usable and HasParticleInstancing reports
  // false.
  InitParticleInstancing();
}

SpriteShader::~SpriteShader() {
  DestroyParticleInstancing();
}

void SpriteShader::InitParticleInstancing() {
  particle_program_ = CreateShaderProgram(GetParticleVertexShaderSource(), GetParticleFragmentShaderSource());
  if (particle_program_ == 0) {
    LOGE("Failed to create particle instancing shader program.");
    return;
  }
  view_projection_location_ = glGetUniformLocation(particle_program_, "u_viewProjection");
  particle_texture_location_ = glGetUniformLocation(particle_program_, "u_texture");

  glGenBuffers(1, &instance_buffer_);
  glGenVertexArrays(1, &particle_vertex_array_);
  const ScopedVertexArrayBinding vertex_array(particle_vertex_array_);
  // The particle vertex array takes the sprite quad from vertex_buffer_ at fixed locations 0 and
  // 1, not at the sprite program's looked-up locations.
  const ScopedArrayBufferBinding buffer(vertex_buffer_);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(1);
  // Each attribute pointer captures the buffer bound when it is set, so the instance buffer must
  // be bound before attributes 2 to 4.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  const GLsizei stride = sizeof(Particle);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, position)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, color)));
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Particle, size)));
  for (GLuint location = 2; location <= 4; ++location) {
    glEnableVertexAttribArray(location);
    // A divisor of 1 advances these attributes once per particle instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
}

void SpriteShader::DestroyParticleInstancing() {
  if (particle_program_ != 0) glDeleteProgram(particle_program_);
  if (particle_vertex_array_ != 0) glDeleteVertexArrays(1, &particle_vertex_array_);
  if (instance_buffer_ != 0) glDeleteBuffers(1, &instance_buffer_);
  // Zeroing the names makes a second call a no-op and lets InitParticleInstancing run again.
  particle_program_ = 0;
  particle_vertex_array_ = 0;
  instance_buffer_ = 0;
}

void SpriteShader::RenderSprite(const glm::mat4& projection, const glm::mat4& model, const glm::vec4& color,
                                const glm::mat4& tex_matrix) const {
  const glm::mat4 mvp = projection * model;
  glUniform4fv(color_location_, 1, glm::value_ptr(color));
  glUniformMatrix4fv(mvp_location_, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniformMatrix4fv(tex_matrix_location_, 1, GL_FALSE, glm::value_ptr(tex_matrix));
  // The 4-vertex fan forms two triangles over the unit quad. The uniforms go to program_, so the
  // caller must have called Use.
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void SpriteShader::RenderParticles(const glm::mat4& view_projection, std::span<const Particle> particles) const {
  if (particles.empty() || !HasParticleInstancing()) return;
  ScopedCapability blending(GL_BLEND, true);
  ScopedBlendFunc additive(GL_ONE, GL_ONE);
  ScopedDepthMask no_depth_writes(false);

  glUseProgram(particle_program_);
  glUniformMatrix4fv(view_projection_location_, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform1i(particle_texture_location_, 0);
  const ScopedVertexArrayBinding vertex_array(particle_vertex_array_);
  {
    const ScopedArrayBufferBinding buffer(instance_buffer_);
    // The buffer is specified anew on every call at 32 bytes per particle. The vertex array
    // already refers to it, so it need not stay bound for the draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size_bytes()), particles.data(), GL_STREAM_DRAW);
  }
  // Each instance redraws the same 4-vertex fan, one per particle.
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(particles.size()));
}

void SpriteShader::RenderText(const std::string& text, const glm::mat4& projection, const glm::mat4& model,
                              const glm::vec3& color) const {
  // This call is made only for its check: it throws when there is no resource manager, before
  // anything is converted or drawn.
  LegacyResourceManager::GetInstance();
  RenderLatin1(Internal::Utf8ToLatin1(text), projection, model, color);
}

void SpriteShader::RenderLatin1(std::string_view text, const glm::mat4& projection, const glm::mat4& model,
                                const glm::vec3& color) const {
  // Depth testing is off so text shows over the scene; these scoped settings go back to their old
  // values at return.
  ScopedCapability no_depth_test(GL_DEPTH_TEST, false);
  ScopedCapability blending(GL_BLEND, true);
  ScopedBlendFunc transparency(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  BindFontTexture();
  const glm::vec4 tint(color, 1.0f);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const float column = static_cast<float>(c % 16);
    const float row = static_cast<float>(c / 16);
    // Byte c selects atlas cell (c % 16, c / 16). For 'A' (65) that is column 1, row 4, so the
    // matrix shifts texture coordinates by (0.0625, 0.25) and shrinks them to 1/16.
    const glm::mat4 tex_matrix = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(column / 16.0f, row / 16.0f, 0)),
                                            glm::vec3(1.0f / 16.0f, 1.0f / 16.0f, 1.0f));
    // Glyph i starts i advances to the right; glyph 3 starts at x = 32 and is scaled to 16 × 16.
    const glm::mat4 glyph = glm::scale(glm::translate(model, glm::vec3(static_cast<float>(i) * kGlyphAdvance, 0, 0)),
                                       glm::vec3(kGlyphSize, kGlyphSize, 1.0f));
    RenderSprite(projection, glyph, tint, tex_matrix);
  }
}

unsigned SpriteShader::RenderTextArea(const std::string& text, unsigned width, const glm::mat4& projection,
                                      const glm::mat4& model, const glm::vec3& color) const {
  return RenderTextAreaInternal(text, width, false, projection, model, color);
}

unsigned SpriteShader::CalculateTextBoxLines(const std::string& text, unsigned width) const {
  return RenderTextAreaInternal(text, width, true, glm::mat4(1.0f), glm::mat4(1.0f), glm::vec3(1.0f));
}

unsigned SpriteShader::RenderTextAreaInternal(const std::string& text, unsigned width, bool measure_only,
                                              const glm::mat4& projection, const glm::mat4& model,
                                              const glm::vec3& color) const {
  // In measure mode nothing touches GL, which is why CalculateTextBoxLines needs neither GL nor a
  // resource manager.
  if (!measure_only) BindFontTexture();
  const std::string converted = Internal::ExpandLineBreakTags(Internal::Utf8ToLatin1(text));
  // Line begin and length index into `converted`, so the substrings below must be cut from that
  // same string.
  const std::vector<Internal::TextLine> lines = Internal::BreakLines(converted, width);
  if (!measure_only) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // Line k is moved down 16 × k units; the third line (k = 2) is at y = -32.
      const glm::mat4 line_model = glm::translate(model, glm::vec3(0, -kGlyphSize * static_cast<float>(k), 0));
      RenderLatin1(std::string_view(converted).substr(lines[k].begin, lines[k].length), projection, line_model, color);
    }
  }
  return static_cast<unsigned>(lines.size());
}

}  // namespace Tovrel::Game::Res

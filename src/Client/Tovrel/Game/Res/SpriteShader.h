// The 2D drawing of every screen: sprites on the unit quad, text from the
// 16 × 16 glyph atlas "Textures/GUI/Font.png", and particles in one
// instanced draw.
//
// Text units: a glyph is a 16 by 16 square and the advance is 32/3 units
// (10.666667); line k of a text area is 16 × k units below the first. Text is
// UTF-8; characters outside Latin-1 draw the atlas's unknown-character glyph.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <span>
#include <string>

#include "Tovrel/Game/Res/Shader.h"

namespace Tovrel::Game::Res {

// The unit quad in triangle-fan order, (x, y, u, v); v runs opposite to y.
inline constexpr float kVerticesFor2d[16] = {0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0};

class SpriteShader : public Shader {
 public:
  // One particle instance, 32 bytes as uploaded.
  struct Particle {
    glm::vec3 position;
    glm::vec4 color;  // RGBA
    float size;       // half-diagonal of the diamond, world units
  };

  // Throws like Shader. A particle program that does not build is logged and
  // only disables RenderParticles.
  SpriteShader();
  ~SpriteShader() override;

  void InitParticleInstancing();
  void DestroyParticleInstancing();
  bool HasParticleInstancing() const { return particle_program_ != 0 && particle_vertex_array_ != 0; }

  // Draws the unit quad. The caller has called Use() and bound the texture to unit 0.
  void RenderSprite(const glm::mat4& projection, const glm::mat4& model, const glm::vec4& color,
                    const glm::mat4& tex_matrix) const;

  // Draws every particle with additive blending and no depth writes, leaving
  // blending, blend factors and depth writes as they were. The particle
  // program stays current: call Use() again before drawing sprites. The caller
  // has bound the particle texture to unit 0.
  void RenderParticles(const glm::mat4& view_projection, std::span<const Particle> particles) const;

  // Draws one line of UTF-8 text, every character included, with the model's
  // origin at the first glyph's bottom left. The caller has called Use().
  // Throws std::runtime_error("ResourceManager has not yet been initialized.")
  // without a resource manager, and the manager's error when the font is missing.
  void RenderText(const std::string& text, const glm::mat4& projection, const glm::mat4& model,
                  const glm::vec3& color) const;

  // Draws the text wrapped at `width` characters ("<br>" tags and line feeds
  // break lines); returns the number of lines.
  unsigned RenderTextArea(const std::string& text, unsigned width, const glm::mat4& projection, const glm::mat4& model,
                          const glm::vec3& color) const;
  // The number of lines RenderTextArea would draw; needs no GL or resource manager.
  unsigned CalculateTextBoxLines(const std::string& text, unsigned width) const;

 private:
  unsigned RenderTextAreaInternal(const std::string& text, unsigned width, bool measure_only,
                                  const glm::mat4& projection, const glm::mat4& model, const glm::vec3& color) const;
  // Draws bytes already converted to the atlas's encoding.
  void RenderLatin1(std::string_view text, const glm::mat4& projection, const glm::mat4& model,
                    const glm::vec3& color) const;

  GLuint particle_program_ = 0;
  GLuint particle_vertex_array_ = 0;
  GLuint instance_buffer_ = 0;
  GLint view_projection_location_ = -1;
  GLint particle_texture_location_ = -1;
};

static_assert(sizeof(SpriteShader::Particle) == 32);
static_assert(offsetof(SpriteShader::Particle, color) == 12);
static_assert(offsetof(SpriteShader::Particle, size) == 28);

}  // namespace Tovrel::Game::Res

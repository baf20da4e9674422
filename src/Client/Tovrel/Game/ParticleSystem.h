// A small emitter of textured particles (the 3D grid's puffs, blasts and
// lines).
//
// Properties at birth are curves of the system's age in seconds; properties
// over a particle's life are curves of its life fraction, 0 at birth and 1 at
// death. The owner sets the curves, `position` and `texture`, calls
// Initialize with a pool size, then Update each step and Render each frame.
// A pool of 0 makes a static system: one sprite at `position`.
// Main thread only; Render needs a current GL context.
#pragma once

#include <GL/glew.h>
#include <absl/random/random.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Math/LinearFunction.h"

namespace Tovrel::Game {

// How sprites are fitted to the view before drawing: those wholly outside it
// or too faint to change a pixel are dropped, and none covers more than
// `max_extent` of the view's half-height (0 for no cap).
struct SpriteView {
  glm::mat4 view_projection{1.0f};
  float max_extent = 0.0f;
};

// Fits `sprite` to the view: false when it is not to be drawn; otherwise its
// size may shrink to the cap, and `bounds` (when given: the least and the
// greatest corner in normalised device coordinates) grows to hold it.
bool FitSprite(const SpriteView& view, Res::SpriteShader::Particle& sprite, glm::vec4* bounds = nullptr);

class ParticleSystem {
 public:
  struct Particle {
    float life;      // fraction of the life spent; dead at 1 or more
    float lifeRate;  // 1 / lifetime, per second
    float size;
    glm::vec3 position;
    glm::vec3 velocity;  // world units per second
    float intensity;
  };

  ParticleSystem();
  virtual ~ParticleSystem() = default;

  // Restarts the effect: age 0, `count` dead particles (static when 0). The
  // only allocation of the effect's life.
  void Initialize(std::uint32_t count);
  // Advances the age and the particles by `dt` seconds, giving new lives to
  // dead particles as the emission rate allows.
  void Update(float dt);
  // Draws the living particles in one instanced call (additive blending, no
  // depth writes), with `texture` bound to unit 0.
  void Render(const Res::SpriteShader& shader, const glm::mat4& view_projection) const;
  // Appends the living particles that FitSprite keeps to `out`, every
  // `stride`-th one (at least 1) with its colour multiplied by `stride`, so
  // that a thinned effect keeps its brightness. For drawing several systems
  // of one texture in one call.
  // `bounds` as for FitSprite.
  void AppendInstances(const SpriteView& view, int stride, std::vector<Res::SpriteShader::Particle>& out,
                       glm::vec4* bounds = nullptr) const;

  void Regenerate(Particle& particle);
  // `mean` ± `half_width`, uniformly; `mean` itself when the half-width is not positive.
  float RandomApprox(float mean, float half_width);

  glm::vec3 position{0.0f};
  Math::LinearFunction lifetime;
  Math::LinearFunction emissionRate;
  Math::LinearFunction size;
  Math::LinearFunction speed;
  Math::LinearFunction intensity;
  GLuint texture = 0;
  Math::LinearFunction lifetimeVariation;
  Math::LinearFunction sizeVariation;
  Math::LinearFunction speedVariation;
  Math::LinearFunction sizeOverLife;
  Math::LinearFunction speedOverLife;
  Math::LinearFunction intensityOverLife;
  Math::LinearFunction redOverLife;
  Math::LinearFunction greenOverLife;
  Math::LinearFunction blueOverLife;
  float age = 0.0f;
  bool isStatic = true;
  std::vector<Particle> particles;
  absl::BitGen random;
  std::uint32_t liveCount = 1;
  float emissionAccumulator = 0.0f;

 private:
  // Reused by Render so that drawing allocates nothing once warmed up.
  mutable std::vector<Res::SpriteShader::Particle> instances_;
};

}  // namespace Tovrel::Game

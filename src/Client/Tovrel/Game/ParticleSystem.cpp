/*
 * Simulates a pool of particles whose size is fixed at Initialize. Update ages and moves the live
 * ones and reuses dead slots as an emission accumulator owes whole particles, which Regenerate
 * samples from curves read at the system's age. AppendInstances turns live particles into sprite
 * instances through FitSprite, which culls, caps screen size and widens a bounds box; Render draws
 * them all.
 */
#include "Tovrel/Game/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game {

ParticleSystem::ParticleSystem() {
  intensity.SetToConstant(1.0f);
  sizeOverLife.AddPoint(0.0f, 1.0f);
  sizeOverLife.AddPoint(1.0f, 0.0f);
  speedOverLife.SetToConstant(1.0f);
  intensityOverLife.AddPoint(0.0f, 1.0f);
  intensityOverLife.AddPoint(1.0f, 0.0f);
  redOverLife.SetToConstant(1.0f);
  greenOverLife.SetToConstant(1.0f);
  blueOverLife.SetToConstant(1.0f);
}

void ParticleSystem::Initialize(std::uint32_t count) {
  age = 0.0f;
  emissionAccumulator = 0.0f;
  // A count of 0 makes a static system; a liveCount of 1 keeps the early returns in
  // AppendInstances and Render from skipping it.
  isStatic = count == 0;
  particles.assign(count, Particle{1.0f, 0.0f, 0.0f, glm::vec3(0.0f), glm::vec3(0.0f), 0.0f});
  liveCount = count == 0 ? 1 : 0;
}

void ParticleSystem::Update(float dt) {
  age += dt;
  if (isStatic) return;
  // Fractions carry over between frames: at a rate of 30 and dt 0.016 the accumulator gains 0.48,
  // so a particle is born about every other frame.
  emissionAccumulator += emissionRate(age) * dt;
  if (liveCount == 0 && emissionAccumulator < 1.0f) return;
  for (Particle& particle : particles) {
    if (particle.life < 1.0f) {
      particle.life += particle.lifeRate * dt;
      if (particle.life < 1.0f) {
        particle.position += particle.velocity * (speedOverLife(particle.life) * dt);
      } else if (emissionAccumulator >= 1.0f) {
        Regenerate(particle);
        emissionAccumulator -= 1.0f;
      } else {
        --liveCount;
      }
    } else if (emissionAccumulator >= 1.0f) {
      Regenerate(particle);
      ++liveCount;
      emissionAccumulator -= 1.0f;
    }
  }
}

float ParticleSystem::RandomApprox(float mean, float half_width) {
  // Written as !(> 0) so a zero, negative or NaN width returns the mean without sampling.
  if (!(half_width > 0.0f)) return mean;
  return absl::Uniform(absl::IntervalClosedClosed, random, mean - half_width, mean + half_width);
}

void ParticleSystem::Regenerate(Particle& particle) {
  particle.life = 0.0f;
  // Life runs from 0 to 1, so a sampled lifetime of 2 gives a lifeRate of 0.5 per unit of dt.
  particle.lifeRate = 1.0f / RandomApprox(lifetime(age), lifetimeVariation(age) / 2.0f);
  particle.size = RandomApprox(size(age), sizeVariation(age) / 2.0f);
  particle.position = position;
  const float s = RandomApprox(speed(age), speedVariation(age) / 2.0f);
  if (s == 0.0f) {
    particle.velocity = glm::vec3(0.0f);
  } else {
    // A z uniform in [-1, 1] with a uniform angle gives a direction uniform over the sphere; r
    // makes it unit length before scaling by s.
    const float z = absl::Uniform(absl::IntervalClosedClosed, random, -1.0f, 1.0f);
    const float angle = absl::Uniform(absl::IntervalClosedOpen, random, 0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    particle.velocity = glm::vec3(std::cos(angle) * r * s, std::sin(angle) * r * s, z * s);
  }
  particle.intensity = intensity(age);
}

bool FitSprite(const SpriteView& view, Res::SpriteShader::Particle& sprite, glm::vec4* bounds) {
  // Additive sprites fainter than half a step of an 8-bit channel change nothing.
  constexpr float kFaintest = 0.5f / 255.0f;
  if (!(std::max({sprite.color.r, sprite.color.g, sprite.color.b}) >= kFaintest) || !(sprite.size > 0.0f)) return false;
  const glm::mat4& m = view.view_projection;
  const glm::vec4 clip = m * glm::vec4(sprite.position, 1.0f);
  if (!(clip.w > 0.0f)) return false;
  // The diamond reaches 1.5 sizes from its centre at most along the model's x and y.
  const float reach = 1.5f * sprite.size / clip.w;
  float extent_x = reach * (std::abs(m[0][0]) + std::abs(m[1][0]));
  float extent_y = reach * (std::abs(m[0][1]) + std::abs(m[1][1]));
  const float x = clip.x / clip.w, y = clip.y / clip.w;
  if (x - extent_x > 1.0f || x + extent_x < -1.0f || y - extent_y > 1.0f || y + extent_y < -1.0f) return false;
  // Caps the half-height in device coordinates: an extent of 0.4 with a cap of 0.1 shrinks size
  // and both extents to a quarter.
  if (view.max_extent > 0.0f && extent_y > view.max_extent) {
    const float shrink = view.max_extent / extent_y;
    sprite.size *= shrink;
    extent_x *= shrink;
    extent_y *= shrink;
  }
  if (bounds)
    *bounds = glm::vec4(glm::min(glm::vec2(*bounds), glm::vec2(x - extent_x, y - extent_y)),
                        glm::max(glm::vec2((*bounds)[2], (*bounds)[3]), glm::vec2(x + extent_x, y + extent_y)));
  return true;
}

void ParticleSystem::AppendInstances(const SpriteView& view, int stride, std::vector<Res::SpriteShader::Particle>& out,
                                     glm::vec4* bounds) const {
  if (liveCount == 0) return;
  // Keeping every stride-th live particle and multiplying its colour by the stride keeps the added
  // light about the same: stride 4 draws a quarter of the sprites, each four times as bright.
  stride = std::max(stride, 1);
  const auto gain = static_cast<float>(stride);
  auto add = [&](Res::SpriteShader::Particle sprite) {
    if (FitSprite(view, sprite, bounds)) out.push_back(sprite);
  };
  if (isStatic) {
    const float a = intensity(age);
    if (a > 0.0f)
      add({position, glm::vec4(redOverLife(0) * a, greenOverLife(0) * a, blueOverLife(0) * a, a), size(age)});
    return;
  }
  int index = 0;
  for (const Particle& particle : particles) {
    const float t = particle.life;
    if (!(t < 1.0f)) continue;
    // The index counts live particles only, so thinning spreads evenly over them rather than over
    // slots.
    if (index++ % stride != 0) continue;
    const float k = particle.intensity * intensityOverLife(t);
    if (!(k > 0.0f)) continue;
    add({particle.position,
         glm::vec4(redOverLife(t) * k * gain, greenOverLife(t) * k * gain, blueOverLife(t) * k * gain, k),
         particle.size * sizeOverLife(t)});
  }
}

void ParticleSystem::Render(const Res::SpriteShader& shader, const glm::mat4& view_projection) const {
  if (liveCount == 0) return;
  const ScopedTexture2dBinding binding(texture);
  instances_.clear();
  // Stride 1 and no cap: every particle that survives culling is drawn, and instances_ is cleared
  // and refilled on each call.
  AppendInstances(SpriteView{view_projection, 0.0f}, 1, instances_);
  shader.RenderParticles(view_projection, instances_);
}

}  // namespace Tovrel::Game

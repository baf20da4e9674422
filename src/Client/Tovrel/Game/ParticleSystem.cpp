#include "Tovrel/Game/ParticleSystem.h"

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
  isStatic = count == 0;
  particles.assign(count, Particle{1.0f, 0.0f, 0.0f, glm::vec3(0.0f), glm::vec3(0.0f), 0.0f});
  liveCount = count == 0 ? 1 : 0;
}

void ParticleSystem::Update(float dt) {
  age += dt;
  if (isStatic) return;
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
  if (!(half_width > 0.0f)) return mean;
  return absl::Uniform(absl::IntervalClosedClosed, random, mean - half_width, mean + half_width);
}

void ParticleSystem::Regenerate(Particle& particle) {
  particle.life = 0.0f;
  particle.lifeRate = 1.0f / RandomApprox(lifetime(age), lifetimeVariation(age) / 2.0f);
  particle.size = RandomApprox(size(age), sizeVariation(age) / 2.0f);
  particle.position = position;
  const float s = RandomApprox(speed(age), speedVariation(age) / 2.0f);
  if (s == 0.0f) {
    particle.velocity = glm::vec3(0.0f);
  } else {
    const float z = absl::Uniform(absl::IntervalClosedClosed, random, -1.0f, 1.0f);
    const float angle = absl::Uniform(absl::IntervalClosedOpen, random, 0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    particle.velocity = glm::vec3(std::cos(angle) * r * s, std::sin(angle) * r * s, z * s);
  }
  particle.intensity = intensity(age);
}

void ParticleSystem::Render(const Res::SpriteShader& shader, const glm::mat4& view_projection) const {
  if (liveCount == 0) return;
  const ScopedTexture2dBinding binding(texture);
  std::vector<Res::SpriteShader::Particle>& instances = instances_;
  instances.clear();
  if (isStatic) {
    const float a = intensity(age);
    if (a > 0.0f) {
      instances.push_back(
          {position, glm::vec4(redOverLife(0) * a, greenOverLife(0) * a, blueOverLife(0) * a, a), size(age)});
    }
  } else {
    for (const Particle& particle : particles) {
      const float t = particle.life;
      if (!(t < 1.0f)) continue;
      const float k = particle.intensity * intensityOverLife(t);
      if (!(k > 0.0f)) continue;
      instances.push_back({particle.position,
                           glm::vec4(redOverLife(t) * k, greenOverLife(t) * k, blueOverLife(t) * k, k),
                           particle.size * sizeOverLife(t)});
    }
  }
  shader.RenderParticles(view_projection, instances);
}

}  // namespace Tovrel::Game

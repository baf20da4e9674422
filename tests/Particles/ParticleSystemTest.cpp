/*
 * Exercises ParticleSystem's simulation and its drawing. Initialize with a pool size makes that
 * many dead particles (life 1), while a pool of 0 makes one static sprite. Update ages the system,
 * adds births owed at emissionRate to emissionAccumulator, spends them on free particles and moves
 * live ones. The drawing tests render through SpriteShader on a real 64 x 64 GL context and read
 * back pixels.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "GlTestContext.h"
#include "TestSupport.h"
#include "Tovrel/Game/ParticleSystem.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/ResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"

using Tovrel::Game::ParticleSystem;

namespace {

// A particle counts as alive while life is below 1; dead ones sit at exactly 1. Used to check
// liveCount against the pool itself.
std::uint32_t Alive(const ParticleSystem& system) {
  std::uint32_t count = 0;
  for (const auto& particle : system.particles) count += particle.life < 1.0f ? 1 : 0;
  return count;
}

// The curves are set before Initialize builds the pool. Rate is births per second, so a rate of 10
// with a pool of 5 fills the pool in half a second.
std::unique_ptr<ParticleSystem> Emitter(float rate, float lifetime, std::uint32_t pool) {
  auto emitter = std::make_unique<ParticleSystem>();
  ParticleSystem& system = *emitter;
  system.emissionRate.SetToConstant(rate);
  system.lifetime.SetToConstant(lifetime);
  system.size.SetToConstant(1.0f);
  system.speed.SetToConstant(2.0f);
  system.Initialize(pool);
  return emitter;
}

TEST(ParticleSystem, InitializeMakesADeadPoolOrAStaticSprite) {
  auto emitter = Emitter(10, 1, 5);
  ParticleSystem& system = *emitter;
  EXPECT_FALSE(system.isStatic);
  EXPECT_EQ(system.particles.size(), 5u);
  EXPECT_EQ(system.liveCount, 0u);
  for (const auto& particle : system.particles) EXPECT_EQ(particle.life, 1.0f);
  // Re-initializing with 0 turns the same system into a static sprite, counted as one live
  // particle.
  system.Initialize(0);
  EXPECT_TRUE(system.isStatic);
  EXPECT_EQ(system.liveCount, 1u);
  system.Update(2.5f);
  EXPECT_FLOAT_EQ(system.age, 2.5f);
  EXPECT_EQ(system.emissionAccumulator, 0.0f);  // static systems only age
}

TEST(ParticleSystem, FullPoolKeepsOwedBirthsInTheAccumulator) {
  auto emitter = Emitter(10, 1, 5);
  ParticleSystem& system = *emitter;
  for (int step = 0; step < 50; ++step) {
    system.Update(0.01f);
    EXPECT_LE(system.liveCount, 5u);
    EXPECT_EQ(system.liveCount, Alive(system));
  }
  // Half a second at 10 per second owes 5 births, all of them made.
  EXPECT_EQ(system.liveCount, 5u);
  // Thirty more steps owe 0.3 s × 10 = 3 births. The first particles, with a 1 s lifetime, are all
  // still alive, so those births wait in the accumulator.
  for (int step = 0; step < 30; ++step) system.Update(0.01f);
  EXPECT_EQ(system.liveCount, 5u);
  EXPECT_NEAR(system.emissionAccumulator, 3.0f, 0.05f);  // births waiting for a free particle
}

TEST(ParticleSystem, ParticlesDieOutOnceTheRateDropsToZero) {
  auto emitter = Emitter(10, 1, 5);
  ParticleSystem& system = *emitter;
  for (int step = 0; step < 50; ++step) system.Update(0.01f);
  ASSERT_EQ(system.liveCount, 5u);
  system.emissionRate.SetToConstant(0.0f);
  // Clearing the accumulator drops births still owed, so none can refill the pool.
  system.emissionAccumulator = 0.0f;
  // 1.2 s outlasts the 1 s lifetime of every particle.
  for (int step = 0; step < 120; ++step) system.Update(0.01f);
  EXPECT_EQ(system.liveCount, 0u);
  EXPECT_EQ(Alive(system), 0u);
  const auto before = system.particles.front().position;
  system.Update(1.0f);
  EXPECT_EQ(system.particles.front().position, before);  // only the age moves
}

TEST(ParticleSystem, FixedLifetimeLastsExactly) {
  auto emitter = Emitter(1, 0.5f, 1);
  ParticleSystem& system = *emitter;
  system.Update(1.0f);  // one birth owed and made
  ASSERT_EQ(system.liveCount, 1u);
  // lifeRate is 1 / lifetime: 1 / 0.5 = 2 per second.
  EXPECT_FLOAT_EQ(system.particles[0].lifeRate, 2.0f);
  system.emissionRate.SetToConstant(0.0f);
  system.Update(0.25f);
  // Life starts at 0 and rises by lifeRate × dt: 2 × 0.25 = 0.5.
  EXPECT_FLOAT_EQ(system.particles[0].life, 0.5f);
  // 0.4999 s in all gives life 0.9998, still below 1. Another 0.0002 s pushes it past 1 and the
  // particle dies.
  system.Update(0.2499f);
  EXPECT_EQ(system.liveCount, 1u);
  system.Update(0.0002f);
  EXPECT_EQ(system.liveCount, 0u);
}

TEST(ParticleSystem, ParticlesAreBornAtThePositionAndFlyAtTheirSpeed) {
  auto emitter = Emitter(100, 10, 50);
  ParticleSystem& system = *emitter;
  system.position = glm::vec3(1, 2, 3);
  system.Update(0.5f);
  // 100 per second for half a second owes 50 births, exactly filling the pool.
  ASSERT_EQ(system.liveCount, 50u);
  for (const auto& particle : system.particles) {
    EXPECT_EQ(particle.position, system.position);  // born in this step, not moved yet
    EXPECT_NEAR(glm::length(particle.velocity), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(particle.size, 1.0f);
    EXPECT_FLOAT_EQ(particle.intensity, 1.0f);
  }
  system.Update(0.5f);
  for (const auto& particle : system.particles) {
    // speedOverLife is 1: half a second at speed 2 moves one unit.
    EXPECT_NEAR(glm::length(particle.position - system.position), 1.0f, 1e-4f);
  }
}

TEST(ParticleSystem, ZeroSpeedMeansMotionlessParticles) {
  auto emitter = Emitter(100, 10, 10);
  ParticleSystem& system = *emitter;
  system.speed.SetToConstant(0.0f);
  system.Update(0.2f);
  // The second step would move particles born in the first, had their velocity been non-zero.
  system.Update(0.5f);
  for (const auto& particle : system.particles) EXPECT_EQ(particle.velocity, glm::vec3(0.0f));
}

TEST(ParticleSystem, RandomApproxStaysWithinItsSpread) {
  ParticleSystem system;
  // A spread of zero or below returns the mean unchanged.
  EXPECT_EQ(system.RandomApprox(3.0f, 0.0f), 3.0f);
  EXPECT_EQ(system.RandomApprox(3.0f, -1.0f), 3.0f);
  float low = 10, high = -10;
  // 2000 draws must stay within mean ± spread and come within 0.1 of both ends.
  for (int i = 0; i < 2000; ++i) {
    const float value = system.RandomApprox(3.0f, 0.5f);
    ASSERT_GE(value, 2.5f);
    ASSERT_LE(value, 3.5f);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_LT(low, 2.6f);
  EXPECT_GT(high, 3.4f);
}

TEST(ParticleSystem, VariationsSpreadAroundTheMean) {
  auto emitter = Emitter(1000, 1, 200);
  ParticleSystem& system = *emitter;
  system.sizeVariation.SetToConstant(1.0f);  // full width: size 1 ± 0.5
  // 1000 per second for half a second owes 500 births, more than enough to fill all 200 particles.
  system.Update(0.5f);
  for (const auto& particle : system.particles) {
    EXPECT_GE(particle.size, 0.5f);
    EXPECT_LE(particle.size, 1.5f);
  }
}

// A 64 x 64 window, a white texture loaded from a media folder, and the
// sprite program that draws particles.
struct WhiteSpriteStage {
  WhiteSpriteStage() {
    media.Write("locale.json", "{}");
    // A one-pixel picture with every byte set to 255, saved as White.png in the media folder.
    Zelvane::MediaTool::Picture white(1, 1, 4);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    media.WritePng("White.png", white);
    manager = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>(media.Root()), "");
    texture = manager->LoadTexture("White.png", true);
  }

  // gl is declared first, so the GL context exists before shader and the texture loaded in the
  // constructor body, and is destroyed after them.
  Zelvane::Testing::GlTestContext gl{64, 64};
  Zelvane::Testing::TempFolder media;
  std::unique_ptr<Tovrel::Game::Res::ResourceManager> manager;  // made once the media are written
  std::shared_ptr<Tovrel::Game::Res::Texture> texture;
  Tovrel::Game::Res::SpriteShader shader;
};

// Drawing on a real GL context: the static sprite's alpha follows the intensity.
TEST(ParticleSystem, StaticSpriteFollowsItsIntensity) {
  WhiteSpriteStage stage;
  auto& gl = stage.gl;
  auto& texture = stage.texture;
  auto& shader = stage.shader;

  ParticleSystem system;
  system.texture = texture->GetName();
  system.position = glm::vec3(32, 32, 0);
  system.size.SetToConstant(8.0f);
  system.intensity = Tovrel::Math::LinearFunction();  // linear, from 0 at age 0 to 1 at age 1
  system.intensity.AddPoint(0.0f, 0.0f);
  system.intensity.AddPoint(1.0f, 1.0f);
  // A pool of 0: one static sprite whose intensity follows the system's age.
  system.Initialize(0);
  const glm::mat4 projection = glm::ortho(0.0f, 64.0f, 0.0f, 64.0f);

  gl.Clear();
  system.Render(shader, projection);
  EXPECT_EQ(Zelvane::Testing::ToString(gl.Pixel(32, 32)), "00000000");  // intensity 0: nothing
  system.Update(0.5f);
  gl.Clear();
  system.Render(shader, projection);
  const auto pixel = gl.Pixel(32, 32);
  // At age 0.5 the intensity is 0.5, so red and alpha from the white texture come out near 128 of
  // 255.
  EXPECT_NEAR(pixel[0], 128, 2);
  EXPECT_NEAR(pixel[3], 128, 2);
  // (60, 60) lies outside the size-8 sprite centred on (32, 32).
  EXPECT_EQ(Zelvane::Testing::ToString(gl.Pixel(60, 60)), "00000000");
}

TEST(ParticleSystem, LiveParticlesAreDrawnAndDeadOnesAreNot) {
  WhiteSpriteStage stage;
  auto& gl = stage.gl;
  auto& texture = stage.texture;
  auto& shader = stage.shader;

  auto emitter = Emitter(10, 1, 1);
  ParticleSystem& system = *emitter;
  system.texture = texture->GetName();
  system.speed.SetToConstant(0.0f);
  system.size.SetToConstant(6.0f);
  system.position = glm::vec3(20, 20, 0);
  // Red held at 0 over the particle's life shows up as the 00 in the pixel read back.
  system.redOverLife.SetToConstant(0.0f);
  system.Update(0.1f);  // one particle born at life 0
  const glm::mat4 projection = glm::ortho(0.0f, 64.0f, 0.0f, 64.0f);
  gl.Clear();
  system.Render(shader, projection);
  EXPECT_EQ(Zelvane::Testing::ToString(gl.Pixel(20, 20)), "00ffffff");
  system.emissionRate.SetToConstant(0.0f);
  system.emissionAccumulator = 0.0f;
  // 2 s outlasts the 1 s lifetime, so the only particle dies.
  system.Update(2.0f);
  ASSERT_EQ(system.liveCount, 0u);
  gl.Clear();
  system.Render(shader, projection);
  EXPECT_EQ(Zelvane::Testing::ToString(gl.Pixel(20, 20)), "00000000");
}

}  // namespace

// The 3D grid's particle effects: sparks, puffs, blasts and line streaks.
// Every effect reuses a fixed pool; starting one restarts its systems.
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"

namespace Tovrel::Zelvane::Client::GameObject {

using Tovrel::Game::ParticleSystem;
using Tovrel::Math::LinearFunction;

namespace {

// Clears the curve first, so the points given replace any left by an earlier effect.
void SetCurve(LinearFunction& curve, std::initializer_list<std::pair<float, float>> points) {
  curve.Clear();
  for (const auto& [x, y] : points) curve.AddPoint(x, y);
}

void SetConstant(LinearFunction& curve, float value) {
  curve.Clear();
  curve.SetToConstant(value);
}

// A texture that never loaded becomes name 0.
GLuint NameOf(const std::shared_ptr<Tovrel::Game::Res::Texture>& texture) {
  return texture ? texture->GetName() : 0;
}

// Puts a system back to its defaults before an effect sets what it needs.
void Reset(ParticleSystem& system, GLuint texture, float x, float y) {
  // Only these seven curves are cleared. The colour curves are not reset here, so every caller in
  // this file sets them through SetColour.
  for (LinearFunction* curve : {&system.lifetime, &system.emissionRate, &system.size, &system.speed,
                                &system.lifetimeVariation, &system.sizeVariation, &system.speedVariation})
    curve->Clear();
  SetConstant(system.intensity, 1.0f);
  // Size and intensity default to falling from 1 at x = 0 to 0 at x = 1.
  SetCurve(system.sizeOverLife, {{0.0f, 1.0f}, {1.0f, 0.0f}});
  SetConstant(system.speedOverLife, 1.0f);
  SetCurve(system.intensityOverLife, {{0.0f, 1.0f}, {1.0f, 0.0f}});
  system.texture = texture;
  system.position = glm::vec3(x, y, 0.0f);
}

void SetColour(ParticleSystem& system, const glm::vec3& colour) {
  SetConstant(system.redOverLife, colour.r);
  SetConstant(system.greenOverLife, colour.g);
  SetConstant(system.blueOverLife, colour.b);
}

using Curve = std::initializer_list<std::pair<float, float>>;

// One system of a landing (its soft core or its flare), living two seconds.
void StartLanding(ParticleSystem& system, float size, float size_variation, Curve emission, Curve size_over_life,
                  const glm::vec3& colour) {
  SetConstant(system.lifetime, 2.0f);
  SetCurve(system.emissionRate, emission);
  SetConstant(system.size, size);
  SetConstant(system.sizeVariation, size_variation);
  SetCurve(system.sizeOverLife, size_over_life);
  SetColour(system, colour);
}

// The core's size falls to half. The flare jumps from 0.1 to 0.8 by 0.06, then shrinks to 0.04.
constexpr Curve kCoreSize{{0.0f, 1.0f}, {1.0f, 0.5f}};
constexpr Curve kFlareSize{{0.0f, 0.1f}, {0.06f, 0.8f}, {1.0f, 0.04f}};

void SetTrailSize(ParticleSystem& system) {
  SetCurve(system.sizeOverLife, {{0.0f, 1.6f}, {0.41f, 1.4f}, {0.62f, 1.2f}, {0.8f, 0.65f}, {1.0f, 0.0f}});
}

// A static sprite at the streak's head whose brightness follows `intensity`.
void StartHead(ParticleSystem& head, float size, std::initializer_list<std::pair<float, float>> intensity,
               const glm::vec3& colour) {
  SetConstant(head.size, size);
  SetCurve(head.intensity, intensity);
  SetColour(head, colour);
  head.Initialize(0);
}

}  // namespace

void C3DGridObject::DrawPuff(float x, float y, const glm::vec3& colour) {
  const float zoom = GetZoomAmount();
  Reset(puff_core_, NameOf(blur_texture_), x, y);
  // The puff emits 60 then 45 a second until 0.1, cut to 0 by 0.11: a short burst. The core takes
  // 0.6 of the counter's colour.
  StartLanding(puff_core_, 20.0f * zoom, 3.0f * zoom, {{0.0f, 60.0f}, {0.1f, 45.0f}, {0.11f, 0.0f}}, kCoreSize,
               0.6f * colour);
  SetConstant(puff_core_.speed, 10.0f * zoom);
  puff_core_.Initialize(10);
  Reset(puff_flare_, NameOf(flare_texture_), x, y);
  StartLanding(puff_flare_, 50.0f * zoom, 4.0f * zoom, {{0.0f, 75.0f}, {0.1f, 45.0f}, {0.11f, 0.0f}}, kFlareSize,
               0.7f * colour);
  // The flare gets only a speed variation, while the core gets a base speed.
  SetConstant(puff_flare_.speedVariation, 10.0f * zoom);
  puff_flare_.Initialize(10);
}

void C3DGridObject::DrawBlast(float x, float y) {
  const float zoom = GetZoomAmount();
  Reset(blast_core_, NameOf(blur_texture_), x, y);
  // A blast's burst lasts a third of a second and uses fixed reds and oranges instead of a
  // counter's colour.
  StartLanding(blast_core_, 20.0f * zoom, 3.0f * zoom, {{0.0f, 25.0f}, {0.33f, 20.0f}, {0.34f, 0.0f}}, kCoreSize,
               {1.0f, 0.27f, 0.27f});
  blast_core_.Initialize(10);
  Reset(blast_flare_, NameOf(flare_texture_), x, y);
  StartLanding(blast_flare_, 50.0f * zoom, 4.0f * zoom, {{0.0f, 70.0f}, {0.33f, 50.0f}, {0.34f, 0.0f}}, kFlareSize,
               {1.0f, 0.4f, 0.1f});
  blast_flare_.Initialize(30);
}

void C3DGridObject::DrawLine(float x1, float y1, float x2, float y2) {
  const float length = std::hypot(x2 - x1, y2 - y1);
  // The negated test also rejects NaN, so a zero or invalid length starts nothing.
  if (!(length > 0.0f)) return;
  // If every slot is busy, the first streak is restarted.
  LineParticleSystem* line = &lines_[0];
  for (LineParticleSystem& candidate : lines_)
    if (!candidate.active) {
      line = &candidate;
      break;
    }
  // m is the time the head needs at 70 units a second to cover the length. 140 units give m = 2.
  const float m = length / 70.0f, zoom = GetZoomAmount();
  line->active = true;
  line->elapsed = 0.0f;
  // The streak stays active 7 seconds past the head's arrival, so trail particles living 5 seconds
  // can fade out.
  line->duration = 7.0f + m;
  // The head moves at 70 units a second along the line until m − 0.01, then stops at m.
  SetCurve(line->velocityX, {{0.0f, 70.0f * (x2 - x1) / length}, {m - 0.01f, 70.0f * (x2 - x1) / length}, {m, 0.0f}});
  SetCurve(line->velocityY, {{0.0f, 70.0f * (y2 - y1) / length}, {m - 0.01f, 70.0f * (y2 - y1) / length}, {m, 0.0f}});
  SetConstant(line->velocityZ, 0.0f);
  auto& [trail, glow, head_glow, head_flare, head_spark] = line->systems;
  const GLuint flare = NameOf(flare_texture_), blur = NameOf(blur_texture_);
  Reset(trail, flare, x1, y1);
  SetConstant(trail.lifetime, 5.0f);
  // The trail emits 80 a second until 0.1 s before the head stops, and has stopped by 0.1 s after.
  SetCurve(trail.emissionRate, {{0.0f, 80.0f}, {m - 0.1f, 80.0f}, {m + 0.1f, 0.0f}});
  SetConstant(trail.size, 8.75f * zoom);
  SetConstant(trail.sizeVariation, 7.5f * zoom);
  SetTrailSize(trail);
  SetColour(trail, {1.0f, 0.64f, 0.17f});
  trail.Initialize(80);
  Reset(glow, blur, x1, y1);
  SetConstant(glow.lifetime, 2.0f);
  // The glow stops emitting later, by 0.2 s after the head stops, and its particles speed up from
  // 0.8 to 2 over their life.
  SetCurve(glow.emissionRate, {{0.0f, 40.0f}, {m - 0.1f, 40.0f}, {m + 0.2f, 0.0f}});
  SetConstant(glow.size, 6.5f * zoom);
  SetConstant(glow.sizeVariation, 7.5f * zoom);
  SetConstant(glow.speedVariation, 58.0f * zoom);
  SetTrailSize(glow);
  SetCurve(glow.speedOverLife, {{0.0f, 0.8f}, {1.0f, 2.0f}});
  SetColour(glow, {1.0f, 0.7f, 0.13f});
  glow.Initialize(50);
  Reset(head_glow, blur, x1, y1);
  // Each head sprite stays bright until 0.2 s before arrival and has faded out by 0.4 s after.
  StartHead(head_glow, 42.5f * zoom, {{0.0f, 1.0f}, {m - 0.2f, 1.0f}, {m + 0.4f, 0.0f}}, {1.0f, 0.31f, 0.45f});
  Reset(head_flare, flare, x1, y1);
  StartHead(head_flare, 32.5f * zoom, {{m - 0.2f, 1.0f}, {m + 0.4f, 0.0f}}, {1.0f, 1.0f, 0.0f});
  Reset(head_spark, flare, x1, y1);
  StartHead(head_spark, 33.25f * zoom, {{0.0f, 1.0f}, {m - 0.2f, 1.0f}, {m + 0.4f, 0.0f}}, {1.0f, 0.31f, 0.45f});
}

int C3DGridObject::CountActiveLineEffects() const {
  int count = 0;
  // A streak counts while its elapsed time has not passed its duration.
  for (const LineParticleSystem& line : lines_) count += line.active ? 1 : 0;
  return count;
}

void C3DGridObject::StartTrailSparks(const Counter& counter, const glm::vec3& colour) {
  const float zoom = GetZoomAmount();
  // Square roots brighten components below 1: 0.25 becomes 0.5.
  const glm::vec3 tint = glm::sqrt(colour);
  for (Spark& spark : sparks_) {
    // Only dead sparks are reused, and every free spark starts from this same counter.
    if (spark.life > 0.0f) continue;
    const float o = absl::Uniform(random_, 0.0f, 1.0f);
    const float angle = absl::Uniform(random_, -std::numbers::pi_v<float>, std::numbers::pi_v<float>);
    const float v = absl::Uniform(random_, 0.0f, 1.0f);
    const float k = absl::Uniform(random_, 0.2f, 4.2f);
    const float h = absl::Uniform(random_, 50.0f, 70.0f);
    spark.lifeRate = -1.0f / k;
    // Sparks lower down the fall wait longer, so they show behind the counter.
    spark.life = 0.85f + std::pow(o, 0.25f) / k;
    // Sparks sit within 3·v around the counter's x, and their height lies between h (for o = 0)
    // and targetY − 60 + h (for o = 1).
    spark.position = {counter.x + 3.0f * v * std::cos(angle), (counter.targetY - 60.0f) * o + h, v * std::sin(angle)};
    spark.velocity = glm::vec3(absl::Uniform(random_, -5.0f, 5.0f), absl::Uniform(random_, -5.0f, 5.0f),
                               absl::Uniform(random_, -5.0f, 5.0f)) *
                     zoom;
    spark.colour = tint;
    sparks_alive_ = true;
  }
}

void C3DGridObject::StartClearSparks(const std::function<bool(int&, Counter&)>& pick) {
  for (Spark& spark : sparks_) {
    if (spark.life > 0.0f) continue;
    int type = 0;
    Counter counter;
    // Filling stops as soon as pick has no more counters; sparks already filled keep going.
    if (!pick(type, counter)) return;
    const float k = absl::Uniform(random_, 1.0f, 9.0f);
    // Clear sparks start at 1, so they move at once and live k seconds, between 1 and 9.
    spark.life = 1.0f;
    spark.lifeRate = -1.0f / k;
    spark.position = {counter.x + absl::Uniform(random_, -3.0f, 3.0f), counter.y + absl::Uniform(random_, -3.0f, 3.0f),
                      absl::Uniform(random_, -3.0f, 3.0f)};
    spark.velocity = {absl::Uniform(random_, -5.0f, 5.0f), absl::Uniform(random_, -5.0f, 5.0f),
                      absl::Uniform(random_, -5.0f, 5.0f)};
    spark.colour = glm::sqrt(GetCountersColor(type));
    sparks_alive_ = true;
  }
}

void C3DGridObject::UpdateParticles(float delta_time) {
  if (sparks_alive_) {
    // The flag is recomputed each frame. Once every life is at or below 0, the loop is skipped
    // until a Start sets the flag again.
    sparks_alive_ = false;
    for (Spark& spark : sparks_) {
      if (spark.life <= 0.0f) continue;
      sparks_alive_ = true;
      // lifeRate is negative, so life counts down.
      spark.life += spark.lifeRate * delta_time;
      if (spark.life < 1.0f) spark.position += spark.velocity * delta_time;
    }
  }
  // The four pooled systems update every frame, whether or not an effect has started them.
  for (ParticleSystem* system : {&puff_core_, &puff_flare_, &blast_core_, &blast_flare_}) system->Update(delta_time);
  for (LineParticleSystem& line : lines_) {
    if (!line.active) continue;
    line.elapsed += delta_time;
    // A streak that has just ended still updates once in this frame.
    if (line.elapsed > line.duration) line.active = false;
    const glm::vec3 velocity(line.velocityX(line.elapsed), line.velocityY(line.elapsed), line.velocityZ(line.elapsed));
    for (ParticleSystem& system : line.systems) {
      system.Update(delta_time);
      // Every system of a streak moves with the head's velocity, so all its emitters follow the
      // head.
      system.position += velocity * delta_time;
    }
  }
}

}  // namespace Tovrel::Zelvane::Client::GameObject

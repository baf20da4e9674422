/*
 * Drives QualityGovernor with frame times and checks its level, then checks FitSprite's culling
 * and size cap. The governor is built as {levels, window, budget ms, room ms, hold frames},
 * matching the comment above the case table. Level 0 is the best, and AddFrame returns true when
 * the level changes. FitSprite gets a projection and a reach cap, and reports whether a sprite is
 * drawn. Drawn sprites may have their size capped and are widened into the bounds.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "Tovrel/Game/ParticleSystem.h"
#include "Tovrel/Game/QualityGovernor.h"

using Tovrel::Game::QualityGovernor;

namespace {

// One phase feeds `frames` frames of the same busy time, then expects `level_after`.
struct Phase {
  int frames;
  float busy_ms;
  int level_after;
};

struct GovernorCase {
  const char* name;
  std::vector<Phase> phases;
};

// Window 10 frames, budget 8 ms, room 3.5 ms, 4 levels, hold 50 frames.
const GovernorCase kGovernorCases[] = {
    {"cheap frames stay at the best level", {{100, 2.0f, 0}}},
    {"one slow window steps down once", {{10, 12.0f, 1}, {9, 6.0f, 1}}},
    {"steady overload steps down to the last level and stays", {{100, 20.0f, 3}}},
    {"frames between room and budget keep the level", {{10, 12.0f, 1}, {200, 5.0f, 1}}},
    {"room steps back up only after the hold", {{10, 12.0f, 1}, {40, 1.0f, 1}, {10, 1.0f, 0}}},
    {"a spike inside a cheap window is averaged away", {{9, 2.0f, 0}, {1, 40.0f, 0}}},
    {"broken clock readings are ignored", {{20, -1.0f, 0}}},
};

class QualityGovernorTable : public testing::TestWithParam<GovernorCase> {};

TEST_P(QualityGovernorTable, FollowsTheFrameTimes) {
  // Phases run in order on one governor, so levels carry over. In the hold case, 10 slow frames
  // step down to level 1. The next 40 cheap frames are still inside the 50-frame hold, and the 10
  // after that finish it and step back up to 0.
  QualityGovernor governor({4, 10, 8.0f, 3.5f, 50});
  int phase_index = 0;
  for (const Phase& phase : GetParam().phases) {
    for (int i = 0; i < phase.frames; ++i) governor.AddFrame(phase.busy_ms);
    EXPECT_EQ(governor.Level(), phase.level_after) << "after phase " << phase_index;
    ++phase_index;
  }
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, QualityGovernorTable, testing::ValuesIn(kGovernorCases),
                         [](const testing::TestParamInfo<GovernorCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(QualityGovernor, ReportsEachChangeOnceAndResets) {
  QualityGovernor governor({4, 10, 8.0f, 3.5f, 50});
  int changes = 0;
  // Thirty 20 ms frames make three slow windows, each stepping down once from 0 to 3. Level 3 is
  // the last, so there are exactly three changes.
  for (int i = 0; i < 30; ++i) changes += governor.AddFrame(20.0f) ? 1 : 0;
  EXPECT_EQ(changes, 3);
  governor.Reset();
  EXPECT_EQ(governor.Level(), 0);
}

struct FitCase {
  const char* name;
  glm::vec3 position;
  glm::vec4 colour;
  float size;
  bool drawn;
  float size_after;
};

// An orthographic view of x and y in -100..100: one world unit is 0.01 of
// the half-height, a sprite reaches 1.5 sizes; the cap is 0.3 (a reach of 30).
const FitCase kFitCases[] = {
    {"centre, small", {0, 0, 0}, {1, 1, 1, 1}, 10.0f, true, 10.0f},
    {"partly outside the right edge", {105, 0, 0}, {1, 1, 1, 1}, 10.0f, true, 10.0f},
    {"wholly outside the right edge", {120, 0, 0}, {1, 1, 1, 1}, 10.0f, false, 10.0f},
    {"wholly below", {0, -130, 0}, {1, 1, 1, 1}, 10.0f, false, 10.0f},
    {"too faint to change a pixel", {0, 0, 0}, {0.001f, 0.0f, 0.001f, 1}, 10.0f, false, 10.0f},
    {"no size", {0, 0, 0}, {1, 1, 1, 1}, 0.0f, false, 0.0f},
    {"too large: capped", {0, 0, 0}, {1, 1, 1, 1}, 40.0f, true, 20.0f},
};

class FitSpriteTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitSpriteTable, DropsOrCapsTheSprite) {
  const FitCase& c = GetParam();
  // One world unit maps to 0.01 in clip space. The 0.3 cap limits how far a sprite may reach.
  const Tovrel::Game::SpriteView view{glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, -1.0f, 1.0f), 0.3f};
  Tovrel::Game::Res::SpriteShader::Particle sprite{c.position, c.colour, c.size};
  // The bounds start inverted, with minimum above maximum. x and w are then checked as the
  // sprite's left and top edges in clip space.
  glm::vec4 bounds(1.0f, 1.0f, -1.0f, -1.0f);
  EXPECT_EQ(Tovrel::Game::FitSprite(view, sprite, &bounds), c.drawn);
  if (!c.drawn) return;
  EXPECT_NEAR(sprite.size, c.size_after, 1e-4f);
  // For size 10 the reach is 1.5 × 10 × 0.01 = 0.15. At x = 105 the left edge is 1.05 − 0.15 =
  // 0.9, still inside; at x = 120 it is 1.05, wholly outside. Size 40 would reach 0.6, so it is
  // capped to 20, which reaches 0.3.
  const float reach = 1.5f * c.size_after * 0.01f;
  EXPECT_NEAR(bounds.x, c.position.x * 0.01f - reach, 1e-4f);
  EXPECT_NEAR(bounds.w, c.position.y * 0.01f + reach, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitSpriteTable, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace

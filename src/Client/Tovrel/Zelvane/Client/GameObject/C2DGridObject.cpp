/*
 * Draws the flat grid in normalised device coordinates. Counters are drawn first, each tinted by
 * its group's colour plus its glow. The grid picture goes on top, so the counters show only
 * through its holes. Optional shapes and the marks of a line of four are drawn last. The column
 * and row mappings place counters for a 7-column grid, a 10 by 10 grid, or a default size when no
 * grid is set. Initialize must run before Render draws anything.
 */
#include "Tovrel/Zelvane/Client/GameObject/C2DGridObject.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GameObject {

using Connect4Grid::CounterType;

C2DGridObject::C2DGridObject() = default;
C2DGridObject::~C2DGridObject() = default;

bool C2DGridObject::IsTenByTen() const {
  // Without a grid this is false, so the standard layout and picture are used.
  return GetGrid() && GetGrid()->GetColumns() == 10;
}

bool C2DGridObject::Initialize() {
  EmptyCounters();
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  counter_texture_ = resources.LoadTexture("Textures/InGame/Grid/2D/Counter.png", true);
  // The picture is chosen once here, so the grid must already be set for a 10 by 10 game to get
  // its own picture.
  grid_texture_ = resources.LoadTexture(
      IsTenByTen() ? "Textures/InGame/Grid/2D/Grid 10x10.png" : "Textures/InGame/Grid/2D/Grid.png", true);
  ring_texture_ = resources.LoadTexture("Textures/InGame/Particles/Ring.png", true);
  cross_texture_ = resources.LoadTexture("Textures/InGame/Particles/Cross.png", true);
  clear_sound_ = resources.LoadSound("Sounds/InGame/Grid/Clear.wav");
  landing_sound_ = resources.LoadSound("Sounds/InGame/Grid/Falling.wav");
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  return true;
}

void C2DGridObject::Destroy() {
  counter_texture_.reset();
  grid_texture_.reset();
  ring_texture_.reset();
  cross_texture_.reset();
  clear_sound_.reset();
  landing_sound_.reset();
  shader_.reset();
}

void C2DGridObject::OnEvent(SDL_Event* event) {
  // Only mouse motion is recorded; every other event is ignored.
  if (event->type != SDL_MOUSEMOTION) return;
  mouse_x_ = event->motion.x;
  mouse_y_ = event->motion.y;
}

float C2DGridObject::ColumnToXCoord(int column) const {
  const int columns = GetGrid() ? GetGrid()->GetColumns() : 7;
  const float scale = columns == 7 ? 0.56f : 0.595f;
  // Columns spread evenly over −scale..scale. With 7 columns, column 0 gives −0.56, column 3 gives
  // 0 and column 6 gives 0.56. With 10 columns, column 9 gives 0.595.
  return (2.0f * static_cast<float>(column) / static_cast<float>(columns - 1) - 1.0f) * scale;
}

float C2DGridObject::RowToYCoord(int row) const {
  // Rows 0..9 map to −0.7..0.6, a span shifted 0.05 down.
  if (IsTenByTen()) return (2.0f * static_cast<float>(row) / 9.0f - 1.0f) * 0.65f - 0.05f;
  const int rows = GetGrid() ? GetGrid()->GetRows() : 6;
  // With the default 6 rows, row 0 gives −0.54 and row 5 gives 0.54.
  return (2.0f * static_cast<float>(row) / static_cast<float>(rows - 1) - 1.0f) * 0.54f;
}

void C2DGridObject::PlayClearSound() {
  if (clear_sound_) clear_sound_->Play();
}

void C2DGridObject::PlayLandingSound() {
  if (landing_sound_) landing_sound_->Play();
}

void C2DGridObject::Render() const {
  // This returns before Initialize or after Destroy. The marks also draw with counter_texture_,
  // which is checked here.
  if (!shader_ || !grid_texture_ || !counter_texture_) return;
  Tovrel::Game::ScopedCapability no_depth(GL_DEPTH_TEST, false);
  Tovrel::Game::ScopedCapability blending(GL_BLEND, true);
  // The scoped states switch depth testing off and alpha blending on, and are restored when Render
  // returns.
  Tovrel::Game::ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  const glm::mat4 projection(1.0f);  // object units are normalised device coordinates
  const bool ten = IsTenByTen();
  // These are half the size of a counter's quad; the quad is smaller on the denser 10 by 10 grid.
  const float half_w = ten ? 0.05f : 0.08f, half_h = ten ? 0.0667f : 0.1067f;
  // Each of the four groups of counters is tinted with its own colour.
  for (std::size_t type = 0; type < 4; ++type)
    for (const Counter& counter : GetCounters()[type]) {
      const glm::vec3 base = GetCountersColor(static_cast<int>(type));
      // Glow is added to every channel and capped at 1, so a glowing counter brightens towards
      // white.
      const glm::vec4 colour(std::min(1.0f, base.r + counter.glow), std::min(1.0f, base.g + counter.glow),
                             std::min(1.0f, base.b + counter.glow), 1.0f);
      GUI::DrawRectangle(*shader_, projection, *counter_texture_, counter.x - half_w, counter.y - half_h, 2 * half_w,
                         2 * half_h, colour);
    }
  // The picture's rectangle differs for the 10 by 10 grid, whose rows are laid out lower and
  // taller.
  const float left = ten ? -0.68f : -0.7f, bottom = ten ? -0.8f : -0.7f;
  const float width = ten ? 1.36f : 1.4f, height = ten ? 1.5f : 1.4f;
  GUI::DrawRectangle(*shader_, projection, *grid_texture_, left, bottom, width, height, glm::vec4(1.0f));
  // Shapes and marks come after the picture, so they lie over the frame rather than under it.
  if (HasShapes()) RenderShapes(half_w, half_h);
  RenderMarks(half_w, half_h);
}

// A light ring over white counters and a light cross over black ones, added
// to what is there so that they show on any colour.
void C2DGridObject::RenderShapes(float half_w, float half_h) const {
  if (!ring_texture_ || !cross_texture_) return;
  // Shapes take 80% of a counter's size.
  constexpr float kSize = 0.8f;
  Tovrel::Game::ScopedBlendFunc additive(GL_ONE, GL_ONE);
  const auto& counters = GetCounters();
  for (const auto& [type, texture] :
       {std::pair{CounterType::White, ring_texture_.get()}, std::pair{CounterType::Black, cross_texture_.get()}})
    for (const Counter& counter : counters[static_cast<std::size_t>(type)])
      GUI::DrawRectangle(*shader_, glm::mat4(1.0f), *texture, counter.x - half_w * kSize, counter.y - half_h * kSize,
                         2 * half_w * kSize, 2 * half_h * kSize, glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
}

// A white dot in a dark ring over each counter of a line of four, over the
// grid's frame: it shows on either colour of counter.
void C2DGridObject::RenderMarks(float half_w, float half_h) const {
  constexpr struct {
    float size;
    glm::vec4 colour;
  } kRings[] = {{0.55f, {0.1f, 0.1f, 0.12f, 1.0f}}, {0.38f, {1.0f, 1.0f, 1.0f, 1.0f}}};
  // All four groups are searched, and marked counters of any colour get both rings.
  for (const auto& sequence : GetCounters())
    for (const Counter& counter : sequence)
      if (IsMarked(counter))
        for (const auto& ring : kRings)
          GUI::DrawRectangle(*shader_, glm::mat4(1.0f), *counter_texture_, counter.x - half_w * ring.size,
                             counter.y - half_h * ring.size, 2 * half_w * ring.size, 2 * half_h * ring.size,
                             ring.colour);
}

}  // namespace Tovrel::Zelvane::Client::GameObject

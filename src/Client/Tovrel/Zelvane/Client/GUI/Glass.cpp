/*
 * Draws a glass panel with one sprite shader. Render builds the picture from the background light,
 * the additive spot lights and the panel multiplied over them, either directly or through a
 * CachedLayer keyed by Gamma and lit_mask. Positions given from the top become bottom-up glass
 * units through top_ - y. SetGlassSize and AddSpotLight drop the cached picture, because its key
 * holds neither the geometry nor the lights. Every Render call returns at once until Initialize
 * has made the shader, and Free brings back that state.
 */
#include "Tovrel/Zelvane/Client/GUI/Glass.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/CachedLayer.h"
#include "Tovrel/Zelvane/Client/GUI/ControlMap.h"
#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

namespace Tovrel::Zelvane::Client::GUI {

using Tovrel::Game::ScopedBlendFunc;
using Tovrel::Game::ScopedCapability;

namespace {
// Side of a spot-light quad in glass units; the quad is centred on the light.
constexpr float kSpotSize = 128.0f;
}

Glass::Glass(const Console::Config& config, SceneSizeFunction scene_size)
    : config_(config), scene_size_(std::move(scene_size)) {
  // Builds the projection for the default rectangle, so it exists before any SetGlassSize call.
  SetGlassSize(left_, right_, bottom_, top_);
}

Glass::~Glass() = default;

bool Glass::Initialize(std::shared_ptr<Tovrel::Game::Res::Texture> panel,
                       std::shared_ptr<Tovrel::Game::Res::Image> control_map) {
  // All four textures load before Free, so when a load throws, the glass keeps what it held.
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  auto light = resources.LoadTexture("Textures/GUI/Global Menu Light.png", true);
  auto spot = resources.LoadTexture("Textures/GUI/Small Light.png", true);
  auto bulb = resources.LoadTexture("Textures/GUI/Lamp Bulb.png", true);
  auto glow = resources.LoadTexture("Textures/GUI/Lamp Glow.png", true);
  Free();
  lit_mask = 0;
  spot_lights_.clear();  // screens add their lights again on every entry
  // The shader is made after Free; if it throws, the glass stays freed and draws nothing.
  shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  light_ = std::move(light);
  spot_ = std::move(spot);
  bulb_ = std::move(bulb);
  glow_ = std::move(glow);
  panel_ = std::move(panel);
  control_map_ = std::move(control_map);
  return true;
}

void Glass::SetGlassSize(float left, float right, float bottom, float top) {
  left_ = left;
  right_ = right;
  bottom_ = bottom;
  top_ = top;
  // The cache is dropped because it was drawn under the old projection, and its key would not
  // change.
  picture_.reset();
  projection_ = glm::ortho(left, right, bottom, top, -1.0f, 1.0f);
}

void Glass::AddSpotLight(float x, float y, std::uint32_t mask) {
  // y is turned bottom-up here: with top 512, y 100 is stored as 412.
  spot_lights_.push_back(SpotLight{x, top_ - y, mask});
  picture_.reset();
}

void Glass::AddSpotLights(std::span<const SpotLightRow> rows) {
  // A mask of 0 becomes all bits, so that light is lit whenever lit_mask has any bit set.
  for (const SpotLightRow& row : rows) AddSpotLight(row.x, row.y, row.mask == 0 ? 0xFFFFFFFFu : row.mask);
}

void Glass::DrawQuad(const Tovrel::Game::Res::Texture& texture, float x, float y, float width, float height,
                     const glm::vec4& colour, const glm::mat4& tex_matrix) const {
  DrawRectangle(*shader_, projection_, texture, x, y, width, height, colour, tex_matrix);
}

void Glass::Render() const {
  if (!shader_) return;
  if (keep_picture_) {
    if (!picture_) picture_ = std::make_unique<CachedLayer>();
    std::uint32_t gamma_bits = 0;
    // Gamma's bits, not its value, fill the upper half of the key, so any change of Gamma redraws,
    // however small; lit_mask fills the lower half.
    const float gamma = *config_.Gamma;
    std::memcpy(&gamma_bits, &gamma, sizeof gamma_bits);
    const std::uint64_t key = (static_cast<std::uint64_t>(gamma_bits) << 32) | lit_mask;
    // False means the cache cannot be used this frame, so the picture is drawn directly below.
    if (picture_->Draw(key, [this] { DrawPicture(); })) return;
  }
  DrawPicture();
}

void Glass::DrawPicture() const {
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  ScopedCapability no_culling(GL_CULL_FACE, false);
  ScopedCapability blending(GL_BLEND, true);
  ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  const float gamma = *config_.Gamma;
  const float width = right_ - left_, height = top_ - bottom_;
  // The light is tinted grey by Gamma, and its texture coordinates are shifted up by 1/128.
  DrawQuad(*light_, left_, bottom_, width, height, glm::vec4(gamma, gamma, gamma, 1.0f),
           glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f / 128.0f, 0.0f)));
  {
    // Spot lights add to the light at 0.8 each, so overlapping spots sum.
    ScopedBlendFunc additive(GL_ONE, GL_ONE);
    for (const SpotLight& light : spot_lights_)
      if (IsLit(light.mask))
        DrawQuad(*spot_, light.x - kSpotSize / 2, light.y - kSpotSize / 2, kSpotSize, kSpotSize,
                 glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
  }
  if (panel_) {
    // GL_DST_COLOR, GL_ZERO multiplies the panel's colour with what is already drawn, so dark
    // parts of the panel hide the light.
    ScopedBlendFunc multiply(GL_DST_COLOR, GL_ZERO);
    DrawQuad(*panel_, left_, bottom_, width, height, glm::vec4(1.0f));
  }
}

void Glass::RenderSprite(float x, float y, float width, float height, const Tovrel::Game::Res::Texture& texture) const {
  if (!shader_) return;
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  ScopedCapability blending(GL_BLEND, true);
  ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shader_->Use();
  DrawQuad(texture, x, top_ - y, width, height, glm::vec4(1.0f));
}

void Glass::RenderLightBulbs(const std::vector<LightBulb>& bulbs) const {
  if (!shader_) return;
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  ScopedCapability no_culling(GL_CULL_FACE, false);
  ScopedCapability blending(GL_BLEND, true);
  shader_->Use();
  {
    // Bodies get their own pass before any glow, so each glow lies over every body. A bulb's
    // centre, measured from the top, becomes its bottom-left corner in bottom-up units.
    ScopedBlendFunc alpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const LightBulb& bulb : bulbs)
      DrawQuad(*bulb_, bulb.x - bulb.width / 2, top_ - bulb.y - bulb.height / 2, bulb.width, bulb.height,
               glm::vec4(1.0f));
  }
  ScopedBlendFunc additive(GL_ONE, GL_ONE);
  for (const LightBulb& bulb : bulbs)
    if (bulb.lit)
      DrawQuad(*glow_, bulb.x - bulb.width / 2, top_ - bulb.y - bulb.height / 2, bulb.width, bulb.height,
               glm::vec4(1.0f));
}

void Glass::RenderText(const std::string& text, float x, float y, float scale, const glm::vec3& colour) const {
  if (!shader_) return;
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  shader_->Use();
  const glm::mat4 model =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, top_ - y, 0.0f)), glm::vec3(scale, scale, 1.0f));
  shader_->RenderText(text, projection_, model, colour);
}

float Glass::TextWidth(const std::string& text, float scale) {
  constexpr float kAdvance = 32.0f / 3.0f;  // a character at scale 1
  // Every code point has the same advance: "Abc" at scale 1.5 is 3 × 32/3 × 1.5 = 16 units.
  return static_cast<float>(CodePointCount(text)) * kAdvance * scale;
}

void Glass::RenderTextInWidth(const std::string& text, float x, float y, float scale, float width,
                              const glm::vec3& colour) const {
  constexpr float kHeight = 16.0f;  // a line at scale 1
  const float full_width = TextWidth(text, scale);
  // Width grows in proportion to scale, so the fitted text is exactly `width` long. A full width
  // of 200 in a width of 150 at scale 1.5 gives 1.125.
  const float fitted = full_width > width ? scale * width / full_width : scale;
  // y moves by half of the line height lost: 16 × (1.5 - 1.125) / 2 = 3 units.
  RenderText(text, x, y - kHeight * (scale - fitted) / 2.0f, fitted, colour);
}

int Glass::GetControlAt(int x, int y) const {
  if (!control_map_) return -1;
  // The scene size is asked for on each call, so the mapping follows a resized scene.
  return ControlAt(*control_map_, x, y, scene_size_());
}

void Glass::Free() {
  // The cache goes too. With shader_ null, every Render call returns at once until Initialize runs
  // again.
  picture_.reset();
  shader_.reset();
  light_.reset();
  spot_.reset();
  panel_.reset();
  bulb_.reset();
  glow_.reset();
  control_map_.reset();
}

}  // namespace Tovrel::Zelvane::Client::GUI

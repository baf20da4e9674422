// A glass panel: a background light seen through a panel picture (drawn
// multiplied over it), spot lights and lamps that light up by a mask, and a
// control map that tells which control lies under the pointer.
//
// Glass units: x from left to right and y from bottom to top of the glass
// rectangle (default 682.6667 × 512, the 4:3 shape of 512 lines); positions
// given to AddSpotLight, RenderSprite, RenderText and the lamps are measured
// from the top. Owned by the screens (not a scene object).
// Threads: main thread only; Initialize, the Render* calls and Free need the
// GL context and the resource manager.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Tovrel/Zelvane/Client/GUI/SceneSize.h"

namespace Tovrel::Game::Res {
class Image;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res
namespace Tovrel::Zelvane::Client::Console {
class Config;
}

namespace Tovrel::Zelvane::Client::GUI {

class CachedLayer;

class Glass {
 public:
  struct LightBulb {
    float x, y, width, height;  // the lamp's centre (y from the top) and size
    bool lit;
  };
  // A row of a screen's table of spot lights: the centre (y from the top)
  // and the lit-mask bits that light it, 0 for a light that is always on.
  struct SpotLightRow {
    float x, y;
    std::uint32_t mask;
  };

  // `config`'s Gamma tints the background light; both must outlive the glass.
  Glass(const Console::Config& config, SceneSizeFunction scene_size);
  virtual ~Glass();
  Glass(const Glass&) = delete;
  Glass& operator=(const Glass&) = delete;

  // Loads "Textures/GUI/Global Menu Light.png", "Textures/GUI/Small Light.png",
  // "Textures/GUI/Lamp Bulb.png" and "Textures/GUI/Lamp Glow.png", then
  // releases what was held, clears the lit mask and keeps `panel` and
  // `control_map` (either may be null). Throws the resource manager's or the
  // shader's error. Returns true.
  bool Initialize(std::shared_ptr<Tovrel::Game::Res::Texture> panel,
                  std::shared_ptr<Tovrel::Game::Res::Image> control_map);
  void SetGlassSize(float left, float right, float bottom, float top);
  void AddSpotLight(float x, float y, std::uint32_t mask);
  // Adds each row in order (a mask of 0 lights it whatever the lit mask).
  void AddSpotLights(std::span<const SpotLightRow> rows);

  // The light (tinted by Gamma), the spot lights whose mask meets the lit
  // mask, and the panel multiplied over them. GL state is restored.
  void Render() const;
  // For a glass drawn first over the cleared screen on every frame: its
  // picture is kept offscreen and redrawn only when the lit mask or Gamma
  // change (see CachedLayer).
  void KeepPicture(bool keep) { keep_picture_ = keep; }
  void RenderSprite(float x, float y, float width, float height, const Tovrel::Game::Res::Texture& texture) const;
  void RenderLightBulbs(const std::vector<LightBulb>& bulbs) const;
  void RenderText(const std::string& text, float x, float y, float scale, const glm::vec3& colour) const;
  // The width in glass units of `text` (UTF-8) drawn at `scale`.
  static float TextWidth(const std::string& text, float scale = 1.0f);
  // As RenderText, made smaller (never larger) so that the text ends within
  // `width` glass units of x, and kept on the middle of the line the
  // full-size text would take: translated labels run longer than the
  // English ones the panels were drawn around.
  void RenderTextInWidth(const std::string& text, float x, float y, float scale, float width,
                         const glm::vec3& colour) const;

  // The control under the scene point (pixels from the scene's top left),
  // -1 for none, outside the map or without one.
  int GetControlAt(int x, int y) const;
  // Whether the spot light of `mask` is lit.
  bool IsLit(std::uint32_t mask) const { return (mask & lit_mask) != 0; }
  // Releases textures, the control map and the shader.
  void Free();

  // Which spot lights and lamps are lit; screens set it directly (usually
  // 1 << focused control).
  std::uint32_t lit_mask = 0;

 protected:
  glm::ivec2 GetSceneSize() const { return scene_size_(); }
  float GetTop() const { return top_; }
  float GetBottom() const { return bottom_; }

 private:
  struct SpotLight {
    float x, y;  // y stored from the bottom
    std::uint32_t mask;
  };
  void DrawPicture() const;
  void DrawQuad(const Tovrel::Game::Res::Texture& texture, float x, float y, float width, float height,
                const glm::vec4& colour, const glm::mat4& tex_matrix = glm::mat4(1.0f)) const;

  const Console::Config& config_;
  SceneSizeFunction scene_size_;
  std::shared_ptr<Tovrel::Game::Res::Texture> light_, spot_, panel_, bulb_, glow_;
  std::shared_ptr<Tovrel::Game::Res::Image> control_map_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  bool keep_picture_ = false;
  mutable std::unique_ptr<CachedLayer> picture_;  // made on the first Render
  std::vector<SpotLight> spot_lights_;
  float left_ = 0.0f, right_ = 682.6667f, bottom_ = 0.0f, top_ = 512.0f;
  glm::mat4 projection_;
};

}  // namespace Tovrel::Zelvane::Client::GUI

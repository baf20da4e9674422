// The flat grid: the counters as textured quads under the grid picture,
// whose transparent holes show them. Fills the middle of the viewport.
// Main thread only; Initialize and Render need GL and the resource manager.
#pragma once

#include <memory>

#include "Tovrel/Zelvane/Client/GameObject/GridObject.h"

namespace Tovrel::Game::Res {
class SoundSample;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameObject {

class C2DGridObject : public GridObject {
 public:
  C2DGridObject();
  ~C2DGridObject() override;

  // Empties the display and loads the textures (the 10 by 10 picture for a
  // grid of 10 columns) and sounds. Throws the resource manager's errors.
  bool Initialize() override;
  void Destroy() override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  float RowToYCoord(int row) const override;
  float ColumnToXCoord(int column) const override;

 protected:
  void PlayClearSound() override;
  void PlayLandingSound() override;

 private:
  bool IsTenByTen() const;
  void RenderMarks(float half_w, float half_h) const;
  void RenderShapes(float half_w, float half_h) const;

  int mouse_x_ = 0, mouse_y_ = 0;
  std::shared_ptr<Tovrel::Game::Res::SoundSample> clear_sound_, landing_sound_;
  std::shared_ptr<Tovrel::Game::Res::Texture> grid_texture_, counter_texture_, ring_texture_, cross_texture_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
};

}  // namespace Tovrel::Zelvane::Client::GameObject

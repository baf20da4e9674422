// The HUD's "Resign" button of an Internet game, at the right under the
// counter lamps. A first click only arms it: its caption asks "Sure?" and a
// line over the board says what a second click does; a second click within
// kArmedSeconds resigns (calls `resign`). Unarmed again after that time, or
// with Escape. Texts are translated when drawn.
// Threads: main thread only; Initialize, Render and Destroy need the GL
// context.
#pragma once

#include <functional>
#include <memory>

#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GUI/SceneSize.h"

namespace Tovrel::Game::Res {
class SpriteShader;
}

namespace Tovrel::Zelvane::Client::GUI {

class WhiteTexture;

class ResignButton : public Tovrel::Game::Scene::IObject {
 public:
  // The button's rectangle in 800 x 600 units, y from the top.
  static constexpr float kLeft = 708, kRight = 792, kTop = 300, kBottom = 330;
  static constexpr float kArmedSeconds = 4.0f;

  ResignButton(SceneSizeFunction scene_size, std::function<void()> resign);
  ~ResignButton() override;

  bool Initialize() override;
  void Destroy() override;
  // Ages the arming (seconds).
  void Update(float delta_time) override;
  void Render() const override;
  // A left button released over the button clicks it; Escape disarms.
  void OnEvent(SDL_Event* event) override;

  // What a click does: arms, or resigns when armed. True when it resigned.
  bool Click();
  bool Armed() const { return armed_left_ > 0.0f; }
  // Hidden buttons neither draw nor take clicks (the game is over).
  void SetShown(bool shown);

 private:
  bool IsOver(int x, int y) const;

  SceneSizeFunction scene_size_;
  std::function<void()> resign_;
  float armed_left_ = 0.0f;
  bool shown_ = true;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  std::unique_ptr<WhiteTexture> white_;
};

}  // namespace Tovrel::Zelvane::Client::GUI

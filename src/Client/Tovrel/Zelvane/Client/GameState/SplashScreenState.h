// A timed intro of four pictures fading in and out to a sound; a key or a
// click fades everything out over one second. Fires "end" at 9.2 s or when
// the fade-out is over. Also opens the credits (made anew on each entry).
#pragma once

#include <array>
#include <memory>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Math/LinearFunction.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"

namespace Tovrel::Game::Res {
class SoundSample;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameState {

class SplashScreenState : public ScreenObject {
 public:
  explicit SplashScreenState(Tovrel::Game::Scene::SceneManager& scene);
  ~SplashScreenState() override;

  void OnEntry() override;
  void OnExit() override;
  void Do() override {}
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  // The curves and the timing alone (no media): the brightness of picture
  // `index` (0 background, 1 blob, 2 first name, 3 second name) now.
  float GetBrightness(int index) const;
  bool IsSoundPlayed() const { return sound_played_; }

 private:
  void FillCurves();

  Tovrel::Game::Scene::SceneManager& scene_;
  float elapsed_ = 0;
  bool sound_played_ = false;
  float fade_ = 1;
  bool skip_ = false;
  std::array<Tovrel::Math::LinearFunction, 5> curves_;
  std::array<std::shared_ptr<Tovrel::Game::Res::Texture>, 4> pictures_;
  std::shared_ptr<Tovrel::Game::Res::SoundSample> sound_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

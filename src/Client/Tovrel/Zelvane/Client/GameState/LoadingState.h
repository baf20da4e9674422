// Shows the "loading" picture for half a second, then builds the game
// (PlayingState::PreInitialize) while the picture stays on screen, and fires
// "loaded" or "error".
//
// The half second counts from the second update after entry: the first one
// carries the time the previous screen spent before leaving (the rules
// menu's 450 ms pause blocks the loop), during which nothing was drawn.
#pragma once

#include <memory>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"

namespace Tovrel::Game::Res {
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameState {

class PlayingState;

class LoadingState : public ScreenObject {
 public:
  static constexpr const char* kLoadFailed = "The game could not be started.";
  LoadingState(Tovrel::Game::Scene::SceneManager& scene, ScreenServices services);
  ~LoadingState() override;

  void SetGameState(std::shared_ptr<PlayingState> playing) { playing_ = std::move(playing); }

  void OnEntry() override;
  void OnExit() override;
  // Once 0.5 s have passed since entry: builds the game and fires the result.
  // A screen that could not join the scene fails at once, with kLoadFailed
  // shown, like a game that could not be built.
  void Do() override;
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event*) override {}

 private:
  Tovrel::Game::Scene::SceneManager& scene_;
  ScreenServices services_;
  bool shown_ = false;
  std::shared_ptr<Tovrel::Game::Res::Texture> picture_;
  float elapsed_ = 0;
  bool first_update_ = true;
  bool done_ = false;
  std::shared_ptr<PlayingState> playing_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

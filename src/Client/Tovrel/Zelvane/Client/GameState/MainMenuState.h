// The hub: local game, Internet game, options, credits, quit. A lamp glows
// beside the selected option and a light flickers now and then.
#pragma once

#include <random>

#include "Tovrel/Zelvane/Client/GameState/MenuScreen.h"

namespace Tovrel::Zelvane::Client::GameState {

class MainMenuState : public MenuScreen {
 public:
  MainMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services);

  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  int GetControlAtScreenPosition(int x, int y) const override;
  // Fires "local", "internet", "options", "credits" or "quit".
  void ExecuteControl(int control) override;
  // The menu's keys, and R, which fires "resume" (the unfinished game).
  void OnEvent(SDL_Event* event) override;

 protected:
  void OnSelectionShown() override {}

 private:
  std::shared_ptr<Tovrel::Game::Res::Texture> picture_, flashing_light_, lamp_glow_;
  bool light_on_ = false;
  float total_time_ = 0, flashing_time_ = 0, wait_time1_ = 0.5f, wait_time2_ = 5.0f;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace Tovrel::Zelvane::Client::GameState

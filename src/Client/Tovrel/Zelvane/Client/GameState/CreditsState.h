// Nine pages, each a picture with a role title and names, cycling to music
// until a key or a left click fires "end". Made anew on each entry.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"

namespace Tovrel::Game::Res {
class Music;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameState {

class CreditsState : public ScreenObject {
 public:
  struct Page {
    std::string title;
    std::vector<std::string> lines;
    float title_x = 0, title_y = 0, lines_x = 0, lines_y = 0;
  };

  explicit CreditsState(Tovrel::Game::Scene::SceneManager& scene);
  ~CreditsState() override;

  void OnEntry() override;
  void OnExit() override;
  void Do() override {}
  bool Initialize() override;
  void Destroy() override;
  // The page timing (no media needed).
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  int GetPage() const { return page_; }
  float GetPageTime() const { return page_time_; }
  bool IsFirstCycle() const { return first_cycle_; }

 private:
  Tovrel::Game::Scene::SceneManager& scene_;
  std::array<Page, 9> pages_;
  std::array<std::shared_ptr<Tovrel::Game::Res::Texture>, 8> pictures_;
  std::shared_ptr<Tovrel::Game::Res::Music> music_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  int page_ = 0;
  float picture_fade_ = 0, text_fade_ = 0, page_time_ = 0;
  bool first_cycle_ = true, skip_next_update_ = true;
};

}  // namespace Tovrel::Zelvane::Client::GameState

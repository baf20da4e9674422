// The band shown while the connection to the game server is being found
// again: what is happening (set by the owner, already translated) and a
// button to give up, also Escape. Drawn over everything; the screens under
// it still draw and run their clocks.
// Threads: main thread only; Initialize, Render and Destroy need the GL
// context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Zelvane/Client/GUI/SceneSize.h"

namespace Tovrel::Game::Res {
class SpriteShader;
}

namespace Tovrel::Zelvane::Client::GUI {

class WhiteTexture;

class ReconnectPanel : public Tovrel::Game::Scene::IObject {
 public:
  // The button's rectangle in 800 × 600 units, y from the top.
  static constexpr float kButtonLeft = 330, kButtonRight = 470, kButtonTop = 330, kButtonBottom = 362;

  ReconnectPanel(SceneSizeFunction scene_size, std::function<void()> give_up);
  ~ReconnectPanel() override;

  bool Initialize() override;
  void Destroy() override;
  void Update(float) override {}
  void Render() const override;
  // Escape, or a button released over "Give up", calls `give_up`.
  void OnEvent(SDL_Event* event) override;

  // At most three lines; `button` is the button's caption.
  void SetText(std::vector<std::string> lines, std::string button);
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  bool IsOverButton(int x, int y) const;

  SceneSizeFunction scene_size_;
  std::function<void()> give_up_;
  std::vector<std::string> lines_;
  std::string button_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
  std::unique_ptr<WhiteTexture> white_;
};

}  // namespace Tovrel::Zelvane::Client::GUI

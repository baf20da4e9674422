// The console command DrawFPS {1|0|True|False}: shows or hides a
// frames-per-second counter in the top-left corner, over every screen. While
// shown the command is a scene object of the given scene manager.
// Threads: main thread only; Initialize, Render and Destroy need the GL
// context and the resource manager (for the font).
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Game/Scene/IObject.h"
#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Zelvane/Client/Console/FrameRate.h"

namespace Tovrel::Game::Res {
class SpriteShader;
}

namespace Tovrel::Zelvane::Client::Console {

class DrawFps : public Tovrel::Console::ICommand, public Tovrel::Game::Scene::IObject {
 public:
  static constexpr int kNotEnoughParameters = 21;
  // The display could not be made (no shader); the terminal says so.
  static constexpr int kInitializationFailed = 24;

  // `scene` must outlive the command.
  explicit DrawFps(Tovrel::Game::Scene::SceneManager* scene);
  ~DrawFps() override;

  const char* GetName() const override { return "DrawFPS"; }
  const char* GetDescription() const override { return "Display current frames per second."; }
  const char* GetHelp() override { return "Usage: DrawFPS {1|0|True|False}"; }
  // "true"/"false" in any case, or a decimal integer (0 hides). A word that
  // is neither throws std::invalid_argument("stoi"). Asking for the current
  // state again does nothing. Returns 0, 21 without a word, 24 when showing failed.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

  bool IsShown() const { return shown_; }
  const FrameRate& GetFrameRate() const { return rate_; }

  bool Initialize() override;
  void Destroy() override;
  void Update(float seconds) override { rate_.Update(seconds); }
  // Counts a frame and draws the text at (5, 460) of a 640 by 480 area, in white.
  void Render() const override;
  void OnEvent(SDL_Event*) override {}

 private:
  bool Show(Tovrel::Console::ITerminal& terminal);

  Tovrel::Game::Scene::SceneManager* scene_;
  bool shown_ = false;
  mutable FrameRate rate_;  // Render counts frames
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> shader_;
};

}  // namespace Tovrel::Zelvane::Client::Console

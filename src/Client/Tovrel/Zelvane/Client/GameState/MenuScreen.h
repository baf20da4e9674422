// The common part of the menu screens: entering adds only this screen to the
// scene and leaving removes only it (key bindings and the frame-rate display
// stay); keys and the left mouse button go through MenuModel; the sounds
// "Slash" (selection moved), "Pam" (value changed) and "Machine" (leaving).
// Main thread only; Initialize and Render need GL and the resource manager.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuModel.h"

namespace Tovrel::Game::Res {
class SoundSample;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::MenuModel;

class MenuScreen : public ScreenObject {
 public:
  static constexpr const char* kScreenFailed = "This screen could not be shown.";
  enum class Sound { Slash, Pam, Machine };

  MenuScreen(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services,
             int control_count);

  // Adds the screen to the scene; when its initialisation fails, shows
  // kScreenFailed and fires "error" (which leads back to the main menu).
  void OnEntry() override;
  void OnExit() override;
  void Do() override {}
  void Update(float) override {}
  void Destroy() override;
  void OnEvent(SDL_Event* event) override;

  int GetSelection() const { return model_.selection; }
  void SetSelection(int selection) { model_.selection = selection; }
  // The control under the pointer (viewport pixels).
  virtual int GetControlAtScreenPosition(int x, int y) const = 0;
  virtual void ExecuteControl(int control) = 0;

 protected:
  // Loads the three sounds and initialises the glass with `panel` (null: none).
  void LoadCommon(const char* panel);
  void PlaySound(Sound sound) const;
  // "Machine", the pause, then the action.
  void Leave(const char* action);
  // Called after every event the menu handled (the lit mask follows the selection).
  virtual void OnSelectionShown() { glass_.lit_mask = 1u << (model_.selection & 31); }
  std::shared_ptr<Tovrel::Game::Res::Texture> LoadTexture(const char* name, bool clamp) const;

  Tovrel::Game::Scene::SceneManager& scene_;
  Console::Config& config_;
  ScreenServices services_;
  GUI::Glass glass_;
  MenuModel model_;

 private:
  std::shared_ptr<Tovrel::Game::Res::SoundSample> sounds_[3];
};

}  // namespace Tovrel::Zelvane::Client::GameState

// Video mode, full screen, gamma, the two volumes, the grid's rendering
// mode and the accessibility choices (shapes on the counters, a colour-blind
// safe pair of colours, reduced motion: controls 13 and 14, after OK in the
// Tab order), and the effects' quality (control 15: full, or lowered when
// frames run late). Gamma, volumes and accessibility apply at once (Cancel restores
// them); the rest is
// written on OK, which also saves every setting to config.cfg (the only place
// that writes it). Made anew on each entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Zelvane/Client/GameState/MenuScreen.h"
#include "Tovrel/Zelvane/Client/ScreenModel/OptionsModel.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::VideoMode;

class OptionsMenuState : public MenuScreen {
 public:
  OptionsMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services);

  bool Initialize() override;
  void Destroy() override;
  void Render() const override;
  int GetControlAtScreenPosition(int x, int y) const override;
  void ExecuteControl(int control) override;
  void OnOK();
  void OnCancel();

  const VideoMode& GetVideoMode() const { return modes_[static_cast<std::size_t>(mode_index_)]; }
  int GetGridMode() const { return grid_mode_; }
  // The accessibility settings as bits: 1 shapes, 2 safe colours, 4 reduced
  // motion, 8 speech (turning it on says "Spoken play", or that no speech
  // service answers).
  int GetAccess() const;
  // "Shapes + Safe colours" and so on (translated), "none" for 0.
  static std::string GetAccessText(int access);
  bool GetFullScreen() const { return full_screen_; }

 private:
  // The settings as the screen opened (no media needed).
  void ReadSettings();
  void Step(const std::shared_ptr<Console::Config::Float>& setting, float step);
  void SetAccess(int access);

  std::shared_ptr<Tovrel::Game::Res::Texture> full_screen_texture_;
  std::vector<VideoMode> modes_;
  int mode_index_ = 0;
  bool full_screen_ = false;
  float gamma_ = 0, sfx_ = 0, music_ = 0;
  int grid_mode_ = 0;
  int access_ = 0;  // as the screen opened, for Cancel
  // Control 15, right of the gamma: "/Grid/FullQuality", written on OK.
  bool full_quality_ = false;
};

}  // namespace Tovrel::Zelvane::Client::GameState

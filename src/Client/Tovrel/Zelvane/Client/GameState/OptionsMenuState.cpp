/*
 * Runs the options screen. It keeps a working copy of the video, grid, accessibility and quality
 * choices, edits them through sixteen numbered controls, and writes or restores the configuration
 * when the player leaves. ReadSettings fills the copy from Config both in the constructor and
 * again in Initialize, so each entry starts from the stored values. Gamma, the two volumes and the
 * accessibility flags go into Config as they change, and the values read on entry let OnCancel put
 * them back. OnOK writes the rest and saves the configuration file; Render draws labels, values
 * and lamps from this state.
 */
#include "Tovrel/Zelvane/Client/GameState/OptionsMenuState.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Tovrel/Console/Shell.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::CheckedUnit;
using ScreenModel::FindVideoMode;
using ScreenModel::GridModeFromSettings;
using ScreenModel::GridModeName;
using ScreenModel::GridSettings;
using ScreenModel::MakeVideoModes;
using ScreenModel::OptionsControlAt;
using ScreenModel::SettingsFromGridMode;

namespace {

using Tovrel::Game::Res::Translate;

// Non-finite values become 0 instead of being passed to lround.
int Rounded(float value) {
  return std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0;
}

}  // namespace

OptionsMenuState::OptionsMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                                   ScreenServices services)
    : MenuScreen(scene, config, std::move(services), 16) {
  ReadSettings();
}

void OptionsMenuState::ReadSettings() {
  SetSelection(0);
  const int width = Rounded(*config_.ScreenWidth), height = Rounded(*config_.ScreenHeight);
  const int bits = Rounded(*config_.ScreenBits);
  modes_ = MakeVideoModes(width, height, bits);
  // A negative result from FindVideoMode becomes 0, so the first mode is selected.
  mode_index_ = std::max(0, FindVideoMode(modes_, width, height, bits));
  full_screen_ = *config_.FullScreen;
  gamma_ = CheckedUnit("/Video/Gamma", *config_.Gamma, 0.6f);
  sfx_ = CheckedUnit("/Audio/SfxVolume", *config_.SfxVolume, 0.2f);
  music_ = CheckedUnit("/Audio/MusicVolume", *config_.MusicVolume, 0.2f);
  grid_mode_ = GridModeFromSettings({*config_.Render3D, *config_.Steady, *config_.Reflect, *config_.Particles});
  // access_ keeps the flags as they were on entry, for OnCancel.
  access_ = GetAccess();
  full_quality_ = *config_.FullQuality;
}

int OptionsMenuState::GetAccess() const {
  // For example, shapes plus reduced motion give 1 | 4 = 5.
  return (*config_.Shapes ? 1 : 0) | (*config_.SafeColours ? 2 : 0) | (*config_.ReducedMotion ? 4 : 0) |
         (*config_.Speech ? 8 : 0);
}

void OptionsMenuState::SetAccess(int access) {
  *config_.Shapes = (access & 1) != 0;
  *config_.SafeColours = (access & 2) != 0;
  *config_.ReducedMotion = (access & 4) != 0;
  const bool speech = (access & 8) != 0;
  // Speech is switched on before Speak is called, so the announcement goes out with speech
  // enabled. Turning speech off, or leaving it on, says nothing.
  if (speech && !*config_.Speech) {
    *config_.Speech = true;
    services_.Speak(Translate("Spoken play"));  // says so at once when no service answers
  }
  *config_.Speech = speech;
}

std::string OptionsMenuState::GetAccessText(int access) {
  constexpr const char* kNames[4] = {"Shapes", "Safe colours", "Reduced motion", "Speech"};
  std::string text;
  for (int bit = 0; bit < 4; ++bit)
    if ((access & (1 << bit)) != 0) text += (text.empty() ? "" : " + ") + Translate(kNames[bit]);
  return text.empty() ? Translate("none") : text;
}

bool OptionsMenuState::Initialize() {
  try {
    ReadSettings();
    LoadCommon("Textures/GUI/Options Menu/Options Glass.png");
    full_screen_texture_ = LoadTexture("Textures/GUI/Options Menu/Extra/Full-Screen.png", true);
    const GUI::Glass::SpotLightRow lights[] = {
        {94, 26, 31},      {104, 68, 3},     {156, 68, 3},     {257, 68, 3},    {307, 68, 1},      {390, 68, 3},
        {465, 68, 3},      {512, 68, 2},     {100, 104, 4},    {150, 104, 4},   {110, 140, 24},    {258, 140, 8},
        {312, 140, 24},    {364, 140, 16},   {91, 205, 480},   {98, 245, 96},   {258, 245, 32},    {300, 245, 96},
        {367, 245, 64},    {98, 280, 384},   {258, 280, 128},  {300, 280, 384}, {367, 280, 256},   {91, 341, 1536},
        {102, 382, 1536},  {153, 382, 1536}, {200, 382, 1536}, {259, 382, 512}, {317, 382, 1536},  {380, 382, 1536},
        {460, 382, 1536},  {515, 382, 1024}, {236, 475, 0},    {448, 475, 0},   {102, 428, 24576}, {259, 428, 8192},
        {380, 428, 24576}, {515, 428, 16384}, {482, 142, 32768}};
    glass_.AddSpotLights(lights);
    // Lights the glass for the starting selection before any event arrives.
    OnSelectionShown();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void OptionsMenuState::Destroy() {
  full_screen_texture_.reset();
  MenuScreen::Destroy();
}

int OptionsMenuState::GetControlAtScreenPosition(int x, int y) const {
  const glm::ivec2 size = services_.scene_size ? services_.scene_size() : glm::ivec2(0);
  return OptionsControlAt(x, y, size.x, size.y);
}

void OptionsMenuState::Step(const std::shared_ptr<Console::Config::Float>& setting, float step) {
  // For example, 0.95 + 0.05 rounds to 1.0; a further +0.05 gives 1.05, which is clamped to 1.
  const float value = CheckedUnit("option", *setting, 0.0f) + step;
  // Rounded to the step, so that repeated steps land on 0 and 1 exactly.
  *setting = std::clamp(std::round(value * 100.0f) / 100.0f, 0.0f, 1.0f);
}

void OptionsMenuState::ExecuteControl(int control) {
  const int count = static_cast<int>(modes_.size());
  // Controls 0 to 10 click here; 13 to 15 play the sound in their own cases; 11 and 12 get Machine
  // through Leave instead.
  if (control >= 0 && control <= 10) PlaySound(Sound::Pam);
  switch (control) {
    case 0:
      // Adding count - 1 before the modulo steps back without going negative: with 5 modes, index
      // 0 becomes 4.
      mode_index_ = (mode_index_ + count - 1) % count;
      break;
    case 1:
      mode_index_ = (mode_index_ + 1) % count;
      break;
    case 2:
      full_screen_ = !full_screen_;
      break;
    case 3:
      Step(config_.Gamma, -0.05f);
      break;
    case 4:
      Step(config_.Gamma, 0.05f);
      break;
    case 5:
      Step(config_.SfxVolume, -0.05f);
      break;
    case 6:
      Step(config_.SfxVolume, 0.05f);
      break;
    case 7:
      Step(config_.MusicVolume, -0.05f);
      break;
    case 8:
      Step(config_.MusicVolume, 0.05f);
      break;
    case 9:
      // There are nine grid modes, 0 to 8; adding 8 mod 9 is one step back, so 0 wraps to 8.
      grid_mode_ = (grid_mode_ + 8) % 9;
      break;
    case 10:
      grid_mode_ = (grid_mode_ + 1) % 9;
      break;
    case 11:
      OnCancel();
      break;
    case 12:
      OnOK();
      break;
    case 13:
      PlaySound(Sound::Pam);
      // Cycles through the 16 combinations of the four flags as a number: 0 steps back to 15, and
      // 15 steps forward to 0.
      SetAccess((GetAccess() + 15) % 16);
      break;
    case 14:
      PlaySound(Sound::Pam);
      SetAccess((GetAccess() + 1) % 16);
      break;
    case 15:
      PlaySound(Sound::Pam);
      full_quality_ = !full_quality_;
      break;
    default:
      break;
  }
}

void OptionsMenuState::OnCancel() {
  *config_.Gamma = gamma_;
  *config_.SfxVolume = sfx_;
  *config_.MusicVolume = music_;
  // Video, grid and quality choices exist only in the working copy, so leaving without writing
  // them discards them.
  SetAccess(access_);
  Leave("cancel");
}

void OptionsMenuState::OnOK() {
  const VideoMode& mode = GetVideoMode();
  // Only a changed mode, depth or full-screen setting is written and triggers the restart message;
  // choosing the current mode again writes nothing.
  if (mode.width != Rounded(*config_.ScreenWidth) || mode.height != Rounded(*config_.ScreenHeight) ||
      mode.bits != Rounded(*config_.ScreenBits) || full_screen_ != static_cast<bool>(*config_.FullScreen)) {
    *config_.ScreenWidth = static_cast<float>(mode.width);
    *config_.ScreenHeight = static_cast<float>(mode.height);
    *config_.ScreenBits = static_cast<float>(mode.bits);
    *config_.FullScreen = full_screen_;
    services_.ShowMessage("You have to restart the application before some changes take effect.");
  }
  // The current Config flags are passed along with the chosen mode.
  const GridSettings grid =
      SettingsFromGridMode(grid_mode_, {*config_.Render3D, *config_.Steady, *config_.Reflect, *config_.Particles});
  *config_.Render3D = grid.render3d;
  *config_.Steady = grid.steady;
  *config_.Reflect = grid.reflect;
  *config_.Particles = grid.particles;
  *config_.FullQuality = full_quality_;
  try {
    // With no config_filename service, the file is config.cfg.
    Tovrel::Console::GetShellInstance().SaveConfig(services_.config_filename ? services_.config_filename()
                                                                             : std::string("config.cfg"));
  } catch (const std::runtime_error& error) {
    // A failed save is shown to the player, but the screen still leaves with "save".
    services_.ShowMessage(error.what());
  }
  Leave("save");
}

void OptionsMenuState::Render() const {
  glass_.Render();
  const glm::vec3 black(0.0f);
  const auto& text = [&](const std::string& s, float x, float y) { glass_.RenderText(s, x, y, 1.2f, black); };
  // Labels end before the values (x 251) and the full-screen lamp (x 261).
  const auto& label = [&](const std::string& key, float y) {
    glass_.RenderTextInWidth(Translate(key), 60.0f, y, 1.2f, 185.0f, black);
  };
  label("Video mode", 76.0f);
  label("Full screen", 113.0f);
  label("Gamma", 154.0f);
  label("Effects", 255.0f);
  label("Music", 293.0f);
  label("Grid", 388.0f);
  // Below the grid's box, on the panel's steel: light letters.
  const glm::vec3 light(0.92f, 0.9f, 0.82f);
  glass_.RenderTextInWidth(Translate("Access"), 60.0f, 434.0f, 1.2f, 185.0f, light);
  glass_.RenderText("<", 251.0f, 434.0f, 1.2f, light);
  glass_.RenderTextInWidth(GetAccessText(GetAccess()), 283.0f, 434.0f, 1.2f, 250.0f, light);
  // Minus and plus markers for the gamma, effects and music rows.
  for (float y : {154.0f, 255.0f, 293.0f}) {
    text("-", 251.0f, y);
    text("+", 365.0f, y);
  }
  // The video box ends at x 530: the quality's name is fitted inside it.
  glass_.RenderTextInWidth(Translate(full_quality_ ? "Full quality" : "Adaptive quality"), 412.0f, 154.0f, 1.2f, 114.0f,
                           black);
  text("<", 251.0f, 76.0f);
  text("<", 251.0f, 388.0f);
  glass_.RenderTextInWidth(Translate("Cancel"), 222.0f, 487.0f, 1.2f, 88.0f, black);
  glass_.RenderTextInWidth(Translate("OK"), 470.0f, 487.0f, 1.2f, 40.0f, black);
  if (full_screen_ && full_screen_texture_) glass_.RenderSprite(310.0f, 120.0f, 128.0f, 32.0f, *full_screen_texture_);
  auto& resources = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  text(GetVideoMode().text, 283.0f, 76.0f);
  text(fmt::format("{:.2f}", static_cast<float>(*config_.Gamma)), 275.0f, 154.0f);
  // Volumes are shown as whole percentages padded to three characters, so 0.35 becomes " 35".
  text(fmt::format("{:3}", std::lround(*config_.SfxVolume * 100.0f)), 275.0f, 255.0f);
  text(fmt::format("{:3}", std::lround(*config_.MusicVolume * 100.0f)), 275.0f, 293.0f);
  text(grid_mode_ >= 0 && grid_mode_ <= 8 ? resources.GetText(GridModeName(grid_mode_)) : "???", 283.0f, 388.0f);
  // Lamps for full screen, Cancel and OK; each one glows only while its control is selected.
  glass_.RenderLightBulbs({{285, 105, 48, 48, GetSelection() == 2},
                           {192, 478, 64, 64, GetSelection() == 11},
                           {405, 478, 64, 64, GetSelection() == 12}});
}

}  // namespace Tovrel::Zelvane::Client::GameState

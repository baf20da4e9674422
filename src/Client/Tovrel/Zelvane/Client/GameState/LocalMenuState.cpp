/*
 * Lets the player choose a type for each of the two colours before a local game, on top of
 * MenuScreen's shared menu handling. OnEntry reads both choices from the config and only then
 * hands over to MenuScreen::OnEntry. ExecuteControl changes the choices in memory, and OnExit
 * writes them back and saves just those two keys. Clicks go through GetControlAtScreenPosition,
 * which maps the point with the scene's current size, and then through ExecuteControl.
 */
#include "Tovrel/Zelvane/Client/GameState/LocalMenuState.h"

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::CheckedPlayerType;
using ScreenModel::kBackLabelWidth;
using ScreenModel::kNextLabelWidth;
using ScreenModel::LocalMenuControlAt;

namespace {

using Tovrel::Game::Res::Translate;
}  // namespace

LocalMenuState::LocalMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                               ScreenServices services)
    : MenuScreen(scene, config, std::move(services), 4) {}

void LocalMenuState::OnEntry() {
  // CheckedPlayerType gets the current choice as its fallback, so a bad stored value leaves that
  // colour as it was.
  types_[0] = static_cast<PlayerType>(CheckedPlayerType("/Game/Local/Player1Type", *config_.Player1Type, types_[0]));
  types_[1] = static_cast<PlayerType>(CheckedPlayerType("/Game/Local/Player2Type", *config_.Player2Type, types_[1]));
  MenuScreen::OnEntry();
}

void LocalMenuState::OnExit() {
  *config_.Player1Type = static_cast<float>(types_[0]);
  *config_.Player2Type = static_cast<float>(types_[1]);
  // Only these two keys are written to the settings file, so other pending option changes are not
  // saved here.
  services_.SaveSettings({"/Game/Local/Player1Type", "/Game/Local/Player2Type"});
  MenuScreen::OnExit();
}

bool LocalMenuState::Initialize() {
  LoadCommon("Textures/GUI/Local Menu/Local Menu Glass.png");
  const GUI::Glass::SpotLightRow lights[] = {{147, 130, 0}, {180, 187, 1}, {292, 187, 1}, {396, 187, 1},
                                             {501, 187, 1}, {180, 246, 2}, {292, 246, 2}, {396, 246, 2},
                                             {501, 246, 2}, {241, 475, 0}, {470, 475, 0}};
  glass_.AddSpotLights(lights);
  OnSelectionShown();
  return true;
}

std::string LocalMenuState::GetPlayerTypeName(int type) {
  constexpr const char* kNames[kPlayerTypes] = {"Human", "Computer (easy)", "Computer (medium)", "Computer (expert)",
                                                "Computer (perfect)"};
  // A value outside 0..4 returns an empty string before any text lookup, so kNames is never read
  // out of range.
  if (type < 0 || type >= kPlayerTypes) return {};
  return Tovrel::Game::Res::LegacyResourceManager::GetInstance().GetText(kNames[type]);
}

void LocalMenuState::Render() const {
  glass_.Render();
  glass_.RenderTextInWidth(Translate("White"), 120.0f, 194.0f, 1.2f, 150.0f, glm::vec3(0.0f));
  glass_.RenderTextInWidth(Translate("Black"), 120.0f, 253.0f, 1.2f, 150.0f, glm::vec3(0.0f));
  glass_.RenderText(GetPlayerTypeName(types_[0]), 280.0f, 194.0f, 1.2f, glm::vec3(0.0f));
  glass_.RenderText(GetPlayerTypeName(types_[1]), 280.0f, 253.0f, 1.2f, glm::vec3(0.0f));
  glass_.RenderTextInWidth(Translate("Back"), 215.0f, 486.0f, 1.2f, kBackLabelWidth, glm::vec3(0.0f));
  glass_.RenderTextInWidth(Translate("Next"), 440.0f, 486.0f, 1.2f, kNextLabelWidth, glm::vec3(0.0f));
  // The Back bulb lights when selection 2 is chosen and the Next bulb when selection 3 is,
  // matching the controls that ExecuteControl handles.
  glass_.RenderLightBulbs({{190, 479, 64, 64, GetSelection() == 2}, {407, 479, 64, 64, GetSelection() == 3}});
}

int LocalMenuState::GetControlAtScreenPosition(int x, int y) const {
  // Without a scene_size callback the size is 0 by 0, and that is what LocalMenuControlAt
  // receives.
  const glm::ivec2 size = services_.scene_size ? services_.scene_size() : glm::ivec2(0);
  return LocalMenuControlAt(x, y, size.x, size.y);
}

void LocalMenuState::ExecuteControl(int control) {
  // The control number doubles as the index into types_: 0 is White and 1 is Black, as
  // GetPlayerType reads them.
  if (control == 0 || control == 1) {
    PlaySound(Sound::Pam);
    // The choice wraps around. Expert (3) becomes Perfect (4), and Perfect becomes (4 + 1) % 5 =
    // 0, which is Human.
    types_[control] = static_cast<PlayerType>((types_[control] + 1) % kPlayerTypes);
  } else if (control == 2) {
    Leave("back");
  } else if (control == 3) {
    Leave("next");
  }
}

}  // namespace Tovrel::Zelvane::Client::GameState

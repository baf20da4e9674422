/*
 * Draws the main menu on the glass, animates its flashing light and turns each of the five choices
 * into an action string. The constructor gives MenuScreen five controls. Initialize loads the
 * three textures, then the shared sounds through LoadCommon with no panel; Destroy drops the
 * textures before the base drops the sounds. Update sets light_on_ from accumulated frame time and
 * Render reads it. Mouse hits are resolved through MainMenuControlAt, and MenuScreen then calls
 * ExecuteControl, which indexes kActions by the same number as kLabels and kOptionCentres.
 */
#include "Tovrel/Zelvane/Client/GameState/MainMenuState.h"

#include <GL/glew.h>

#include <algorithm>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::kGlassHeight;
using ScreenModel::kGlassWidth;
using ScreenModel::MainMenuControlAt;

namespace {

using Tovrel::Game::Res::Translate;

// These arrays are indexed by control number and kept in the same order, so control 0 is "local",
// labelled "Local game" and drawn at centre 328.
constexpr const char* kActions[5] = {"local", "internet", "options", "credits", "quit"};
constexpr const char* kLabels[5] = {"Local game", "Internet game", "Options", "Credits", "Quit"};
// The centres are spaced 62 units apart, top choice first; Render turns each into a y from the top
// as kGlassHeight minus the centre.
constexpr float kOptionCentres[5] = {328, 266, 204, 142, 80};  // glass units from the bottom
constexpr float kLabelCentre = 376.0f, kLabelRoom = 215.0f;    // glass units: the middle and inside of a choice's bar

}  // namespace

MainMenuState::MainMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services)
    : MenuScreen(scene, config, std::move(services), 5) {}

bool MainMenuState::Initialize() {
  picture_ = LoadTexture("Textures/GUI/Main Menu/Main Menu.png", false);
  flashing_light_ = LoadTexture("Textures/GUI/Main Menu/Flashing Light.png", true);
  lamp_glow_ = LoadTexture("Textures/GUI/Lamp Glow.png", true);
  LoadCommon(nullptr);
  return true;
}

void MainMenuState::Destroy() {
  picture_.reset();
  flashing_light_.reset();
  lamp_glow_.reset();
  MenuScreen::Destroy();
}

void MainMenuState::Update(float delta_time) {
  if (*config_.ReducedMotion) {
    light_on_ = true;  // a steady light: flicker is what some players must not see
    return;
  }
  total_time_ += delta_time;
  flashing_time_ += delta_time;
  // During the first wait_time1_ seconds of each cycle the light keeps whatever state it last had.
  if (total_time_ <= wait_time1_) return;
  // After wait_time2_ the cycle restarts with two new random waits: a quiet spell of up to 10 s,
  // then a flicker spell of up to another 10 s.
  if (total_time_ > wait_time2_) {
    std::uniform_real_distribution<float> wait(0.0f, 10.0f);
    wait_time1_ = wait(random_);
    wait_time2_ = wait_time1_ + wait(random_);
    total_time_ = 0;
  }
  // Within the flicker spell the light is redrawn at most once every 0.08 s and is on with a
  // chance of 9 in 10. Because flashing_time_ also grows during the quiet spell, the first redraw
  // after it comes at once.
  if (flashing_time_ <= 0.08f) return;
  flashing_time_ = 0;
  light_on_ = std::uniform_int_distribution<int>(0, 9)(random_) != 0;
}

void MainMenuState::Render() const {
  if (!picture_) return;
  glActiveTexture(GL_TEXTURE0);
  glass_.RenderSprite(85.33f, kGlassHeight, 512.0f, kGlassHeight, *picture_);
  if (light_on_ && flashing_light_) glass_.RenderSprite(407.4f, 163.0f, 128.0f, 128.0f, *flashing_light_);
  for (int k = 0; k < 5; ++k) {
    // Centred on its bar, and smaller when a translation would run past the bar's ends.
    const std::string label = Translate(kLabels[k]);
    const float natural = GUI::Glass::TextWidth(label);
    // For example, a label 300 units wide gets scale 215/300 ≈ 0.72 and fits the bar, while a
    // short label is capped at 1.5. The max with 1 keeps an empty translation from dividing by
    // zero.
    const float scale = std::min(1.5f, kLabelRoom / std::max(natural, 1.0f));
    // The term 8 * (1.5 - scale) is 0 at full size and shifts a shrunk label by 8 units per unit
    // of lost scale.
    glass_.RenderText(label, kLabelCentre - natural * scale / 2.0f,
                      kGlassHeight - kOptionCentres[k] + 12.0f - 8.0f * (1.5f - scale), scale,
                      k == GetSelection() ? glm::vec3(1.0f, 0.85f, 0.3f) : glm::vec3(0.85f));
  }
  const std::string version = "Version " + config_.GetVersion()->GetVersionName();
  // Right-aligns the text near x 515 by estimating 11 units per character at scale 0.8, rather
  // than measuring it.
  glass_.RenderText(version, 515.0f - static_cast<float>(version.size()) * 11.0f * 0.8f, 485.0f, 0.8f, glm::vec3(1.0f));
  const std::string notice = "Zelvane - free four-in-a-row, made by its own authors.";
  glass_.RenderText(notice, kGlassWidth * 0.5f - 178.2f, kGlassHeight - 10.0f, 0.6f, glm::vec3(1.0f));
  // The lamps beside the options; the selected one glows.
  std::vector<GUI::Glass::LightBulb> lamps;
  for (int k = 0; k < 5; ++k)
    lamps.push_back({227.0f, kGlassHeight - kOptionCentres[k], 48.0f, 48.0f, k == GetSelection()});
  glass_.RenderLightBulbs(lamps);
}

int MainMenuState::GetControlAtScreenPosition(int x, int y) const {
  // With no scene_size service, a size of 0 by 0 is passed as is to MainMenuControlAt.
  const glm::ivec2 size = services_.scene_size ? services_.scene_size() : glm::ivec2(0);
  return MainMenuControlAt(x, y, size.x, size.y);
}

void MainMenuState::OnEvent(SDL_Event* event) {
  // Only an R without Ctrl or Alt, and not an auto-repeat, fires "resume". That path skips Leave's
  // sound and pause; every other event goes to the shared menu handling.
  const bool plain = event->type == SDL_KEYDOWN && (event->key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
  if (plain && event->key.keysym.sym == SDLK_r && !event->key.repeat) {
    FireActionPerformed("resume");
    return;
  }
  MenuScreen::OnEvent(event);
}

void MainMenuState::ExecuteControl(int control) {
  // Numbers outside 0 to 4 are logged and do nothing.
  if (control < 0 || control >= 5) {
    LOGF("Unknown menu option: {}", control);
    return;
  }
  // Leave plays the Machine sound and pauses for 450 before firing the action.
  Leave(kActions[control]);
}

}  // namespace Tovrel::Zelvane::Client::GameState

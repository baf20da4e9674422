/*
 * Holds the shared machinery for menu screens: the scene registration, the three interface sounds,
 * the glass and the MenuModel, plus the translation of SDL input into model keys and presses.
 * OnEvent feeds the model, reacts to the resulting effect with a sound or a call to the subclass's
 * ExecuteControl, and then lets the subclass show the selection. Subclasses call LoadCommon from
 * Initialize. Until then sounds_ stays empty, and PlaySound quietly skips empty entries.
 */
#include "Tovrel/Zelvane/Client/GameState/MenuScreen.h"

#include <optional>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Zelvane::Client::GameState {

using Tovrel::Game::Res::LegacyResourceManager;

namespace {

// Indexed by the Sound enumerator's value: Slash, Pam, Machine.
constexpr const char* kSoundNames[3] = {"Sounds/GUI/Slash.wav", "Sounds/GUI/Pam.wav", "Sounds/GUI/Machine.wav"};

std::optional<MenuModel::Key> ToMenuKey(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_TAB:
      // Shift reverses Tab; other modifiers make no difference to any key here.
      return (key.keysym.mod & KMOD_SHIFT) ? MenuModel::Key::ShiftTab : MenuModel::Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return MenuModel::Key::Activate;
    case SDLK_RIGHT:
    case SDLK_DOWN:
      return MenuModel::Key::Next;
    case SDLK_LEFT:
    case SDLK_UP:
      return MenuModel::Key::Previous;
    default:
      return std::nullopt;
  }
}

}  // namespace

MenuScreen::MenuScreen(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services,
                       int control_count)
    : scene_(scene),
      config_(config),
      services_(std::move(services)),
      glass_(config, services_.scene_size),
      model_(control_count) {}

void MenuScreen::OnEntry() {
  // If AddObject succeeds the screen is shown. Otherwise the player gets a message and the "error"
  // action.
  if (scene_.AddObject(this)) return;
  LOGE("Could not add the main menu object to the scene manager.");
  // A screen that cannot be shown would take no keys: the player would be stuck.
  services_.ShowMessage(Tovrel::Game::Res::Translate(kScreenFailed));
  FireActionPerformed("error");
}

void MenuScreen::OnExit() {
  scene_.RemoveObject(this);
}

void MenuScreen::Destroy() {
  for (auto& sound : sounds_) sound.reset();
}

void MenuScreen::LoadCommon(const char* panel) {
  auto& resources = LegacyResourceManager::GetInstance();
  for (int i = 0; i < 3; ++i) sounds_[i] = resources.LoadSound(kSoundNames[i]);
  glass_.Initialize(panel ? resources.LoadTexture(panel, false) : nullptr, nullptr);
}

std::shared_ptr<Tovrel::Game::Res::Texture> MenuScreen::LoadTexture(const char* name, bool clamp) const {
  return LegacyResourceManager::GetInstance().LoadTexture(name, clamp);
}

void MenuScreen::PlaySound(Sound sound) const {
  // The enumerator's value is the index into sounds_.
  if (const auto& sample = sounds_[static_cast<int>(sound)]) sample->Play();
}

void MenuScreen::Leave(const char* action) {
  PlaySound(Sound::Machine);
  services_.Pause(450);
  FireActionPerformed(action);
}

void MenuScreen::OnEvent(SDL_Event* event) {
  MenuModel::Effect effect = MenuModel::Effect::None;
  if (event->type == SDL_KEYDOWN) {
    if (const auto key = ToMenuKey(event->key)) effect = model_.OnKey(*key);
  } else if ((event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) &&
             event->button.button == SDL_BUTTON_LEFT) {
    // Press and release are both passed to the model along with the control under the pointer, and
    // the model decides whether the click activates.
    const int hit = GetControlAtScreenPosition(event->button.x, event->button.y);
    effect = event->type == SDL_MOUSEBUTTONDOWN ? model_.OnPress(hit) : model_.OnRelease(hit);
  } else {
    return;
  }
  if (effect == MenuModel::Effect::Moved) PlaySound(Sound::Slash);
  // ExecuteControl gets model_.selection as the model left it after this event, not the hit
  // control.
  if (effect == MenuModel::Effect::Activate) ExecuteControl(model_.selection);
  // Runs after every key or left-button event, including ones that mapped to no key or gave no
  // effect.
  OnSelectionShown();
}

}  // namespace Tovrel::Zelvane::Client::GameState

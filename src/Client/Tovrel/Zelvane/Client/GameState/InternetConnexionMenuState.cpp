/*
 * Drives the connection screen: keys, text and left clicks move a focus among six controls and
 * call into LoginModel, while Render draws the model's fields, a wait notice and bulbs for the
 * focused button on the glass panel. The constructor builds the session manager and hands
 * LoginModel the callbacks from MakeLoginServices. OnEntry loads the saved login, picks the first
 * focus and registers a handler that feeds server messages to the model; OnExit cancels any login
 * in progress and unregisters it. Do ticks the model's timers each frame.
 */
#include "Tovrel/Zelvane/Client/GameState/InternetConnexionMenuState.h"

#include <string>

#include "Tovrel/Console/Shell.h"
#include "Tovrel/Game/OS/OS.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Keyring.h"
#include "Tovrel/Platform/MachineIdentity.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Game::Res::Translate;
// Controls are numbered 0 to 5 as in the Control enum; any other id the glass reports counts as no
// control.
constexpr int kControls = 6;

}  // namespace

// Member order matters: login_ is built from net_ and config_, and glass_ from
// services_.scene_size, so each must be declared after the members it uses.
InternetConnexionMenuState::InternetConnexionMenuState(Tovrel::Game::Scene::SceneManager& scene,
                                                       Console::Config& config, ScreenServices services)
    : scene_(scene),
      config_(config),
      services_(std::move(services)),
      net_(std::make_shared<Net::ClientSessionManager>()),
      login_(net_, config_, MakeLoginServices()),
      handler_(net_->NoHandler()),
      glass_(config, services_.scene_size) {}

InternetConnexionMenuState::~InternetConnexionMenuState() {
  if (registered_) net_->RemoveMessagesHandler(handler_);
}

LoginServices InternetConnexionMenuState::MakeLoginServices() {
  LoginServices login;
  login.show_message = [this](const std::string& text) { services_.ShowMessage(Translate(text)); };
  login.open_url = [](const std::string& url) { Platform::OpenUrl(url); };
  login.fire = [this](const std::string& action) {
    // Any message still on screen is hidden before the screen action fires.
    if (services_.hide_message) services_.hide_message();
    FireActionPerformed(action);
  };
  login.save_settings = [this] {
    // Without a config file name the settings are not written; a failed save is only logged, so
    // the login goes on.
    if (!services_.config_filename) return;
    try {
      Tovrel::Console::GetShellInstance().SaveConfig(services_.config_filename());
    } catch (const std::exception& e) {
      LOGE("{}", e.what());
    }
  };
  login.store_password = Platform::StoreLoginPassword;
  login.lookup_password = Platform::LookupLoginPassword;
  login.clear_password = Platform::ClearLoginPassword;
  login.machine_id = Platform::MachineIdentifier(Platform::GetMachineId(), Platform::GetVolumeSerial());
  return login;
}

bool InternetConnexionMenuState::Initialize() {
  auto& resources = LegacyResourceManager::GetInstance();
  slash_ = resources.LoadSound("Sounds/GUI/Slash.wav");
  machine_ = resources.LoadSound("Sounds/GUI/Machine.wav");
  glass_.Initialize(resources.LoadTexture("Textures/GUI/Internet Menu/Internet Connexion Glass.png", false),
                    resources.LoadImage("Textures/GUI/Internet Menu/Internet Connexion Controls.png"));
  const GUI::Glass::SpotLightRow lights[] = {{155, 136, 0}, {192, 192, 1}, {282, 192, 1}, {392, 192, 1},
                                             {506, 192, 1}, {145, 238, 2}, {192, 238, 2}, {282, 238, 2},
                                             {392, 238, 2}, {506, 238, 2}, {296, 297, 0}, {505, 301, 0},
                                             {296, 356, 0}, {352, 356, 0}, {494, 380, 0}, {240, 475, 0}};
  glass_.AddSpotLights(lights);
  focus_ = kUser;
  // The lit mask holds a single bit, the focused control's.
  glass_.lit_mask = 1u << focus_;
  return true;
}

void InternetConnexionMenuState::Destroy() {
  glass_.Free();
  slash_.reset();
  machine_.reset();
}

void InternetConnexionMenuState::OnEntry() {
  login_.Load();
  // No name puts focus on the name; a name without a saved password puts it on the password; a
  // name with a saved password is moved on to Connect by the next line.
  focus_ = login_.User().Text().empty() || login_.UsesSavedPassword() ? kUser : kPassword;
  if (!login_.User().Text().empty() && login_.UsesSavedPassword()) focus_ = kConnect;
  glass_.lit_mask = 1u << focus_;
  // The handler gets every server message while the screen is active and passes it to the login
  // model; its id is kept for removal.
  handler_ = net_->AddMessagesHandler([this](Net::Session*, Net::Action action, const Net::ActionArgs& args) {
    login_.OnReceiveMessage(action, args);
  });
  registered_ = true;
  if (!scene_.AddObject(this)) LOGE("Could not add the main menu object to the scene manager.");
}

void InternetConnexionMenuState::OnExit() {
  // Left without an answer (Cancel, or any other way out): no login may
  // complete behind the player's back.
  login_.Cancel();
  scene_.RemoveObject(this);
  if (registered_) net_->RemoveMessagesHandler(handler_);
  registered_ = false;
}

void InternetConnexionMenuState::Do() {
  login_.Tick(std::chrono::steady_clock::now());
}

void InternetConnexionMenuState::PlaySlash() const {
  if (slash_) slash_->Play();
}

void InternetConnexionMenuState::PlayMachine() const {
  if (machine_) machine_->Play();
}

void InternetConnexionMenuState::Render() const {
  glass_.Render();
  glass_.RenderText(std::string(GUI::LastCodePoints(login_.User().Text(), 16)), 258, 202, 1.2f, glm::vec3(0));
  const std::size_t stars = GUI::CodePointCount(login_.PasswordField().Text());
  // The password shows as one star per code point, at most 20, and nothing when empty.
  if (stars) glass_.RenderText(std::string(std::min<std::size_t>(stars, 20), '*'), 258, 247, 1.2f, glm::vec3(0));
  if (login_.IsWaiting()) glass_.RenderText(Translate("Please wait..."), 258, 150, 0.9f, glm::vec3(0.1f, 0.2f, 0.6f));
  glass_.RenderLightBulbs({{240, 296, 48, 48, focus_ == kConnect},
                           {442, 296, 48, 48, focus_ == kAccount},
                           {240, 355, 48, 48, focus_ == kGuest},
                           {192, 479, 64, 64, focus_ == kCancel}});
}

int InternetConnexionMenuState::GetControlAtScreenPosition(int x, int y) const {
  const int control = glass_.GetControlAt(x, y);
  return control >= 0 && control < kControls ? control : -1;
}

void InternetConnexionMenuState::MoveFocus(int focus) {
  if (focus == focus_) return;
  focus_ = focus;
  PlaySlash();
}

void InternetConnexionMenuState::ExecuteControl(int control) {
  switch (control) {
    case kConnect:
      // The sound and pause happen only when no login is already waiting, but Connect is called
      // either way.
      if (!login_.IsWaiting()) {
        PlayMachine();
        services_.Pause(450);
      }
      login_.Connect();
      break;
    case kAccount:
      PlayMachine();
      Platform::OpenUrl(static_cast<std::string>(*config_.WebSite) + "/auth/login");
      services_.Pause(450);
      break;
    case kGuest:
      if (!login_.IsWaiting()) {
        PlayMachine();
        services_.Pause(450);
      }
      login_.Guest();
      // While a guest login waits, focus stays on Guest.
      if (login_.IsWaiting()) focus_ = kGuest;
      break;
    case kCancel:
      PlayMachine();
      services_.Pause(450);
      FireActionPerformed("cancel");
      break;
    default:
      break;
  }
}

void InternetConnexionMenuState::OnKeyDown(const SDL_Keysym& key) {
  // Only the user field is edited directly here; the password is reached through the model, and
  // Backspace does nothing to it while a saved password is in use.
  GUI::LineEditor* field = focus_ == kUser ? &login_.User() : nullptr;
  const bool on_password = focus_ == kPassword;
  switch (key.sym) {
    case SDLK_BACKSPACE:
      if (field) field->Backspace();
      if (on_password) {
        const bool saved = login_.UsesSavedPassword();
        GUI::LineEditor& password = login_.Password();
        if (!saved) password.Backspace();
      }
      break;
    case SDLK_DELETE:
      if (field) field->Clear();
      // Delete clears the password even when it is the saved one.
      if (on_password) login_.Password().Clear();
      break;
    case SDLK_TAB:
      // Tab cycles through all six controls and wraps; adding kControls - 1 keeps Shift+Tab
      // non-negative, so from kUser it reaches kCancel.
      MoveFocus((key.mod & KMOD_SHIFT) ? (focus_ + kControls - 1) % kControls : (focus_ + 1) % kControls);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (focus_ == kUser) {
        MoveFocus(kPassword);
      } else if (focus_ == kPassword) {
        // Enter on the password moves focus to Connect without the slash sound, then connects.
        focus_ = kConnect;
        ExecuteControl(kConnect);
      } else {
        ExecuteControl(focus_);
      }
      break;
    case SDLK_RIGHT:
    case SDLK_DOWN:
      if (focus_ < kCancel) MoveFocus(focus_ + 1);
      break;
    case SDLK_LEFT:
    case SDLK_UP:
      if (focus_ > kUser) MoveFocus(focus_ - 1);
      break;
    case SDLK_v:
      // Ctrl+V pastes the clipboard as typed text, beeping in the same way when not all of it
      // fits.
      if (key.mod & KMOD_CTRL) OnText(GUI::ClipboardText().c_str());
      break;
    default:
      break;
  }
}

void InternetConnexionMenuState::OnText(const char* text) {
  bool whole = true;
  if (focus_ == kUser) whole = login_.User().Insert(text);
  if (focus_ == kPassword) whole = login_.Password().Insert(text);
  if (!whole) Tovrel::Game::OS::EmitBeep();
}

void InternetConnexionMenuState::OnEvent(SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN:
      OnKeyDown(event->key.keysym);
      break;
    case SDL_TEXTINPUT:
      OnText(event->text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event->button.button == SDL_BUTTON_LEFT) {
        const int control = GetControlAtScreenPosition(event->button.x, event->button.y);
        // A press only moves focus; the action runs on release.
        if (control >= 0) MoveFocus(control);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event->button.button == SDL_BUTTON_LEFT) {
        const int control = GetControlAtScreenPosition(event->button.x, event->button.y);
        // Only buttons, Connect and after, act on release, and only when released over the control
        // the press focused.
        if (control >= kConnect && control == focus_) ExecuteControl(control);
      }
      break;
    default:
      break;
  }
  // Re-lit after every event, since keys and clicks may have moved the focus.
  glass_.lit_mask = focus_ >= 0 ? 1u << focus_ : 0;
}

}  // namespace Tovrel::Zelvane::Client::GameState

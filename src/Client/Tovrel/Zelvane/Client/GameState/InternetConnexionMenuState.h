// The connection screen: user name, password, Connect, the account page,
// Guest and Cancel on a glass panel. The login itself is LoginModel's; this
// screen draws it and turns keys and clicks into its calls. It creates the
// run's one client session manager, which the state machine takes over.
// Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"
#include "Tovrel/Zelvane/Client/ScreenModel/LoginModel.h"

namespace Tovrel::Game::Res {
class SoundSample;
}

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::LoginModel;
using ScreenModel::LoginServices;

class InternetConnexionMenuState : public ScreenObject {
 public:
  enum Control { kUser = 0, kPassword = 1, kConnect = 2, kAccount = 3, kGuest = 4, kCancel = 5 };

  InternetConnexionMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                             ScreenServices services);
  ~InternetConnexionMenuState() override;

  const std::shared_ptr<Net::ClientSessionManager>& GetSessionManager() const { return net_; }
  LoginModel& GetLogin() { return login_; }
  int GetFocus() const { return focus_; }

  void OnEntry() override;
  void OnExit() override;
  void Do() override;
  bool Initialize() override;
  void Destroy() override;
  void Update(float) override {}
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  int GetControlAtScreenPosition(int x, int y) const;
  void ExecuteControl(int control);

 private:
  LoginServices MakeLoginServices();
  void OnKeyDown(const SDL_Keysym& key);
  void OnText(const char* text);
  void MoveFocus(int focus);
  void PlaySlash() const;
  void PlayMachine() const;

  Tovrel::Game::Scene::SceneManager& scene_;
  Console::Config& config_;
  ScreenServices services_;
  std::shared_ptr<Net::ClientSessionManager> net_;
  LoginModel login_;
  Net::HandlerId handler_;
  bool registered_ = false;
  GUI::Glass glass_;
  int focus_ = kUser;
  std::shared_ptr<Tovrel::Game::Res::SoundSample> slash_, machine_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

// The lobby: rooms, users, the user's room with its ready lamps, the chat,
// and the rules menu for a new room, shown inside the lobby. LobbyModel
// holds the state and speaks to the server; this screen draws it and turns
// keys and clicks into its calls. During a network game the lobby stays in
// the scene, hidden and silent, and keeps following the server.
// Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "Tovrel/Event/ActionEmitter.h"
#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GUI/Glass.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"
#include "Tovrel/Zelvane/Client/ScreenModel/GamesBrowser.h"
#include "Tovrel/Zelvane/Client/ScreenModel/LobbyModel.h"

namespace Tovrel::Game::Res {
class SoundSample;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::LobbyEvents;
using ScreenModel::LobbyModel;
using ScreenModel::LobbySound;

class RulesMenuState;

class InternetMenuState : public ScreenObject, private Tovrel::Event::IActionListener {
 public:
  enum Control {
    kRoomList = 0,
    kRoomsUp = 1,
    kRoomsDown = 2,
    kJoinReady = 3,
    kCreateLeave = 4,
    kInput = 5,
    kChatUp = 6,
    kChatDown = 7,
    kSend = 8,
    kUserList = 9,
    kUsersUp = 10,
    kUsersDown = 11,
    kBack = 12,
    kAccount = 13,
    kWebSite = 14,
    kQuickMatch = 15,  // outside a room: ask for a quick match, or stop waiting
  };

  // `net` is the run's one session manager (the connection screen's).
  InternetMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services,
                    std::shared_ptr<Net::ClientSessionManager> net);
  ~InternetMenuState() override;

  // Given by the state machine when the login succeeded.
  void SetIdentity(std::string own_name, bool guest) { model_->SetIdentity(std::move(own_name), guest); }
  // Set while a network game is played: nothing drawn, no input, no sounds.
  void SetInGame(bool in_game) { model_->SetHidden(in_game); }
  LobbyModel& GetModel() { return *model_; }
  // The list of a player's last games, shown in the room list's place: F2
  // opens one's own (and closes the list), a right click on a player in the
  // user list theirs; Up/Down and a click select, Return or the Join button
  // ("Replay") opens the selected game, the Create button ("Close") closes
  // the list. The state machine takes the record's answer from it.
  ScreenModel::GamesBrowser& GetGames() { return *games_; }
  int GetFocus() const { return focus_; }

  void OnEntry() override;
  void OnExit() override;
  // A connection that ended without a word counts as "logout".
  void Do() override;
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;

  int GetControlAtScreenPosition(int x, int y) const;
  void ExecuteControl(int control);

 private:
  void OnActionPerformed(const std::string& action) override;
  void OnKeyDown(const SDL_Keysym& key);
  void OnMouseDown(const SDL_MouseButtonEvent& button);
  void OnWheel(int notches);
  void SetFocus(int focus);
  void UpdateLights();
  void Play(LobbySound sound) const;
  void PlaySlash() const;
  void OpenPage(const std::string& url);
  glm::vec2 ToGlass(int x, int y) const;
  void RenderChat() const;
  void RenderUsers() const;
  void RenderRooms() const;
  void RenderRoom() const;
  void RenderQuickMatch() const;
  GameRules ConsoleRules() const;
  void RenderGames() const;
  int GamesFirstRow() const;
  void RenderSelectionBar(float y) const;
  bool GamesShown() const { return games_->IsOpen() && !InRoom(); }
  bool InRoom() const { return model_->CurrentRoom() != nullptr; }

  Tovrel::Game::Scene::SceneManager& scene_;
  Console::Config& config_;
  ScreenServices services_;
  std::shared_ptr<Net::ClientSessionManager> net_;
  std::unique_ptr<LobbyModel> model_;
  std::unique_ptr<ScreenModel::GamesBrowser> games_;
  Net::HandlerId handler_;
  bool registered_ = false;
  bool logged_out_ = false;
  GUI::Glass outside_, inside_;
  std::shared_ptr<RulesMenuState> rules_menu_;
  bool rules_open_ = false;
  int focus_ = kInput;
  bool cursor_on_ = true, pointer_inside_ = true;
  float blink_ = 0;
  float waited_ = 0;  // seconds of the quick match's wait, for its dots
  std::shared_ptr<Tovrel::Game::Res::Texture> selection_bar_, ready_, chatting_, playing_, away_;
  std::shared_ptr<Tovrel::Game::Res::SoundSample> sounds_[6];
};

}  // namespace Tovrel::Zelvane::Client::GameState

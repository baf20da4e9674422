// Owns one object per screen and switches between them on the action names
// the screens fire: an action is queued (screens fire during scene walks)
// and the next Do takes one from the queue, looks it up in the transition
// table, and moves; the rest of the queue is then discarded. It also makes
// the two players before a game, shares the one connection to the game
// server between the Internet screens (polling it once a step, except
// while a loading screen shows) and shows the server's "message" notices.
//
// Lifetime: made at start-up (after the settings are read), destroyed at
// shutdown before the scene manager and the resources; its destructor
// leaves the current screen and takes every screen of its own out of the
// scene. Main thread only.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tovrel/Event/ActionEmitter.h"
#include "Tovrel/Game/Scene/SceneManager.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameState/GameStore.h"
#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"
#include "Tovrel/Zelvane/Client/GameState/Transitions.h"
#include "Tovrel/Zelvane/Client/IPlayerInput.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Reconnector.h"
#include "Tovrel/Zelvane/GameReplay.h"
#include "Tovrel/Zelvane/Player.h"
#include "Tovrel/Zelvane/SavedGame.h"
#include "Tovrel/Zelvane/WatchedGame.h"

namespace Tovrel::Zelvane::Client::GameState {

class InternetConnexionMenuState;
class InternetMenuState;
class LocalMenuState;
class RulesMenuState;
class LoadingState;
class PlayingState;
class ResignCommand;
class GameCommand;
}  // namespace Tovrel::Zelvane::Client::GameState
namespace Tovrel::Zelvane::Client::GUI {
class ReconnectPanel;
}
namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::Reconnector;

class StateMachine : private Tovrel::Event::IActionListener {
 public:
  using GameState = Screen;
  // Makes the players of a local game from the local menu's type (0 a
  // person bound to `input`, 1 to 3 the computer); null for other types.
  // MakeLocalPlayer is the game's own.
  using PlayerMaker = std::function<std::shared_ptr<Player>(int type, std::shared_ptr<IPlayerInput> input)>;

  // Enters the splash screen for the first ten runs (RunCount at most 10),
  // else the main menu, and counts this run in RunCount.
  StateMachine(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services,
               PlayerMaker make_player = MakeLocalPlayer);
  static std::shared_ptr<Player> MakeLocalPlayer(int type, std::shared_ptr<IPlayerInput> input);
  ~StateMachine() override;
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  GameState GetCurrentState() const { return current_state_; }
  static const char* GetStateName(GameState state) { return ::Tovrel::Zelvane::Client::GameState::GetStateName(state); }

  // Queues the action for the next Do.
  void OnActionPerformed(const std::string& action) override { actions_.push_back(action); }
  // One step: at most one queued action, then the current screen's Do.
  void Do();
  void ProcessAction(const std::string& action);
  // Throws std::runtime_error("Invalid game state transition") for a target
  // without a screen. GameState::None leaves the current screen (once) and
  // asks the program to quit.
  void GoToState(GameState target);
  void DeletePlayers();

  State* GetCurrentScreen() const { return current_.get(); }
  const std::shared_ptr<PlayingState>& GetPlayingState() const { return playing_; }
  const std::shared_ptr<LocalMenuState>& GetLocalMenu() const { return local_menu_; }
  const std::shared_ptr<RulesMenuState>& GetRulesMenu() const { return rules_menu_; }
  const std::shared_ptr<InternetConnexionMenuState>& GetConnexionMenu() const { return connexion_; }
  const std::shared_ptr<InternetMenuState>& GetLobby() const { return lobby_; }
  const std::shared_ptr<Net::ClientSessionManager>& GetSessionManager() const { return net_; }
  const Reconnector& GetReconnector() const { return reconnector_; }

  // Games kept and started from records (StateMachineGames.cpp).
  // Starts a local game from `game` at the next step (its players made as
  // the local menu's types say); "" when it will, else why not (translated).
  std::string StartLocalGame(SavedGame game);
  // A local game from a record text (Analyse, a paste), its players those
  // of the local menu; "" or the reason (translated).
  std::string Analyse(const std::string& text);
  // Starts the unfinished game kept at the last quit; "" or the reason.
  std::string Resume();
  const GameStore& GetStore() const { return store_; }

 private:
  std::shared_ptr<State> MakeScreen(GameState target);
  void Prepare(GameState previous, GameState target);
  void CreateLocalPlayers();
  void CreateNetworkPlayers();
  void OnReceiveMessage(Net::Action action, const Net::ActionArgs& args);
  // Leaving a network game (or its failed loading) for the lobby, which never left the scene.
  void BackToLobby();
  void CopyPlayersIntoGame();
  void RemoveFromScene(State* screen);
  // Reconnecting (StateMachineResume.cpp): true while the step belongs to it.
  bool StepReconnection();
  void MakeResumeParts();
  void DropResumeParts();
  void OnReconnected(Reconnector::Outcome outcome);
  void ShowReconnectPanel(bool show);
  void UpdateReconnectPanel();
  void OnExtensionMessage(Net::Action action, const Net::ActionArgs& args);
  // Watching (StateMachineWatch.cpp): the server's "watch" and "unwatch".
  void OnWatchMessage(Net::Action action, const Net::ActionArgs& args);
  void CreateWatchers();
  void StepWatchEnd();
  // Leaving a watched game: true when one was watched.
  bool StopWatching();
  // Replaying a kept game (StateMachineReplay.cpp): the server's "record".
  void OnReplayMessage(Net::Action action, const Net::ActionArgs& args);
  void CreateReplayers();
  // Leaving a replay: true when one was shown.
  bool StopReplay();
  void MakeGameCommands();
  void DropGameCommands();
  // Quitting during a local game whose round goes on: the game is kept.
  void KeepUnfinishedGame();
  // At start-up: tells of a kept unfinished game (or why it cannot be used).
  void OfferResume();
  // Makes the players of the coming game and hands it the pending game.
  void SetUpPendingGame();
  bool InGame() const;

  Tovrel::Game::Scene::SceneManager& scene_;
  Console::Config& config_;
  ScreenServices services_;
  PlayerMaker make_player_;
  GameState current_state_ = GameState::None;
  std::shared_ptr<State> current_;
  std::deque<std::string> actions_;
  std::shared_ptr<Player> white_, black_;
  std::shared_ptr<LocalMenuState> local_menu_;
  std::shared_ptr<RulesMenuState> rules_menu_;
  std::shared_ptr<LoadingState> loading_;
  std::shared_ptr<PlayingState> playing_;
  std::shared_ptr<InternetConnexionMenuState> connexion_;
  std::shared_ptr<InternetMenuState> lobby_;
  std::shared_ptr<Net::ClientSessionManager> net_;
  Net::HandlerId handler_;
  Reconnector reconnector_{nullptr};
  std::shared_ptr<GUI::ReconnectPanel> reconnect_panel_;
  bool panel_shown_ = false;
  std::shared_ptr<ResignCommand> resign_command_;
  std::map<GameState, std::shared_ptr<State>> preloaded_;
  GameStore store_{{}};
  std::vector<std::shared_ptr<GameCommand>> game_commands_;
  std::optional<SavedGame> pending_game_;
  std::shared_ptr<WatchFeed> watch_feed_;
  std::optional<WatchedGame> watched_;  // while a game is watched
  // When the watched game's end, shown on the watching screen, gives way to the lobby.
  std::optional<std::chrono::steady_clock::time_point> watch_end_at_;
  std::optional<ReplayedGame> replayed_;  // the game to replay, until its screen is made
  bool replaying_ = false;
};

}  // namespace Tovrel::Zelvane::Client::GameState

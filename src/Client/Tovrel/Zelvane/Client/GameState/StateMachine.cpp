/*
 * Builds every screen and the one server connection once, then drives them step by step. GoToState
 * makes or looks up the target screen, lets Prepare make or hand over players and game settings
 * for the pair of screens involved, exits the old screen and enters the new one, then keeps or
 * closes the connection depending on where the move came from. Do handles one queued action
 * through ProcessAction, then the reconnection and watch bookkeeping, a connection poll and the
 * current screen's step. Server messages reach the machine through one handler, registered in the
 * constructor and removed in the destructor, which passes each message to the reconnection,
 * extension, watch and replay parts before showing plain notices. The network lobby is the one
 * screen not exited when its game starts, so leaving that game returns to it through BackToLobby
 * instead of OnEntry.
 */
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

#include <cmath>
#include <stdexcept>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/MultithreadAiPlayer.h"
#include "Tovrel/Zelvane/AI/PerfectPlay.h"
#include "Tovrel/Zelvane/Client/GameState/CreditsState.h"
#include "Tovrel/Zelvane/Client/GameState/InternetConnexionMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/InternetMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/LoadingState.h"
#include "Tovrel/Zelvane/Client/GameState/LocalMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/MainMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/OptionsMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/RulesMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/SplashScreenState.h"
#include "Tovrel/Zelvane/Client/HumanPlayer.h"
#include "Tovrel/Zelvane/DistantPlayer.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::SameName;

// Maps the local menu's type to a player: 0 gives a person reading `input`, 1 to 3 a threaded
// computer player whose difficulty is type minus one (type 2 gives difficulty value 1), and 4 a
// perfect player. Any other type gives null, which callers log as a failure.
std::shared_ptr<Player> StateMachine::MakeLocalPlayer(int type, std::shared_ptr<IPlayerInput> input) {
  if (type == 0) return std::make_shared<HumanPlayer>(std::move(input));
  if (type >= 1 && type <= 3)
    return std::make_shared<AI::MultithreadAiPlayer>(static_cast<AI::AiPlayer::Difficulty>(type - 1));
  if (type == 4) return std::make_shared<AI::PerfectPlayer>();
  return nullptr;
}

StateMachine::StateMachine(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services,
                           PlayerMaker make_player)
    : scene_(scene), config_(config), services_(std::move(services)), make_player_(std::move(make_player)) {
  // These screens are built before the map is filled, so one shared pointer can be stored under
  // several states; the loading and playing screens serve both local and network play.
  local_menu_ = std::make_shared<LocalMenuState>(scene_, config_, services_);
  rules_menu_ = std::make_shared<RulesMenuState>(scene_, config_, services_);
  loading_ = std::make_shared<LoadingState>(scene_, services_);
  // The playing screen reads the machine's state through this lambda each time, so it always sees
  // the state of the moment rather than a copy.
  playing_ = std::make_shared<PlayingState>(
      scene_, config_, [this] { return static_cast<int>(current_state_); }, services_);
  preloaded_[GameState::MainMenu] = std::make_shared<MainMenuState>(scene_, config_, services_);
  preloaded_[GameState::LocalMenu] = local_menu_;
  preloaded_[GameState::RulesMenu] = rules_menu_;
  preloaded_[GameState::LoadingLocal] = preloaded_[GameState::LoadingNet] = loading_;
  preloaded_[GameState::PlayingLocal] = preloaded_[GameState::PlayingNet] = playing_;
  connexion_ = std::make_shared<InternetConnexionMenuState>(scene_, config_, services_);
  // The connection belongs to the connexion screen. The lobby, reconnector, resign command, watch
  // feed and handler all share this pointer, so it must be fetched before any of them are made.
  net_ = connexion_->GetSessionManager();
  lobby_ = std::make_shared<InternetMenuState>(scene_, config_, services_, net_);
  reconnector_ = Reconnector(net_);
  MakeResumeParts();
  MakeGameCommands();
  preloaded_[GameState::InternetConnexionMenu] = connexion_;
  preloaded_[GameState::InternetMenu] = lobby_;
  // A screen listed twice would queue each action twice; once is enough.
  std::map<State*, bool> listened;
  for (auto& [state, screen] : preloaded_)
    if (!listened[screen.get()]) {
      listened[screen.get()] = true;
      screen->AddActionListener(this);
    }
  // Before the machine's own handler: a refused "watch" answer disarms it after it armed.
  watch_feed_ = std::make_shared<WatchFeed>(net_);
  handler_ = net_->AddMessagesHandler(
      [this](Net::Session*, Net::Action action, const Net::ActionArgs& args) { OnReceiveMessage(action, args); });
  // Example: RunCount 3.0 shows the splash and stores 4; 10.0 still shows it and stores 11, after
  // which the main menu comes first; a non-finite value goes to the main menu and restarts the
  // count at 1.
  const float run_count = *config_.RunCount;
  GoToState(std::isfinite(run_count) && run_count <= 10.0f ? GameState::SplashScreen : GameState::MainMenu);
  *config_.RunCount = std::isfinite(run_count) ? std::round(run_count) + 1.0f : 1.0f;
  // Saved now: the splash shows for the first ten starts, however the program ends.
  services_.SaveSettings({"/Game/RunCount"});
  // Done last, after MakeGameCommands has opened the store it reads.
  OfferResume();
}

StateMachine::~StateMachine() {
  // Runs first, while current_state_ still tells whether a local game is on.
  KeepUnfinishedGame();
  DropGameCommands();
  DropResumeParts();
  if (current_) current_->OnExit();
  // The lobby was not exited when its game began, so during a network game it has to be taken out
  // here as well as the current screen.
  if (current_state_ == GameState::LoadingNet || current_state_ == GameState::PlayingNet) lobby_->OnExit();
  net_->Send(Net::Action::Logout, {});
  net_->Close();
  // The handler captures this, so it is removed before the machine's members go.
  net_->RemoveMessagesHandler(handler_);
  current_.reset();
  current_state_ = GameState::None;
  // Screens listed under two states are visited twice, and the second visit finds nothing left to
  // remove. Splash, options and credits are not in this map.
  for (auto& [state, screen] : preloaded_) RemoveFromScene(screen.get());
  DeletePlayers();
}

void StateMachine::RemoveFromScene(State* screen) {
  // Only screens that are themselves scene objects are in the scene; any other screen returns at
  // once.
  auto* object = dynamic_cast<Tovrel::Game::Scene::IObject*>(screen);
  if (!object) return;
  // Counts down from the end, so a removal during the walk does not skip any entry; every match
  // found is removed.
  for (int i = scene_.GetCount() - 1; i >= 0; --i)
    if (scene_.GetAt(i) == object) scene_.RemoveObject(object);
}

void StateMachine::Do() {
  // At most one action is handled per step. GoToState clears the rest of the queue, so actions
  // fired by the old screen never act on the new one.
  if (!actions_.empty()) {
    const std::string action = actions_.front();
    actions_.pop_front();
    ProcessAction(action);
  }
  if (current_state_ == GameState::None || !current_) return;
  StepWatchEnd();
  // While reconnecting, StepReconnection polls the connection itself, and the screen's logic
  // waits.
  if (StepReconnection()) return;
  // Nothing is polled while a loading screen shows, so server messages are not read until loading
  // ends.
  if (current_state_ != GameState::LoadingLocal && current_state_ != GameState::LoadingNet) net_->Poll();
  current_->Do();
}

void StateMachine::ProcessAction(const std::string& action) {
  // Handled before the transition table because they depend on a pending game or the store rather
  // than on the current screen.
  if (action == "start-pending") {
    if (pending_game_) GoToState(GameState::LoadingLocal);
    return;
  }
  if (action == "resume") {
    const std::string error = Resume();
    if (!error.empty()) services_.ShowMessage(error);
    return;
  }
  // An action with no transition from the current state is dropped without notice.
  if (const auto target = FindTransition(current_state_, action)) GoToState(*target);
}

// Splash, options and credits are made fresh on each entry and subscribed here. Every other screen
// is the shared preloaded one, already subscribed in the constructor, so it is returned without
// subscribing again.
std::shared_ptr<State> StateMachine::MakeScreen(GameState target) {
  std::shared_ptr<State> screen;
  switch (target) {
    case GameState::SplashScreen:
    case GameState::CreditsSplash:
      screen = std::make_shared<SplashScreenState>(scene_);
      break;
    case GameState::Options:
      screen = std::make_shared<OptionsMenuState>(scene_, config_, services_);
      break;
    case GameState::Credits:
      screen = std::make_shared<CreditsState>(scene_);
      break;
    default: {
      const auto found = preloaded_.find(target);
      if (found == preloaded_.end()) {
        LOGE("GameState ({}) not found in the preloaded set.", GetStateName(target));
        throw std::runtime_error("Invalid game state transition");
      }
      return found->second;
    }
  }
  screen->AddActionListener(this);
  return screen;
}

void StateMachine::DeletePlayers() {
  white_.reset();
  black_.reset();
}

void StateMachine::CreateLocalPlayers() {
  // A null from the maker leaves the slot's previous player in place; only an empty slot is
  // logged.
  const auto make = [&](PlayerColour colour, std::shared_ptr<Player>& slot) {
    if (auto player =
            make_player_ ? make_player_(local_menu_->GetPlayerType(colour), playing_->GetPlayerInput()) : nullptr)
      slot = std::move(player);
    if (!slot) LOGE("Unable to create players.");
  };
  make(PlayerColour::White, white_);
  make(PlayerColour::Black, black_);
}

void StateMachine::OnReceiveMessage(Net::Action action, const Net::ActionArgs& args) {
  reconnector_.OnReceiveMessage(action, args);
  OnExtensionMessage(action, args);
  OnWatchMessage(action, args);
  OnReplayMessage(action, args);
  if (action != Net::Action::Message) return;
  const std::string& text = args.at("message");
  if (!text.empty()) services_.ShowMessage(text);
}

void StateMachine::CreateNetworkPlayers() {
  const LobbyModel::Room& room = lobby_->GetModel().StartedRoom();
  auto human = std::make_shared<HumanPlayer>(playing_->GetPlayerInput());
  auto distant = std::make_shared<DistantPlayer>(net_);
  // The lobby accepted "startGame" only with our name in one of the two seats.
  if (SameName(lobby_->GetModel().OwnName(), room.white)) {
    white_ = std::move(human);
    black_ = std::move(distant);
  } else {
    white_ = std::move(distant);
    black_ = std::move(human);
  }
  CopyPlayersIntoGame();
  playing_->SetGameRules(room.rules);
  // Only a server that gives resume tokens knows our extensions.
  playing_->SetNetworkGame(net_, room.white, room.black, reconnector_.CanResume());
  loading_->SetGameState(playing_);
  lobby_->SetInGame(true);
}

void StateMachine::BackToLobby() {
  lobby_->SetInGame(false);
  // A watched game or a replay is left without telling the server; LeaveGame is sent only for a
  // played game.
  if (StopWatching() || StopReplay()) return;
  net_->Send(Net::Action::LeaveGame, {});
}

void StateMachine::CopyPlayersIntoGame() {
  playing_->SetPlayer(PlayerColour::White, white_);
  playing_->SetPlayer(PlayerColour::Black, black_);
}

// Readies what the target screen needs, chosen by the pair of screens: menu targets drop the
// players, and the three moves into a game make or hand over players and rules.
void StateMachine::Prepare(GameState previous, GameState target) {
  switch (target) {
    case GameState::SplashScreen:
    case GameState::MainMenu:
    case GameState::LocalMenu:
    case GameState::InternetConnexionMenu:
    case GameState::InternetMenu:
    case GameState::Options:
    case GameState::CreditsSplash:
    case GameState::Credits:
      DeletePlayers();
      // Only a fresh login hands the name to the lobby and the reconnector. Coming back to the
      // lobby from a game keeps what the reconnector remembers, and any other menu makes it
      // forget.
      if (previous == GameState::InternetConnexionMenu && target == GameState::InternetMenu) {
        const LoginModel& login = connexion_->GetLogin();
        lobby_->SetIdentity(login.LoggedInName(), login.IsGuest());
        reconnector_.Remember(login.LastLogin(), login.LoggedInName());
      } else if (target != GameState::InternetMenu) {
        reconnector_.Forget();
      }
      return;
    default:
      break;
  }
  // Players are made when leaving the local menu, so the game already holds them while the rules
  // menu shows.
  if (previous == GameState::LocalMenu && target == GameState::RulesMenu) {
    CreateLocalPlayers();
    CopyPlayersIntoGame();
  } else if (previous == GameState::RulesMenu && target == GameState::LoadingLocal) {
    // Copied again: a failed load released the game's copies.
    CopyPlayersIntoGame();
    playing_->SetGameRules(rules_menu_->GetGameRules());
    loading_->SetGameState(playing_);
  } else if (previous == GameState::InternetMenu && target == GameState::LoadingNet) {
    // A pending replay comes before a watch, and either comes before a played game.
    replayed_ ? CreateReplayers() : watched_ ? CreateWatchers() : CreateNetworkPlayers();
  }
}

void StateMachine::GoToState(GameState target) {
  const GameState previous = current_state_;
  LOGI("Leaving {} state and entering {} state...", GetStateName(previous), GetStateName(target));
  if (target == GameState::None) {
    KeepUnfinishedGame();
    // Left once: the state becomes NONE, so a second quit finds nothing to leave.
    if (current_) current_->OnExit();
    current_.reset();
    current_state_ = GameState::None;
    net_->Send(Net::Action::Logout, {});
    net_->Close();
    if (services_.request_quit) services_.request_quit();
    return;
  }
  if (target == current_state_) {
    LOGW("Trying to go to the current game state.");
    return;
  }
  // Made before anything changes, so an invalid target throws with the old screen still current.
  // Prepare then runs before the old screen's OnExit.
  std::shared_ptr<State> screen = MakeScreen(target);
  Prepare(previous, target);
  // The lobby stays in the scene, hidden, while its game is loaded and played.
  const bool into_game = previous == GameState::InternetMenu && target == GameState::LoadingNet;
  const bool out_of_game =
      (previous == GameState::PlayingNet || previous == GameState::LoadingNet) && target == GameState::InternetMenu;
  // Going into a network game the lobby is not exited, so it stays in the scene, hidden.
  if (current_ && !into_game) current_->OnExit();
  // Runs after the old screen's exit and before the loading screen enters, so loading finds the
  // players and the game already set.
  if (target == GameState::LoadingLocal && pending_game_) SetUpPendingGame();
  current_state_ = target;
  current_ = std::move(screen);
  actions_.clear();
  // The lobby never left the scene, so OnEntry is not called on it again.
  if (out_of_game) {
    BackToLobby();
  } else {
    current_->OnEntry();
    if (previous == GameState::InternetMenu && target != GameState::LoadingNet) {
      net_->Send(Net::Action::Logout, {});  // left on purpose: no seat to keep
      net_->Close();
    }
    // A connection still open when a local game ends is left and closed.
    if (previous == GameState::PlayingLocal && !net_->IsClosed()) {
      net_->Send(Net::Action::LeaveGame, {});
      net_->Close();
    }
  }
  // A lobby without a connection cannot work, so the move goes on to the connexion menu; the
  // recursion ends there because that target is not the lobby.
  if (current_state_ == GameState::InternetMenu && net_->IsClosed()) {
    GoToState(GameState::InternetConnexionMenu);
    return;
  }
  LOGI("Entered {} state.", GetStateName(current_state_));
}

}  // namespace Tovrel::Zelvane::Client::GameState

// The state machine's part in network games that survive a dropped
// connection: reconnecting with its panel, the "Resign" command, and the
// server's news of resignations and forfeits.
#include <fmt/format.h>

#include "Tovrel/Console/CommandList.h"
#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/ReconnectPanel.h"
#include "Tovrel/Zelvane/Client/GameState/InternetConnexionMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/InternetMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/ResignCommand.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::SameName;
namespace {

using Tovrel::Game::Res::Translate;

// A missing argument gives "" instead of an error.
std::string Argument(const Net::ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? std::string() : found->second;
}

}  // namespace

// Answers with status 1 when not on the network playing screen or when the connection is closed.
// Otherwise it only sends Resign; the server's answer ends the game through OnExtensionMessage.
int ResignCommand::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  if (!playing_() || net_->IsClosed()) {
    terminal.PrintError("You are not playing an Internet game.", Tovrel::Console::ErrorLevel::Error);
    return 1;
  }
  net_->Send(Net::Action::Resign, {});
  return 0;
}

// The panel's Give up button stops and forgets the reconnection, then hides the panel.
void StateMachine::MakeResumeParts() {
  reconnect_panel_ = std::make_shared<GUI::ReconnectPanel>(services_.scene_size, [this] {
    LOGI("The player gave up reconnecting.");
    reconnector_.GiveUp();
    reconnector_.Forget();
    ShowReconnectPanel(false);
  });
  // The command asks for the current state through this lambda each time it runs.
  resign_command_ = std::make_shared<ResignCommand>(net_, [this] { return current_state_ == GameState::PlayingNet; });
  config_.GetRoot()->AddCommand(resign_command_);
}

void StateMachine::DropResumeParts() {
  ShowReconnectPanel(false);
  config_.GetRoot()->RemoveCommand(resign_command_->GetName());
}

bool StateMachine::StepReconnection() {
  const bool online = current_state_ == GameState::InternetMenu || current_state_ == GameState::PlayingNet;
  // A reconnection starts only on the lobby or the network playing screen, with the connection
  // closed and a session that can resume; once active it goes on whatever the screen.
  if (!reconnector_.Active() && !(online && net_->IsClosed() && reconnector_.CanResume())) return false;
  const auto now = Reconnector::Clock::now();
  if (!reconnector_.Active()) {
    reconnector_.Begin(now);
    ShowReconnectPanel(true);
  }
  // Polled here because Do returns before its own poll while this step runs.
  net_->Poll();
  const Reconnector::Outcome outcome = reconnector_.Tick(now);
  // Any outcome other than None ends the attempt, and the panel is hidden before the outcome is
  // acted on.
  if (outcome != Reconnector::Outcome::None) {
    ShowReconnectPanel(false);
    OnReconnected(outcome);
  }
  UpdateReconnectPanel();
  return true;
}

void StateMachine::OnReconnected(Reconnector::Outcome outcome) {
  LobbyModel& lobby = lobby_->GetModel();
  switch (outcome) {
    case Reconnector::Outcome::Resumed:
      // The lists come again in the next packets; a game's moves come with
      // "resumeGame". A watcher's place is not kept: it watches anew.
      lobby.ForgetLists();
      // A resumed played game carries on; only a watcher leaves, since its place was not kept.
      if (watched_ && current_state_ == GameState::PlayingNet) OnActionPerformed("leave");
      return;
    case Reconnector::Outcome::LoggedInAfresh:
      lobby.ForgetLists();
      // An empty LeaveRoom message clears the lobby's room, matching a server that no longer kept
      // the seat.
      lobby.OnReceiveMessage(Net::Action::LeaveRoom, {});
      lobby.SetIdentity(reconnector_.Name(), connexion_->GetLogin().IsGuest());
      services_.ShowMessage(Translate("The server no longer kept your seat; you are back in the lobby."));
      break;
    case Reconnector::Outcome::Refused:
    case Reconnector::Outcome::None:
      reconnector_.Forget();
      break;
  }
  // LoggedInAfresh, Refused and None all leave a network game for the lobby.
  if (current_state_ == GameState::PlayingNet) OnActionPerformed("leave");
}

void StateMachine::ShowReconnectPanel(bool show) {
  // A call with the value already shown does nothing, and the null check covers calls made before
  // MakeResumeParts.
  if (show == panel_shown_ || !reconnect_panel_) return;
  panel_shown_ = show;
  if (playing_) playing_->SetReconnecting(show);
  if (show) {
    UpdateReconnectPanel();
    if (!scene_.AddObject(reconnect_panel_.get())) LOGE("Could not show the reconnection panel.");
  } else {
    scene_.RemoveObject(reconnect_panel_.get());
  }
}

void StateMachine::UpdateReconnectPanel() {
  if (!panel_shown_) return;
  const int seconds = reconnector_.SecondsToNextAttempt(Reconnector::Clock::now());
  // Example: 5 s left before the third attempt (Attempts() is 2) shows "Reconnecting in 5 s
  // (attempt 3)..."; while an answer is awaited, or at 0 s, it shows "Reconnecting...".
  std::string progress = reconnector_.AwaitingAnswer() || seconds == 0
                             ? Translate("Reconnecting...")
                             : fmt::format(fmt::runtime(Translate("Reconnecting in {} s (attempt {})...")), seconds,
                                           reconnector_.Attempts() + 1);
  reconnect_panel_->SetText({Translate("Connection to the server lost."), std::move(progress)}, Translate("Give up"));
}

void StateMachine::OnExtensionMessage(Net::Action action, const Net::ActionArgs& args) {
  // Resignations and forfeits are acted on only during a network game.
  if (current_state_ != GameState::PlayingNet) return;
  const std::string user = Argument(args, "user");
  switch (action) {
    case Net::Action::Resign: {
      // Our own resignation and the opponent's get different notices.
      const bool self = SameName(user, lobby_->GetModel().OwnName());
      LOGI("In-Game: {} resigned.", user);
      services_.ShowMessage(self ? Translate("You resigned.")
                                 : fmt::format(fmt::runtime(Translate("{} resigned; you win.")), user));
      // Back in the room: Ready from both starts the next game, colours swapped.
      OnActionPerformed("leave");
      return;
    }
    case Net::Action::Forfeit:
      LOGI("In-Game: {} did not come back and forfeits.", user);
      services_.ShowMessage(fmt::format(fmt::runtime(Translate("{} did not come back; you win by forfeit.")), user));
      OnActionPerformed("leave");
      return;
    default:
      return;
  }
}

}  // namespace Tovrel::Zelvane::Client::GameState

// The state machine's part in watching an Internet game: the server's
// answer to "watch" starts the playing screen with two watched players and
// the position so far; the game's end, or the watcher leaving, brings the
// lobby back.
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GameState/InternetMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/LoadingState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel::Zelvane::Client::GameState {

using Tovrel::Game::Res::Translate;

namespace {
// How long the end of a watched game stays on the watching screen.
constexpr std::chrono::seconds kWatchedEndPause{6};
}  // namespace

// Handles "watch", an offered game, and "unwatch", the end of the game being shown; any other
// action does nothing here.
void StateMachine::OnWatchMessage(Net::Action action, const Net::ActionArgs& args) {
  if (action == Net::Action::Watch) {
    std::string error;
    auto game = ParseWatchedGame(args, &error);
    // Only the Internet menu, with no room joined (a current room id below zero), may take the
    // offered game.
    const bool free = current_state_ == GameState::InternetMenu && lobby_->GetModel().CurrentRoomId() < 0;
    // A refused offer still gets a disarmed feed and "unwatch" sent back. The user sees a message
    // only when the game could not be parsed, not when the screen was busy.
    if (!game || !free) {
      LOGW("Not watching the game offered: {}", game ? "this screen cannot show it" : error);
      watch_feed_->Disarm();
      net_->Send(Net::Action::Unwatch, {});
      if (!game) services_.ShowMessage(Translate("This game cannot be watched."));
      return;
    }
    LOGI("Watching {} against {} in room {}: {} moves of the round so far, clocks {:.1f} s and {:.1f} s, {} watching.",
         game->white, game->black, game->id, game->game.record.moves.size(), game->game.timeLeft[0],
         game->game.timeLeft[1], game->watchers);
    // The game is stored before "start" fires, because CreateWatchers reads watched_.
    watched_ = std::move(*game);
    OnActionPerformed("start");
    return;
  }
  // Handled only once per game, and only while a watched game is on the playing screen. "leave"
  // follows kWatchedEndPause later through StepWatchEnd, not at once.
  if (action == Net::Action::Unwatch && watched_ && current_state_ == GameState::PlayingNet && !watch_end_at_) {
    const std::string end = DescribeWatchEnd(args, watched_->white, watched_->black,
                                             [](const std::string& text) { return Translate(text); });
    LOGI("The watched game is over{}{}", end.empty() ? "" : ": ", end);
    services_.ShowMessage(Translate("The game you watched is over.") + (end.empty() ? "" : "\n" + end));
    watch_end_at_ = std::chrono::steady_clock::now() + kWatchedEndPause;
  }
}

// Polled. Once the deadline has passed it is cleared, so "leave" fires at most once per end, and
// only if a watched game is still being shown.
void StateMachine::StepWatchEnd() {
  if (!watch_end_at_ || std::chrono::steady_clock::now() < *watch_end_at_) return;
  watch_end_at_.reset();
  if (watched_ && current_state_ == GameState::PlayingNet) OnActionPerformed("leave");
}

// Both players read the one watch feed. watched_ must hold a game, because its position, seat
// names and watcher count set up the playing state before the loading screen is pointed at it.
void StateMachine::CreateWatchers() {
  white_ = std::make_shared<WatchedPlayer>(watch_feed_);
  black_ = std::make_shared<WatchedPlayer>(watch_feed_);
  CopyPlayersIntoGame();
  playing_->SetStartingGame(watched_->game);
  playing_->SetNetworkGame(net_, watched_->white, watched_->black);
  playing_->SetSpectating(lobby_->GetModel().OwnName(), watched_->watchers);
  loading_->SetGameState(playing_);
  lobby_->SetInGame(true);
}

// Returns false, with nothing sent, when no game is watched. Clearing watch_end_at_ stops a
// pending StepWatchEnd from firing "leave" afterwards.
bool StateMachine::StopWatching() {
  if (!watched_) return false;
  LOGI("No longer watching the game in room {}.", watched_->id);
  watched_.reset();
  watch_end_at_.reset();
  watch_feed_->Disarm();
  net_->Send(Net::Action::Unwatch, {});
  return true;
}

}  // namespace Tovrel::Zelvane::Client::GameState

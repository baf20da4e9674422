// The state machine's part in replaying a kept game: the server's "record"
// answer to the lobby's list of games starts the playing screen with the
// replay; leaving it brings the lobby back, still logged in.
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GameState/InternetMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/LoadingState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

// A side of a replayed game: the replay moves the grid, never a player.
class ReplayPlayer : public Player {
 public:
  // Distant: no time-out is applied to it.
  PlayerType GetPlayerType() const override { return PlayerType::Distant; }
  void SetGameRules(const GameRules&, bool) override {}
  void StartRound() override {}
  void OnPlay() override {}
  bool GetPlayed(Connect4Grid::CounterType&, int&, bool, bool) override { return false; }
  void OnDropCounter(Connect4Grid::CounterType, int) override {}
};

}  // namespace

void StateMachine::OnReplayMessage(Net::Action action, const Net::ActionArgs& args) {
  if (action != Net::Action::Record) return;
  auto game = lobby_->GetGames().TakeRecord(args);
  if (!game) return;
  const bool free = current_state_ == GameState::InternetMenu && lobby_->GetModel().CurrentRoomId() < 0 && !watched_;
  if (!free) {
    LOGW("Not replaying the game: this screen cannot show it.");
    return;
  }
  std::size_t moves = 0;
  for (const GameRecord& round : game->rounds) moves += round.moves.size();
  LOGI("Replaying {} against {}: {} rounds, {} moves, result {}.", game->white, game->black, game->rounds.size(), moves,
       game->result);
  replayed_ = std::move(*game);
  OnActionPerformed("start");
}

void StateMachine::CreateReplayers() {
  white_ = std::make_shared<ReplayPlayer>();
  black_ = std::make_shared<ReplayPlayer>();
  CopyPlayersIntoGame();
  playing_->SetReplay(std::move(*replayed_));
  replayed_.reset();
  replaying_ = true;
  loading_->SetGameState(playing_);
  lobby_->SetInGame(true);
}

bool StateMachine::StopReplay() {
  if (!replaying_) return false;
  LOGI("The replay is over.");
  replaying_ = false;
  return true;
}

}  // namespace Tovrel::Zelvane::Client::GameState

// The playing state's history: undo, redo, and games started from a saved
// game or a record.
#include <fmt/format.h>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/AiPlayer.h"
#include "Tovrel/Zelvane/AI/PerfectPlay.h"
#include "Tovrel/Zelvane/Client/GameObject/GridObject.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

constexpr const char* kNoGameToUndo = "There is no game to undo.";
constexpr const char* kNoGameToRedo = "There is no game to redo.";
constexpr const char* kNetworkGame = "Undo and redo are not available in network games.";
constexpr const char* kNothingToUndo = "There is nothing to undo.";
constexpr const char* kNothingToRedo = "There is nothing to redo.";
// HistoryMessages exposes these keys, which are the same strings Undo and Redo return.
constexpr const char* kMessages[] = {kNoGameToUndo, kNoGameToRedo, kNetworkGame, kNothingToUndo, kNothingToRedo};

// The local menu's number for a player: 0 a person, 1 to 3 the computer.
int PlayerNumber(const Player* player) {
  if (const auto* computer = dynamic_cast<const AI::AiPlayer*>(player))
    return 1 + static_cast<int>(computer->GetDifficulty()) % 3;
  return 0;
}

}  // namespace

std::span<const char* const> PlayingState::HistoryMessages() {
  return kMessages;
}

TurnPoint PlayingState::CurrentPoint(bool round_over) const {
  TurnPoint point;
  point.moves = history_.Played();
  point.timeLeft = {slots_[0].time_left, slots_[1].time_left};
  point.scores = {slots_[0].score, slots_[1].score};
  // Index maps the current player to its slot. An empty slot counts as no person to move.
  const Player* mover = slots_[Index(GetCurrentPlayer())].player.get();
  point.personToMove = mover && mover->GetPlayerType() == PlayerType::Human;
  point.firstCounter = grid_->IsFirstCounter();
  point.roundOver = round_over;
  return point;
}

bool PlayingState::PlaysTheComputer() const {
  bool person = false, computer = false;
  for (const Slot& slot : slots_) {
    if (!slot.player) continue;
    person = person || slot.player->GetPlayerType() == PlayerType::Human;
    computer = computer || slot.player->GetPlayerType() == PlayerType::Ai;
  }
  // True only when one slot holds a person and another the computer; Undo and Redo pass this to
  // history_.
  return person && computer;
}

SavedGame PlayingState::GetSavedGame() const {
  SavedGame game;
  game.record = history_.Current();
  game.scores = {slots_[0].score, slots_[1].score};
  game.timeLeft = {slots_[0].time_left, slots_[1].time_left};
  game.players = {PlayerNumber(slots_[0].player.get()), PlayerNumber(slots_[1].player.get())};
  return game;
}

bool PlayingState::HasUnfinishedGame() const {
  // A game counts as unfinished when it is local, not a replay, has at least one move, and is
  // neither over nor timed out.
  return grid_ && !net_ && !replay_ && !grid_->IsGameOver() && !round_timed_out_ && history_.Played() > 0;
}

std::string PlayingState::Refuse(const char* reason) {
  LOGI("In-Game: {}", reason);
  if (hud_) {
    hud_->SetNotice(Tovrel::Game::Res::Translate(reason));
    services_.Speak(hud_->GetStatusText());
  }
  // Returns the untranslated key, so callers can compare it with the constants.
  return reason;
}

std::string PlayingState::Undo() {
  // Without a grid or HUD nothing is shown; the key is only returned.
  if (!grid_ || !hud_) return kNoGameToUndo;
  if (net_) return Refuse(kNetworkGame);
  // In a replay, undo steps the replay cursor back instead of the history.
  if (replay_) return StepReplay(ReplayCursor::Step::Back) ? std::string() : Refuse(kNothingToUndo);
  const auto point = history_.Undo(PlaysTheComputer());
  if (!point) return Refuse(kNothingToUndo);
  LOGI("In-Game: Undo to move {}.", point->moves);
  RestorePoint(*point);
  return {};
}

std::string PlayingState::Redo() {
  if (!grid_ || !hud_) return kNoGameToRedo;
  if (net_) return Refuse(kNetworkGame);
  if (replay_) return StepReplay(ReplayCursor::Step::Forward) ? std::string() : Refuse(kNothingToRedo);
  const auto point = history_.Redo(PlaysTheComputer());
  if (!point) return Refuse(kNothingToRedo);
  LOGI("In-Game: Redo to move {}.", point->moves);
  RestorePoint(*point);
  return {};
}

void PlayingState::RestorePoint(const TurnPoint& point) {
  const GameRecord record = history_.Current();
  // Input is closed while the grid is rebuilt from the record.
  hud_->AskPlayerInput(false);
  // The renderer hears nothing of the replay: it shows the result at once.
  grid_->SetRenderGrid(nullptr);
  GridFactory::ReplayRecord(record, *grid_);
  grid_->SetRenderGrid(grid_object_);
  grid_object_->ShowPosition();
  // Each player is reset and fed every recorded move so its view matches the grid; slot 0 and the
  // adviser play White.
  const auto follow = [&record](Player& player, bool white) {
    player.SetGameRules(record.rules, white);
    player.StartRound();
    for (const RecordedMove& move : record.moves) player.OnDropCounter(move.type, move.column);
  };
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    follow(*slots_[i].player, i == 0);
    slots_[i].time_left = point.timeLeft[i];
    slots_[i].score = point.scores[i];
  }
  if (adviser_) follow(*adviser_, true);
  // A running review belongs to the old position and is dropped; advice is asked for again if
  // analysis is on.
  DropReview();
  FollowPosition();
  mover_ = GetCurrentPlayer();
  delay_ = 0;
  round_timed_out_ = distant_time_out_ = false;
  last_dropper_ = -1;
  refusal_logged_ = false;
  hud_->SetScore(PlayerColour::White, slots_[0].score);
  hud_->SetScore(PlayerColour::Black, slots_[1].score);
  ShowClocks();
  hud_->SetCurrentPlayer(mover_);
  // At the end of a round the result is shown and kRoundOverPause is waited out, instead of asking
  // the mover to play.
  if (point.roundOver) {
    ShowResult(GridResult());
    delay_ = kRoundOverPause;
    return;
  }
  hud_->SetResult(GUI::InGameGlass::Result::None);
  services_.Speak(hud_->GetStatusText());
  // Otherwise the player to move is told to play.
  Mover().player->OnPlay();
}

void PlayingState::ReplayStartingGame() {
  const SavedGame game = std::move(*starting_game_);
  starting_game_.reset();
  // Every position of the record is a point to undo to, with the saved
  // clocks and scores.
  slots_[0].score = game.scores[0];
  slots_[1].score = game.scores[1];
  slots_[0].time_left = game.timeLeft[0];
  slots_[1].time_left = game.timeLeft[1];
  // Moves are applied without the renderer, and RestorePoint shows the result at once.
  grid_->SetRenderGrid(nullptr);
  // A turn point is noted before each move, so every position is one undo away. A move the grid
  // rejects ends the replay early.
  for (const RecordedMove& move : game.record.moves) {
    history_.NoteTurn(CurrentPoint(false));
    if (!GridFactory::PlayRecordedMove(*grid_, move)) break;
    history_.NoteMove(move);
  }
  grid_->SetRenderGrid(grid_object_);
  LOGI("In-Game: Started from a record of {} moves.", history_.Played());
  const bool over = grid_->IsGameOver();
  // The final position is noted too, and restoring it rebuilds the players, clocks and HUD.
  history_.NoteTurn(CurrentPoint(over));
  RestorePoint(CurrentPoint(over));
}

}  // namespace Tovrel::Zelvane::Client::GameState

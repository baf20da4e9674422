// The playing state's replay of a kept game: each round is played into the
// history at once, and the replay's cursor moves through it as undo and redo
// would, so that the grid, the coach's overlay and the review follow.
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"

namespace Tovrel::Zelvane::Client::GameState {

using Step = ReplayCursor::Step;
using Tovrel::Game::Res::Translate;

// Builds the cursor from each round's move count (rounds of 12 and 20 moves give a cursor over
// {12, 20}), takes the names for the status line and the first round's rules, and only then moves
// the game in, since `game` is read until that point. `rounds.front()` requires at least one
// round.
void PlayingState::SetReplay(ReplayedGame game) {
  std::vector<std::size_t> moves;
  for (const GameRecord& round : game.rounds) moves.push_back(round.moves.size());
  cursor_.emplace(std::move(moves));
  names_ = {game.white, game.black};
  rules_ = game.rounds.front().rules;
  replay_ = std::move(game);
}

bool PlayingState::StepReplay(Step step) {
  // `!replay_` is tested first, so `cursor_` is dereferenced only in a replay; SetReplay sets both
  // and Destroy resets both. The grid and HUD checks come before `Go`, so the cursor never moves
  // when nothing could be shown.
  if (!replay_ || !grid_ || !hud_ || !cursor_->Go(step)) return false;
  // A round change rebuilds the grid from that round's start; every other step walks the history
  // of the round already played.
  if (step == Step::PreviousRound || step == Step::NextRound)
    ShowReplayRound();
  else
    ShowReplayMove();
  return true;
}

bool PlayingState::OnReplayKey(int sym, int mod, bool repeat) {
  // Any modifier makes the key someone else's, so combinations reach the rest of OnEvent.
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI)) != 0) return false;
  // Escape stays the boss key: Backspace leaves, as the end-game control does.
  if (sym == SDLK_BACKSPACE) {
    // A held Backspace is swallowed, but "leave" fires only on the first press.
    if (!repeat) FireActionPerformed("leave");
    return true;
  }
  static constexpr std::pair<SDL_Keycode, Step> kKeys[] = {
      {SDLK_RIGHT, Step::Forward},        {SDLK_LEFT, Step::Back},
      {SDLK_HOME, Step::Start},           {SDLK_END, Step::End},
      {SDLK_PAGEUP, Step::PreviousRound}, {SDLK_PAGEDOWN, Step::NextRound},
  };
  // Repeated arrow presses step too. The key counts as handled even when StepReplay refuses at an
  // end, so it is not passed on.
  for (const auto& [key, step] : kKeys) {
    if (key != sym) continue;
    StepReplay(step);
    return true;
  }
  return false;
}

// StartRound resets the grid, history and players. The round is then wrapped as a starting game
// with the current clocks, and ReplayStartingGame plays all its moves into the history.
// ShowReplayMove then undoes back to the cursor's move.
void PlayingState::ShowReplayRound() {
  const GameRecord& round = replay_->rounds[cursor_->Round()];
  rules_ = round.rules;
  StartRound();
  SavedGame game;
  game.record = round;
  game.timeLeft = {slots_[0].time_left, slots_[1].time_left};
  starting_game_ = std::move(game);
  ReplayStartingGame();
  ShowReplayMove();
}

void PlayingState::ShowReplayMove() {
  const std::size_t target = cursor_->Move();
  std::optional<TurnPoint> point;
  // Steps the history toward `target` one move at a time; `point` keeps the last point reached.
  // When the history is already at `target`, neither loop runs, `point` stays empty and nothing is
  // restored.
  while (history_.Played() > target && (point = history_.Undo(false))) {
  }
  while (history_.Played() < target && (point = history_.Redo(false))) {
  }
  if (point) RestorePoint(*point);
  const GameRecord& round = replay_->rounds[cursor_->Round()];
  // For round 2 of 3 at move 5 of 20 the text gets 2, 3, 5, 20. A single-round replay leaves the
  // round out.
  const std::string where = cursor_->Rounds() > 1
                                ? fmt::format(fmt::runtime(Translate(kReplayRoundMove)), cursor_->Round() + 1,
                                              cursor_->Rounds(), target, cursor_->Moves())
                                : fmt::format(fmt::runtime(Translate(kReplayMove)), target, cursor_->Moves());
  // Any result other than "white" names Black; the name is used only when the result is not
  // "draw".
  const std::string& winner = replay_->result == "white" ? replay_->white : replay_->black;
  const std::string result =
      replay_->result == "draw" ? Translate(kReplayDraw) : fmt::format(fmt::runtime(Translate(kReplayWon)), winner);
  hud_->SetNotice(where + " - " + result);
  services_.Speak(hud_->GetStatusText());
  // At move 0 there is no move to describe, and `target - 1` would wrap.
  if (target == 0) {
    LOGI("In-Game: Replay: round {} of {}, move 0 of {}.", cursor_->Round() + 1, cursor_->Rounds(), cursor_->Moves());
    return;
  }
  // Move 1 is `moves[0]`; the column is logged counting from 1.
  const RecordedMove& move = round.moves[target - 1];
  LOGI("In-Game: Replay: round {} of {}, move {} of {}: counter {} in column {}.", cursor_->Round() + 1,
       cursor_->Rounds(), target, cursor_->Moves(), static_cast<int>(move.type), move.column + 1);
}

}  // namespace Tovrel::Zelvane::Client::GameState

#include "Tovrel/Zelvane/AI/MultithreadAiPlayer.h"

#include <utility>

namespace Tovrel::Zelvane::AI {

MultithreadAiPlayer::MultithreadAiPlayer(Difficulty difficulty)
    : MultithreadAiPlayer(difficulty, [this](Connect4Grid::CounterType* type, int* column, std::atomic<bool>* stop) {
        return GetAiChoice(type, column, stop);
      }) {}

MultithreadAiPlayer::MultithreadAiPlayer(Difficulty difficulty, Choice choice)
    : AiPlayer(difficulty), choice(std::move(choice)) {}

MultithreadAiPlayer::~MultithreadAiPlayer() {
  StopAi();
}

void MultithreadAiPlayer::OnPlay() {
  // Two workers must never share the private grid.
  StopAi();
  stop.exchange(false);
  done.exchange(false);
  future = std::async(std::launch::async, [this] {
    // Done however the choice ends, so that GetPlayed collects a failure too.
    struct MarkDone {
      std::atomic<bool>& done;
      ~MarkDone() { done.exchange(true); }
    } markDone{done};
    Result result;
    result.score = choice(&result.type, &result.column, &stop);
    return result;
  });
  started = true;
}

bool MultithreadAiPlayer::GetPlayed(Connect4Grid::CounterType& type, int& column, bool, bool) {
  if (!started || !done.load()) return false;
  // Idle whatever happens: a rethrown failure must not leave a spent future
  // behind for StopAi to wait on.
  started = false;
  const Result result = future.get();
  type = result.type;
  column = result.column;
  return true;
}

void MultithreadAiPlayer::StopAi() {
  if (!started) return;
  stop.exchange(true);
  future.wait();
  started = false;
}

void MultithreadAiPlayer::OnDropCounter(Connect4Grid::CounterType type, int column) {
  StopAi();
  AiPlayer::OnDropCounter(type, column);
}

void MultithreadAiPlayer::SetGameRules(const GameRules& newRules, bool white) {
  StopAi();
  AiPlayer::SetGameRules(newRules, white);
}

void MultithreadAiPlayer::StartRound() {
  StopAi();
  AiPlayer::StartRound();
}

}  // namespace Tovrel::Zelvane::AI

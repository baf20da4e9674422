// The computer player the game uses: the choice of AiPlayer runs on a worker
// thread while the main loop keeps drawing, and the playing state polls it
// every frame like any other player.
//
// States: Idle (nothing launched) -> OnPlay -> Thinking -> the worker
// finishes -> Ready -> GetPlayed delivers the move once -> Idle. StopAi,
// OnDropCounter, SetGameRules, StartRound and the destructor stop a launched
// choice first (the worker sees the request before its next root move; the
// caller waits at most that long) and discard its move.
//
// Threads: every member is called from the main thread; the worker touches
// only the private grid and search memory, which the main thread leaves
// alone until the worker is done.
#pragma once

#include <atomic>
#include <functional>
#include <future>

#include "Tovrel/Zelvane/AI/AiPlayer.h"

namespace Tovrel::Zelvane::AI {

class MultithreadAiPlayer : public AiPlayer {
 public:
  struct Result {
    float score = 0;
    Connect4Grid::CounterType type = Connect4Grid::CounterType::None;
    int column = -1;
  };

  // What the worker runs to choose: (type, column, stop) as GetAiChoice.
  using Choice = std::function<float(Connect4Grid::CounterType*, int*, std::atomic<bool>*)>;

  // The worker runs this player's search (AiPlayer::GetAiChoice).
  explicit MultithreadAiPlayer(Difficulty difficulty);
  // The worker runs `choice` instead, for a scripted choice. The worker never
  // makes a virtual call on the player, so that the player can be destroyed
  // while it starts.
  MultithreadAiPlayer(Difficulty difficulty, Choice choice);
  // Waits for a running worker (as StopAi). A subclass whose choice uses its
  // own members calls StopAi in its own destructor, before they go.
  ~MultithreadAiPlayer() override;
  MultithreadAiPlayer(const MultithreadAiPlayer&) = delete;
  MultithreadAiPlayer& operator=(const MultithreadAiPlayer&) = delete;

  // Starts the choice on a new thread (a choice still pending is stopped
  // first). Throws std::system_error when no thread can be started.
  void OnPlay() override;
  // False until the worker is done; then the move, once. An exception of the
  // search is rethrown here, on the main thread (the player is Idle after).
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) override;
  // Stops a pending choice, then follows the game on the private grid.
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;
  void SetGameRules(const GameRules& rules, bool isWhite) override;
  void StartRound() override;

  // Stops and waits for a pending choice; its move is never delivered.
  void StopAi();
  // A choice is launched and not yet complete.
  bool IsAiRunning() const { return started && !done.load(); }

 private:
  const Choice choice;
  bool started = false;
  std::future<Result> future;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
};

}  // namespace Tovrel::Zelvane::AI

// Whoever chooses the moves of one colour: the person at this machine, the
// computer, or the opponent at the other end of an Internet game.
//
// The playing state holds one player per colour and drives both alike:
//   every round: SetGameRules on both (isWhite true for the first), then
//                StartRound on both;
//   every turn:  OnPlay on the player to move, GetPlayed polled each frame
//                until it gives a move, the drop into the game's grid, then
//                OnDropCounter on both players.
//
// Threads: every call comes from the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane {

enum class PlayerType : std::uint8_t {
  Human = 0,    // Client::HumanPlayer
  Ai = 1,       // the computer players
  Distant = 2,  // DistantPlayer: no time-outs are applied to it
};

class Player {
 public:
  virtual PlayerType GetPlayerType() const = 0;
  virtual ~Player() = default;

  // Empty unless a subclass says otherwise.
  virtual std::string GetName() const { return name; }
  // A new round begins (after SetGameRules).
  virtual void StartRound() = 0;
  // The rules of the coming round and whether this player plays White.
  virtual void SetGameRules(const GameRules& rules, bool isWhite) = 0;
  // True with a move in `type` and `column` once the player has chosen one;
  // false while it is still thinking or waiting (the outputs are then left
  // alone). The flags tell that the turn's or the round's time has run out.
  virtual bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) = 0;
  // A counter was dropped into the game's grid, by either player.
  virtual void OnDropCounter(Connect4Grid::CounterType type, int column) = 0;
  // This player is now to move.
  virtual void OnPlay() = 0;

 protected:
  Player() = default;
  Player(const Player&) = default;
  Player& operator=(const Player&) = default;

  std::string name;
};

}  // namespace Tovrel::Zelvane

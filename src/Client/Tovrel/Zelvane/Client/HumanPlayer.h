// The person at this machine: moves come from the in-game glass.
#pragma once

#include <memory>

#include "Tovrel/Zelvane/Client/IPlayerInput.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"
#include "Tovrel/Zelvane/Player.h"

namespace Tovrel::Zelvane::Client {

class HumanPlayer : public Player {
 public:
  // An empty glass handle makes a player that never produces a move.
  explicit HumanPlayer(std::shared_ptr<IPlayerInput> glass);

  PlayerType GetPlayerType() const override { return PlayerType::Human; }
  // Makes a new private grid for the rules' variant; without one, logs
  // "Cannot play without grid." at ERROR.
  void SetGameRules(const GameRules& rules, bool isWhite) override;
  void StartRound() override;
  // Lets the user choose on the glass.
  void OnPlay() override;
  // The glass's pending choice; the time flags are not used.
  bool GetPlayed(Connect4Grid::CounterType& type, int& column, bool turnTimeOver, bool roundTimeOver) override;
  // Follows the game on the private grid; a refused drop is logged at ERROR.
  void OnDropCounter(Connect4Grid::CounterType type, int column) override;

  // The private grid (empty before SetGameRules), for inspection.
  const std::shared_ptr<Connect4Grid::IGrid>& GetGrid() const { return grid; }
  bool IsWhite() const { return isWhite; }

 private:
  std::shared_ptr<IPlayerInput> glass;
  std::shared_ptr<Connect4Grid::IGrid> grid;
  bool isWhite = false;
  GameRules rules;
};

}  // namespace Tovrel::Zelvane::Client

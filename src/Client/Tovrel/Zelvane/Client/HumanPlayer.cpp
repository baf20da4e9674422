/*
 * Plays a human's moves: the glass supplies the chosen counter and column, and each counter
 * dropped is replayed on a private grid that is rebuilt for every set of rules.
 */
#include "Tovrel/Zelvane/Client/HumanPlayer.h"

#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Zelvane::Client {

using Connect4Grid::CounterType;

HumanPlayer::HumanPlayer(std::shared_ptr<IPlayerInput> glass) : glass(std::move(glass)) {}

// Each call replaces the grid, so any earlier round's counters are dropped.
void HumanPlayer::SetGameRules(const GameRules& newRules, bool white) {
  rules = newRules;
  isWhite = white;
  grid = GridFactory::MakeGridForRules(rules.gameRule);
  if (!grid) LOGE("Cannot play without grid.");
}

void HumanPlayer::StartRound() {
  if (grid) grid->StartRound(rules.whitesStart);
}

void HumanPlayer::OnPlay() {
  if (glass) glass->AskPlayerInput(true);
}

bool HumanPlayer::GetPlayed(CounterType& type, int& column, bool, bool) {
  return glass && glass->GetPlayed(type, column);
}

// The range is checked before narrowing to uint8_t, where column 256 would otherwise become 0.
void HumanPlayer::OnDropCounter(CounterType type, int column) {
  const bool inRange = column >= 0 && column <= 255;
  if (!grid || !inRange || !grid->DropCounter(type, static_cast<std::uint8_t>(column)))
    LOGE("Failed to drop counter {} in column {}", static_cast<int>(type), column);
}

}  // namespace Tovrel::Zelvane::Client

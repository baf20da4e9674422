// What the human player needs from the in-game glass: a way to let the user
// choose a counter and a column, and the choice once it is made.
#pragma once

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"

namespace Tovrel::Zelvane::Client {

// Implemented by the in-game glass. Main thread only.
class IPlayerInput {
 public:
  virtual ~IPlayerInput() = default;

  // With `ask` true: forgets any pending choice and lets the user choose;
  // with false: stops offering the choice.
  virtual void AskPlayerInput(bool ask) = 0;
  // True with the user's choice once one is pending; false otherwise (the
  // outputs are then left alone).
  virtual bool GetPlayed(Connect4Grid::CounterType& type, int& column) = 0;
};

}  // namespace Tovrel::Zelvane::Client

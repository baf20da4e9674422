// Stands in for an Internet screen (connection screen, lobby) in a build
// without them: on entry it tells the user and fires the action that leads
// back to the main menu. The state machine treats it like the real screen.
#pragma once

#include <string>

#include "Tovrel/Zelvane/Client/GameState/ScreenServices.h"
#include "Tovrel/Zelvane/Client/GameState/State.h"

namespace Tovrel::Zelvane::Client::GameState {

class NetworkPlaceholderState : public State {
 public:
  NetworkPlaceholderState(ScreenServices services, std::string back_action)
      : services_(std::move(services)), back_action_(std::move(back_action)) {}

  void OnEntry() override {
    services_.ShowMessage("Internet games are not available in this version yet.");
    FireActionPerformed(back_action_);
  }
  void OnExit() override {}
  void Do() override {}

 private:
  ScreenServices services_;
  std::string back_action_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

// The base of every screen: it fires action names (never switches screens
// itself) and is told when it becomes current, stops being current, and
// when a step of its logic is due. Main thread only.
#pragma once

#include "Tovrel/Event/ActionEmitter.h"
#include "Tovrel/Game/Scene/IObject.h"

namespace Tovrel::Zelvane::Client::GameState {

class State : public Tovrel::Event::ActionEmitter {
 public:
  // Adds the screen's objects to the scene.
  virtual void OnEntry() = 0;
  // Removes what OnEntry added, and nothing else.
  virtual void OnExit() = 0;
  // One step of the screen's logic, once per main-loop step while current.
  virtual void Do() = 0;
};

// A screen that is itself one scene object.
class ScreenObject : public State, public Tovrel::Game::Scene::IObject {};

}  // namespace Tovrel::Zelvane::Client::GameState

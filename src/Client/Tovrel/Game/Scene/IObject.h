// A scene object: anything that is drawn, animated or given input.
//
// Objects are owned elsewhere; the scene manager only lists them. All calls
// come from the main thread.
#pragma once

union SDL_Event;

namespace Tovrel::Game::Scene {

class IObject {
 public:
  virtual ~IObject() = default;
  // Acquires resources. False means the object cannot be used (it is then not
  // added to the scene). May throw std::exception; the scene manager logs it.
  virtual bool Initialize() = 0;
  // Releases what Initialize acquired; Initialize may be called again later.
  virtual void Destroy() = 0;
  // Advances animation and logic by `delta_time` seconds (often 0).
  virtual void Update(float delta_time) = 0;
  // Draws with GL into the current viewport.
  virtual void Render() const = 0;
  // Reacts to input. The event may have been changed by earlier receivers
  // (mouse coordinates are relative to the 4:3 viewport).
  virtual void OnEvent(SDL_Event* event) = 0;
};

}  // namespace Tovrel::Game::Scene

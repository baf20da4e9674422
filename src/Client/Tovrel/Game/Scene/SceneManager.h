// The ordered list of objects in the scene.
//
// The manager never owns its objects: an owner removes its object (or clears
// the scene) before destroying it. Objects are updated, drawn and given events
// in the order they were added, so later objects are drawn on top. Adding the
// same object twice lists it twice. Main thread only.
#pragma once

#include <vector>

#include "Tovrel/Game/Scene/IObject.h"

namespace Tovrel::Game::Scene {

class SceneManager {
 public:
  SceneManager() = default;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  // Calls Destroy once on every object still listed (exceptions are
  // swallowed).
  virtual ~SceneManager();

  // Initializes `object` and appends it. False (and nothing listed) for a null
  // pointer, an Initialize that returns false, or one that throws a
  // std::exception (logged at ERROR).
  bool AddObject(IObject* object);
  // Initializes `object` and lists it just before `existing`. False for a null
  // pointer, a failed Initialize or any exception. True without doing
  // anything when `existing` is not listed. When `existing` leaves the list
  // during the new object's Initialize, the new object is destroyed again and
  // the result is false.
  bool AddObjectBefore(IObject* existing, IObject* object);
  // As AddObject, but the object stays after every object added later with
  // AddObject (an overlay such as a frame-rate display stays visible over
  // the screens entered after it).
  bool AddObjectOnTop(IObject* object);
  // Destroys and unlists the first occurrence of `object`. False when it is
  // not listed, or when Destroy throws (the object then stays listed).
  bool RemoveObject(IObject* object);
  // Destroys every object once, in order, then empties the list. Objects
  // that a Destroy removes are not destroyed again; objects it adds are
  // destroyed too. If a Destroy throws, the exception leaves here and the
  // list keeps what was listed at that moment.
  void RemoveAllObjects();

  // The three walks below go over the list as it was when they started; an
  // object removed during a walk (for instance by a key binding) is skipped
  // from then on, one added is reached by the next walk.
  void UpdateObjects(float delta_time);
  void RenderObjects() const;
  void OnEvent(SDL_Event* event);

  int GetCount() const { return static_cast<int>(objects_.size()); }
  // No bounds check: 0 <= index < GetCount().
  IObject* GetAt(int index) const { return objects_[static_cast<std::size_t>(index)]; }

 private:
  bool IsListed(const IObject* object) const;
  bool IsOnTop(const IObject* object) const;
  bool Append(IObject* object);
  void DestroyEachOnce();

  std::vector<IObject*> objects_;
  std::vector<const IObject*> on_top_;  // listed after every ordinary object
};

}  // namespace Tovrel::Game::Scene

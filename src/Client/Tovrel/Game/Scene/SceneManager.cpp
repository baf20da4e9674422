/*
 * Keeps an ordered vector of pointers it does not own, plus an on-top list of overlays. Adding
 * runs Initialize first; ordinary objects are inserted before the first on-top object. Removing
 * and teardown call Destroy, then search the list again, since callbacks may change it. The
 * per-frame walks go over a copy and check that each object is still listed.
 */
#include "Tovrel/Game/Scene/SceneManager.h"

#include <algorithm>
#include <exception>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Scene {

SceneManager::~SceneManager() {
  try {
    DestroyEachOnce();
  } catch (...) {
    // Destructors must not throw; the process is going down anyway.
  }
}

// A Destroy may remove other objects (already destroyed then) or add new
// ones, so the list is searched afresh after each call.
void SceneManager::DestroyEachOnce() {
  // Tracking by pointer means an object listed twice is destroyed only once.
  std::vector<IObject*> destroyed;
  for (;;) {
    auto next = std::find_if(objects_.begin(), objects_.end(), [&](const IObject* object) {
      return std::find(destroyed.begin(), destroyed.end(), object) == destroyed.end();
    });
    if (next == objects_.end()) return;
    IObject* object = *next;
    destroyed.push_back(object);
    object->Destroy();
  }
}

bool SceneManager::Append(IObject* object) {
  if (!object) return false;
  try {
    if (!object->Initialize()) return false;
  } catch (const std::exception& e) {
    LOGE("Failed to inialize the object: {}", e.what());
    return false;
  }
  return true;
}

bool SceneManager::AddObject(IObject* object) {
  if (!Append(object)) return false;
  // With list [A, Fps (on top)], AddObject(B) gives [A, B, Fps]. With no on-top object the search
  // ends at end() and B is appended.
  const auto first_on_top =
      std::find_if(objects_.begin(), objects_.end(), [this](const IObject* listed) { return IsOnTop(listed); });
  objects_.insert(first_on_top, object);
  return true;
}

bool SceneManager::AddObjectOnTop(IObject* object) {
  if (!Append(object)) return false;
  objects_.push_back(object);
  // Later on-top objects follow earlier ones, so the overlay added last is drawn last.
  on_top_.push_back(object);
  return true;
}

bool SceneManager::IsOnTop(const IObject* object) const {
  return std::find(on_top_.begin(), on_top_.end(), object) != on_top_.end();
}

bool SceneManager::AddObjectBefore(IObject* existing, IObject* object) {
  if (!existing || !object) return false;
  if (!IsListed(existing)) return true;
  try {
    if (!object->Initialize()) return false;
    // Initialize may have added or removed objects: find the place again.
    auto where = std::find(objects_.begin(), objects_.end(), existing);
    if (where == objects_.end()) {
      object->Destroy();
      return false;
    }
    objects_.insert(where, object);
  } catch (...) {
    return false;
  }
  return true;
}

bool SceneManager::RemoveObject(IObject* object) {
  auto where = std::find(objects_.begin(), objects_.end(), object);
  if (where == objects_.end()) return false;
  try {
    object->Destroy();
  } catch (...) {
    return false;
  }
  // Destroy may have changed the list; look the object up again.
  where = std::find(objects_.begin(), objects_.end(), object);
  if (where != objects_.end()) objects_.erase(where);
  // The on-top mark is dropped only when no other copy of the object is still listed, so a
  // remaining duplicate keeps its place above ordinary objects.
  if (!IsListed(object)) std::erase(on_top_, object);
  return true;
}

void SceneManager::RemoveAllObjects() {
  DestroyEachOnce();
  objects_.clear();
  on_top_.clear();
}

bool SceneManager::IsListed(const IObject* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void SceneManager::UpdateObjects(float delta_time) {
  // Iterating over a copy keeps the loop valid when a callback inserts or erases. The IsListed
  // check skips objects removed since the copy was made.
  const std::vector<IObject*> snapshot = objects_;
  for (IObject* object : snapshot)
    if (IsListed(object)) object->Update(delta_time);
}

void SceneManager::RenderObjects() const {
  const std::vector<IObject*> snapshot = objects_;
  for (const IObject* object : snapshot)
    if (IsListed(object)) object->Render();
}

void SceneManager::OnEvent(SDL_Event* event) {
  const std::vector<IObject*> snapshot = objects_;
  for (IObject* object : snapshot)
    if (IsListed(object)) object->OnEvent(event);
}

}  // namespace Tovrel::Game::Scene

#include "Tovrel/Game/Scene/SceneManager.h"

#include <algorithm>
#include <exception>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Scene {

SceneManager::~SceneManager() {
  for (IObject* object : objects_) {
    try {
      object->Destroy();
    } catch (...) {
      // Destructors must not throw; the process is going down anyway.
    }
  }
}

bool SceneManager::AddObject(IObject* object) {
  if (!object) return false;
  try {
    if (!object->Initialize()) return false;
  } catch (const std::exception& e) {
    LOGE("Failed to inialize the object: {}", e.what());
    return false;
  }
  objects_.push_back(object);
  return true;
}

bool SceneManager::AddObjectBefore(IObject* existing, IObject* object) {
  if (!existing || !object) return false;
  auto where = std::find(objects_.begin(), objects_.end(), existing);
  if (where == objects_.end()) return true;
  try {
    if (!object->Initialize()) return false;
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
  return true;
}

void SceneManager::RemoveAllObjects() {
  const std::vector<IObject*> snapshot = objects_;
  for (IObject* object : snapshot) object->Destroy();
  objects_.clear();
}

bool SceneManager::IsListed(const IObject* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void SceneManager::UpdateObjects(float delta_time) {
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

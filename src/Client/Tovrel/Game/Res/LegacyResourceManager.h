// The process's one resource manager, set by start-up.
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Game/Res/ResourceManager.h"

namespace Tovrel::Game::Res {

class LegacyResourceManager {
 public:
  // Owned here; set and replaced by start-up, destroyed at process exit.
  static std::unique_ptr<ResourceManager> singleton_;

  // Throws std::runtime_error("ResourceManager has not yet been initialized.") while unset.
  static ResourceManager& GetInstance();
};

// The interface text `key` (its English wording) in the player's language:
// the process's resource manager's `GetText`, or `key` itself while no
// resource manager is set, so that a screen can always draw its labels.
std::string Translate(const std::string& key);

}  // namespace Tovrel::Game::Res

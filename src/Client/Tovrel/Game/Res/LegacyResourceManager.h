// The process's one resource manager, set by start-up.
#pragma once

#include <memory>

#include "Tovrel/Game/Res/ResourceManager.h"

namespace Tovrel::Game::Res {

class LegacyResourceManager {
 public:
  // Owned here; set and replaced by start-up, destroyed at process exit.
  static std::unique_ptr<ResourceManager> singleton_;

  // Throws std::runtime_error("ResourceManager has not yet been initialized.") while unset.
  static ResourceManager& GetInstance();
};

}  // namespace Tovrel::Game::Res

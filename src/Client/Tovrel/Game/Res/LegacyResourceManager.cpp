/*
 * Holds the process-wide resource manager and reads it either strictly, through GetInstance, or
 * leniently, through Translate.
 */
#include "Tovrel/Game/Res/LegacyResourceManager.h"

#include <stdexcept>

namespace Tovrel::Game::Res {

std::unique_ptr<ResourceManager> LegacyResourceManager::singleton_;

ResourceManager& LegacyResourceManager::GetInstance() {
  if (!singleton_) throw std::runtime_error("ResourceManager has not yet been initialized.");
  return *singleton_;
}

std::string Translate(const std::string& key) {
  return LegacyResourceManager::singleton_ ? LegacyResourceManager::singleton_->GetText(key) : key;
}

}  // namespace Tovrel::Game::Res

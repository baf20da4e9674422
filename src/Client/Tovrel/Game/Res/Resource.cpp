/*
 * Runs a release callback at destruction and keeps shared references alive as long as the
 * resource.
 */
#include "Tovrel/Game/Res/Resource.h"

#include <utility>

namespace Tovrel::Game::Res {

Resource::Resource(ReleaseCallback release_callback) : release_callback_(std::move(release_callback)) {}

Resource::~Resource() {
  // References are dropped before the callback, so its cache sweep already sees them expired.
  references_.clear();
  if (release_callback_) release_callback_(this);
}

void Resource::AddReference(std::shared_ptr<Resource> resource) {
  references_.push_back(std::move(resource));
}

}  // namespace Tovrel::Game::Res

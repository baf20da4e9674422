// The base of every loaded object (images, textures, sounds, music).
//
// Ownership: resources are held through shared handles; the resource manager
// only keeps weak references, so a resource lives while some owner holds it.
// Threads: resources are made and destroyed on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Tovrel::Game::Res {

class Resource {
 public:
  // Called with the resource while it is destroyed (after its references are
  // dropped); the manager uses it to drop dead entries from its cache.
  using ReleaseCallback = std::function<void(Resource*)>;

  explicit Resource(ReleaseCallback release_callback);
  virtual ~Resource();

  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // Keeps `resource` alive as long as this one.
  void AddReference(std::shared_ptr<Resource> resource);

 private:
  ReleaseCallback release_callback_;
  std::vector<std::shared_ptr<Resource>> references_;
};

}  // namespace Tovrel::Game::Res

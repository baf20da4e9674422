// The one place where media are loaded: images, textures, sounds, music,
// 3D meshes and translated texts, read through a file system by resource name.
//
// Textures, sounds and music are cached by name while some owner holds them:
// a second request for a living resource returns the same object, and a name
// whose resource has died is loaded again. A name must always be loaded as the
// same kind of resource.
//
// Load failures throw LoadResourceException with nested messages such as
// "Failed to load texture 'X': Failed to load image 'X': Can't open resource file: /media/X".
// Threads: main thread only. Textures need a current GL context.
#pragma once

#include <GL/glew.h>
#include <absl/container/flat_hash_map.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tovrel/Game/Res/IFileSystem.h"
#include "Tovrel/Game/Res/Image.h"
#include "Tovrel/Game/Res/ModelLoader.h"
#include "Tovrel/Game/Res/Music.h"
#include "Tovrel/Game/Res/Resource.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Game/Res/Texture.h"

namespace Tovrel::Game::Res {

class ResourceManager {
 public:
  class LoadResourceException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Weak references by resource name (compared exactly, case included).
  class Cache {
   public:
    bool IsCached(const std::string& name) const;
    // The living resource of that name, or null.
    std::shared_ptr<Resource> GetCachedResource(const std::string& name) const;
    // Adds a weak entry unless a living entry of that name exists.
    void CacheResource(const std::string& name, const std::shared_ptr<Resource>& resource);
    // Drops every entry whose resource is gone.
    void ClearExpired();

    std::size_t GetCount() const { return entries_.size(); }
    std::vector<std::string> GetNames() const;

   private:
    absl::flat_hash_map<std::string, std::weak_ptr<Resource>> entries_;
  };

  // Loads the translation table of "locale.json" for `language`. Throws the
  // file system's error when "locale.json" is missing, and the JSON library's
  // errors when it is malformed.
  ResourceManager(std::shared_ptr<IFileSystem> file_system, const std::string& language);
  // Logs at ERROR every resource still alive in the cache.
  ~ResourceManager();

  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Reloads the translation table for `language` ("" keeps every text in
  // English). Throws as the constructor does.
  void SetLanguage(const std::string& language);
  // The translation of `key`, or `key` itself.
  std::string GetText(const std::string& key) const;

  // Not cached.
  std::shared_ptr<Image> LoadImage(const std::string& name);
  // Cached; the first load of a name decides its wrap mode (`clamp`: edges
  // clamped rather than repeated).
  std::shared_ptr<Texture> LoadTexture(const std::string& name, bool clamp);
  // A texture of an image in memory; sides must be powers of two. Not cached.
  // Throws std::logic_error for a null image.
  std::shared_ptr<Texture> MakeTexture(const std::shared_ptr<Image>& image, bool clamp);
  // The GL name of "Textures/GUI/Font.png", loaded on the first call and held
  // until the manager dies.
  GLuint GetFontTexture();
  // Cached; silent while audio is off.
  std::shared_ptr<SoundSample> LoadSound(const std::string& name);
  // Cached; silent while audio is off.
  std::shared_ptr<Music> LoadMusic(const std::string& name);
  // The triangle vertices of a 3DS model; `normals` asks for face normals. Not cached.
  std::vector<ModelLoader::MeshVertex> LoadModelMesh(const std::string& name, bool normals);

  const Cache& GetCache() const {
    return *cache_;
  }
  IFileSystem& GetFileSystem() const {
    return *file_system_;
  }

 private:
  void LoadTranslationTable(const std::string& file, const std::string& language);
  template <class Kind, class Make>
  std::shared_ptr<Kind> LoadCached(const std::string& name, const char* failure, Make make);

  // The cache is shared with the callback weakly, so a resource that outlives
  // the manager does not reach into a dead cache.
  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
  Resource::ReleaseCallback release_callback_;
  std::shared_ptr<IFileSystem> file_system_;
  absl::flat_hash_map<std::string, std::string> translations_;
  std::shared_ptr<Texture> font_texture_;
};

}  // namespace Tovrel::Game::Res

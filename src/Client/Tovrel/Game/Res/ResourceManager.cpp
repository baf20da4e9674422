/*
 * Loads media by name through a file system and wraps every failure in LoadResourceException with
 * the name. Textures, sounds and music go through LoadCached, which returns a living cached object
 * of the right kind or builds one and records a weak entry. Each resource carries a release
 * callback that sweeps dead entries from the shared cache. Images and meshes are built fresh on
 * each call, and the translation table is read from the locale file.
 */
#include "Tovrel/Game/Res/ResourceManager.h"

#include <fmt/format.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

namespace {

constexpr const char* kFontTextureName = "Textures/GUI/Font.png";
constexpr const char* kLocaleFileName = "locale.json";

}  // namespace

bool ResourceManager::Cache::IsCached(const std::string& name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && !it->second.expired();
}

std::shared_ptr<Resource> ResourceManager::Cache::GetCachedResource(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.lock();
}

void ResourceManager::Cache::CacheResource(const std::string& name, const std::shared_ptr<Resource>& resource) {
  // try_emplace leaves a living entry untouched; only an expired entry is replaced by the new
  // resource.
  auto [it, inserted] = entries_.try_emplace(name, resource);
  if (!inserted && it->second.expired()) it->second = resource;
}

void ResourceManager::Cache::ClearExpired() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.expired())
      entries_.erase(it++);
    else
      ++it;
  }
}

std::vector<std::string> ResourceManager::Cache::GetNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, resource] : entries_) names.push_back(name);
  return names;
}

ResourceManager::ResourceManager(std::shared_ptr<IFileSystem> file_system, const std::string& language)
    : release_callback_([cache = std::weak_ptr<Cache>(cache_)](Resource*) {
        if (auto living = cache.lock()) living->ClearExpired();
      }),
      file_system_(std::move(file_system)) {
  LoadTranslationTable(kLocaleFileName, language);
}

ResourceManager::~ResourceManager() {
  // The manager's own hold on the font texture is dropped first so that it is not reported;
  // whatever is still alive after the sweep is logged.
  font_texture_.reset();
  cache_->ClearExpired();
  if (cache_->GetCount() == 0) return;
  LOGE("Resource manager still got {} resources allocated in the cache:", cache_->GetCount());
  for (const std::string& name : cache_->GetNames()) LOGE("  {}", name);
}

void ResourceManager::SetLanguage(const std::string& language) {
  LoadTranslationTable(kLocaleFileName, language);
}

std::string ResourceManager::GetText(const std::string& key) const {
  auto it = translations_.find(key);
  return it == translations_.end() ? key : it->second;
}

void ResourceManager::LoadTranslationTable(const std::string& file, const std::string& language) {
  // The old table is cleared first, so a throwing load leaves no translations. Example: {"Quit":
  // {"fr": "Quitter"}} with "fr" maps "Quit" to "Quitter". Keys whose value is not an object, or
  // that lack the language, are skipped, and GetText falls back to the key for them.
  translations_.clear();
  const Bytes bytes = file_system_->LoadResource(file);
  const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
  if (!document.is_object()) return;
  for (const auto& [key, texts] : document.items()) {
    if (!texts.is_object()) continue;
    auto text = texts.find(language);
    if (text == texts.end()) continue;
    translations_[key] = text->get<std::string>();
  }
}

std::shared_ptr<Image> ResourceManager::LoadImage(const std::string& name) {
  try {
    return std::make_shared<Image>(release_callback_, file_system_->LoadResource(name));
  } catch (const std::exception& error) {
    throw LoadResourceException(fmt::format("Failed to load image '{}': {}", name, error.what()));
  }
}

template <class Kind, class Make>
std::shared_ptr<Kind> ResourceManager::LoadCached(const std::string& name, const char* failure, Make make) {
  if (auto cached = cache_->GetCachedResource(name)) {
    // A cached object of another kind fails the cast and a new one is made. CacheResource then
    // keeps the living old entry, so the new object is returned uncached.
    if (auto resource = std::dynamic_pointer_cast<Kind>(cached)) return resource;
  }
  std::shared_ptr<Kind> resource;
  try {
    resource = make();
  } catch (const std::exception& error) {
    // The format is passed at run time because it arrives as a plain pointer; it must hold two
    // placeholders, the name and then the cause.
    throw LoadResourceException(fmt::format(fmt::runtime(failure), name, error.what()));
  }
  cache_->CacheResource(name, resource);
  return resource;
}

std::shared_ptr<Texture> ResourceManager::LoadTexture(const std::string& name, bool clamp) {
  return LoadCached<Texture>(name, "Failed to load texture '{}': {}", [&] {
    std::shared_ptr<Image> image = LoadImage(name);
    if (!image) throw LoadResourceException(fmt::format("Failed load texture image named: {}", name));
    return MakeTexture(image, clamp);
  });
}

GLuint ResourceManager::GetFontTexture() {
  // The held pointer keeps the texture alive, so later calls reuse it without a cache lookup.
  if (!font_texture_) font_texture_ = LoadTexture(kFontTextureName, false);
  return font_texture_->GetName();
}

std::shared_ptr<SoundSample> ResourceManager::LoadSound(const std::string& name) {
  return LoadCached<SoundSample>(name, "Failed to load the audio sample '{}': {}", [&] {
    return std::make_shared<SoundSample>(release_callback_, file_system_->LoadResource(name));
  });
}

std::shared_ptr<Music> ResourceManager::LoadMusic(const std::string& name) {
  return LoadCached<Music>(name, "Failed to load the music '{}': {}", [&] {
    return std::make_shared<Music>(release_callback_, file_system_->LoadResource(name));
  });
}

std::vector<ModelLoader::MeshVertex> ResourceManager::LoadModelMesh(const std::string& name, bool normals) {
  try {
    // A fresh loader is made per call, since a loader serves one LoadMesh; any error, the file
    // system's included, comes back with the mesh name.
    ModelLoader loader(file_system_->LoadResource(name), normals);
    return loader.LoadMesh();
  } catch (const std::exception& error) {
    throw LoadResourceException(fmt::format("Failed to load the 3D mesh '{}': {}", name, error.what()));
  }
}

}  // namespace Tovrel::Game::Res

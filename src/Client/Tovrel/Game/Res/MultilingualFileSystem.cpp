/*
 * Overlays a language on a wrapped file system. SetLanguage turns a code into a suffix such as
 * ".fr". LoadResource asks the wrapped system for the name with that suffix inserted by
 * InsertSuffix and falls back to the plain name. The constructor starts from the platform's user
 * language.
 */
#include "Tovrel/Game/Res/MultilingualFileSystem.h"

#include <stdexcept>
#include <utility>

#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Game::Res {

MultilingualFileSystem::MultilingualFileSystem(std::shared_ptr<IFileSystem> inner) : inner_(std::move(inner)) {
  if (!inner_) throw std::invalid_argument("MultilingualFileSystem needs a file system to wrap.");
  SetLanguage(Platform::GetUserLanguageCode());
}

void MultilingualFileSystem::SetLanguage(const std::string& language) {
  if (language.empty()) {
    suffix_.clear();
    return;
  }
  // Builds "." plus the code with ASCII capitals lowered, so "FR" gives ".fr".
  std::string suffix(1 + language.size(), '.');
  for (std::size_t i = 0; i < language.size(); ++i) {
    const char c = language[i];
    suffix[i + 1] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  suffix_ = std::move(suffix);
}

bool MultilingualFileSystem::IsFileExists(const std::string& name) const {
  return inner_->IsFileExists(name);
}

Bytes MultilingualFileSystem::LoadResource(const std::string& name) {
  if (suffix_.empty()) return inner_->LoadResource(name);
  const std::string variant = InsertSuffix(name, suffix_);
  if (inner_->IsFileExists(variant)) return inner_->LoadResource(variant);
  return inner_->LoadResource(name);
}

std::string MultilingualFileSystem::InsertSuffix(const std::string& name, const std::string& suffix) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t component = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view last = std::string_view(name).substr(component);
  // Only the last component is searched, so "a.b/c" gives "a.b/c.fr" and "x/.profile" gives
  // "x/.profile.fr".
  const std::size_t dot = last.find_last_of('.');
  // No extension: no dot, a dot only in first place (".profile"), "." and "..".
  if (dot == std::string_view::npos || dot == 0 || last == "..") return name + suffix;
  std::string result = name;
  result.insert(component + dot, suffix);
  return result;
}

}  // namespace Tovrel::Game::Res

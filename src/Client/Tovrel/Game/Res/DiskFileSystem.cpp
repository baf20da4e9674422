/*
 * Reads resources from files under a fixed root folder, joining the root and the name with "/" for
 * every lookup.
 */
#include "Tovrel/Game/Res/DiskFileSystem.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

DiskFileSystem::DiskFileSystem(std::string root) : root_(std::move(root)) {}

bool DiskFileSystem::IsFileExists(const std::string& name) const {
  std::error_code error;
  // The error_code overload turns a filesystem error into false instead of an exception.
  return std::filesystem::exists(FullPath(name), error);
}

Bytes DiskFileSystem::LoadResource(const std::string& name) {
  const std::string path = FullPath(name);
  std::error_code error;
  // A folder opens as a stream on Linux but cannot be read; refuse it like a missing file.
  std::ifstream file;
  // When is_directory fails with an error it returns false, so the open is still tried and its
  // failure is reported below.
  if (!std::filesystem::is_directory(path, error)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    LOGW("Can't open resource file: {}", path);
    throw IOException("Can't open resource file: " + path);
  }
  Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    LOGW("Can't open resource file: {}", path);
    throw IOException("Can't open resource file: " + path);
  }
  return bytes;
}

}  // namespace Tovrel::Game::Res

// Linux implementation of the platform services that need no display.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Internal/Common.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// $<variable>/Zelvane when the variable holds an absolute path, else
// $HOME/<home_relative>/Zelvane; created with its parents.
std::optional<std::filesystem::path> UserFolder(const char* variable, const char* home_relative) {
  std::filesystem::path base;
  const char* xdg = NonEmptyEnv(variable);
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = NonEmptyEnv("HOME")) {
    base = std::filesystem::path(home) / home_relative;
  } else {
    return std::nullopt;
  }
  std::filesystem::path folder = base / "Zelvane";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    LOGW("Cannot create the folder '{}'", folder.string());
    return std::nullopt;
  }
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> GetUserConfigFolder() {
  return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> GetUserStateFolder() {
  return UserFolder("XDG_STATE_HOME", ".local/state");
}

std::optional<std::filesystem::path> GetUserDataFolder() {
  return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> GetUserGamesFolder() {
  return GetUserDataFolder();
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.string() + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      LOGW("Cannot write {}.", temporary.string());
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // The data reaches the disk before the new name does.
  const int descriptor = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  if (descriptor >= 0) ::close(descriptor);
  if (synced) std::filesystem::rename(temporary, path, error);
  if (!synced || error) {
    LOGW("Cannot replace {}: {}", path.string(), synced ? error.message() : "the data could not be flushed");
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::filesystem::path FindDataFolder(const std::filesystem::path& executable_folder) {
  if (Internal::HoldsMedia(executable_folder)) return executable_folder;
  std::vector<std::filesystem::path> candidates = {(executable_folder / ".." / "share" / "zelvane").lexically_normal()};
  const char* dirs = NonEmptyEnv("XDG_DATA_DIRS");
  std::string_view list = dirs ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') candidates.push_back(std::filesystem::path(entry) / "zelvane");
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  for (const auto& candidate : candidates)
    if (Internal::HoldsMedia(candidate)) return candidate;
  return executable_folder;
}

std::string GetUserLanguageCode() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = NonEmptyEnv(name)) return LanguageCodeOfLocale(value);
  return "en";
}

std::optional<std::uint32_t> GetVolumeSerial() {
  struct statvfs info {};
  if (statvfs("/", &info) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(info.f_fsid);
}

std::vector<std::string> GetSystemRootCertificates() {
  return {};
}

std::optional<std::string> GetMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream file(path);
    std::string id;
    // The identifier is one line of 32 hexadecimal digits; more is not ours.
    if (!std::getline(file, id) || id.size() > 256) continue;
    const auto first = id.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    id = id.substr(first, id.find_last_not_of(" \t\r") - first + 1);
    return id;
  }
  return std::nullopt;
}

std::string GetSocketErrorText(int error_code) {
  return std::system_category().message(error_code);
}

}  // namespace Tovrel::Platform

// Windows implementation of the platform services that need no window.
// First, as the other system headers need its types.
// clang-format off
#include <windows.h>
// clang-format on
#include <shlobj.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Internal/Common.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, so the search moves on to the next variable.
  return value && *value ? value : nullptr;
}

// <the shell folder `csidl`>\Zelvane, created with its parents.
std::optional<std::filesystem::path> ShellFolder(int csidl) {
  wchar_t base[MAX_PATH] = {};
  // CSIDL_FLAG_CREATE creates the base folder if it is missing; errors from create_directories are
  // ignored, and the is_directory check decides instead.
  if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base))) {
    LOGW("Cannot find the user's folder {}", csidl);
    return std::nullopt;
  }
  std::filesystem::path folder = std::filesystem::path(base) / "Zelvane";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    LOGW("Cannot create the folder '{}'", folder.string());
    return std::nullopt;
  }
  return folder;
}

// A UTF-16 text as UTF-8.
std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminating zero, so 1 means an empty text and 0 a failure; both give
  // an empty string.
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.pop_back();  // the terminating zero
  return result;
}

}  // namespace

std::optional<std::filesystem::path> GetUserConfigFolder() {
  return ShellFolder(CSIDL_APPDATA);
}

std::optional<std::filesystem::path> GetUserStateFolder() {
  return ShellFolder(CSIDL_LOCAL_APPDATA);
}

std::optional<std::filesystem::path> GetUserDataFolder() {
  return ShellFolder(CSIDL_MYPICTURES);
}

std::optional<std::filesystem::path> GetUserGamesFolder() {
  return ShellFolder(CSIDL_APPDATA);
}

// Writes to a temporary "<path>.tmp-<process id>" and renames it over `path`, so the file holds
// either its old or its whole new content; a parent folder that cannot be created makes
// CreateFileW fail.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.wstring() + L".tmp-" + std::to_wstring(GetCurrentProcessId());
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LOGW("Cannot write {}.", temporary.string());
    return false;
  }
  DWORD written = 0;
  // A short write counts as a failure.
  const bool complete = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                        written == text.size() && FlushFileBuffers(file);  // on the disk before the new name is
  CloseHandle(file);
  // On any failure the temporary file is removed and `path` is left as it was.
  if (!complete || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    LOGW("Cannot replace {}: error {}", path.string(), GetLastError());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::filesystem::path FindDataFolder(const std::filesystem::path& executable_folder) {
  // Data files sit next to the executable.
  return executable_folder;
}

std::string GetUserLanguageCode() {
  // Set POSIX locale variables come first, in their order of precedence; then the Windows locale,
  // with its "-" turned into "_" to take their form, and "en" when it cannot be read.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = NonEmptyEnv(name)) return LanguageCodeOfLocale(value);
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) == 0) return "en";
  std::string name = Narrow(locale);  // "fr-CH"
  for (char& c : name)
    if (c == '-') c = '_';
  return LanguageCodeOfLocale(name);
}

void Beep() {
  MessageBeep(MB_OK);
}

std::optional<std::uint32_t> GetVolumeSerial() {
  wchar_t windows[MAX_PATH] = {};
  const UINT size = GetWindowsDirectoryW(windows, MAX_PATH);
  // A length under 3 is a failure and one of MAX_PATH or more a truncated path; cutting after
  // three characters leaves the root that GetVolumeInformationW needs.
  if (size < 3 || size >= MAX_PATH) return std::nullopt;
  windows[3] = L'\0';  // "C:\"
  DWORD serial = 0;
  if (!GetVolumeInformationW(windows, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return std::nullopt;
  return static_cast<std::uint32_t>(serial);
}

std::optional<std::string> GetMachineId() {
  wchar_t guid[128] = {};
  // RegGetValueW wants the size in bytes; RRF_RT_REG_SZ rejects a value of another type.
  DWORD size = sizeof guid;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", RRF_RT_REG_SZ, nullptr,
                   guid, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::string id = Narrow(guid);
  if (id.empty()) return std::nullopt;
  return id;
}

// Nothing to do on Windows.
void KeepSharedLibrariesLoaded() {}

}  // namespace Tovrel::Platform

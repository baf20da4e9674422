// The parts of the platform layer that are the same on every operating system.
#include "Tovrel/Platform/Internal/Common.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <system_error>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {

namespace Internal {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool HoldsMedia(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder / "media", error);
}

}  // namespace Internal

std::string LanguageCodeOfLocale(std::string_view locale) {
  for (const char* code : {"de", "en", "es", "fr", "it", "nl"}) {
    // "fr", "fr_CH.UTF-8", "fr.UTF-8", "fr@euro" but not "fur_IT".
    if (Internal::StartsWithNoCase(locale, code) && (locale.size() == 2 || std::strchr("_.@", locale[2]))) return code;
  }
  return "en";
}

bool OpenUrl(const std::string& url) {
  if (!Internal::StartsWithNoCase(url, "http://") && !Internal::StartsWithNoCase(url, "https://")) {
    LOGW("Refusing to open '{}': only web addresses are opened", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    LOGW("Cannot open '{}': {}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace Tovrel::Platform

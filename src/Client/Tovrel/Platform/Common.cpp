// The parts of the platform layer that are the same on every operating system.
#include "Tovrel/Platform/Internal/Common.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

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
  // The error_code overload makes a missing or unreadable folder yield false instead of throwing.
  return std::filesystem::is_directory(folder / "media", error);
}

std::optional<Ipv4Address> LookUpWithin(std::optional<Ipv4Address> (*look_up)(const std::string& name),
                                        std::string name, std::chrono::milliseconds timeout) {
  // The promise is shared with the lookup's thread, which may outlive this call.
  auto lookup = std::make_shared<std::promise<std::optional<Ipv4Address>>>();
  std::future<std::optional<Ipv4Address>> answer = lookup->get_future();
  try {
    // The thread holds its own copies of the promise and the name, so after a time-out it may
    // finish later and set a value nobody reads.
    std::thread([lookup, look_up, name = std::move(name)] { lookup->set_value(look_up(name)); }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;  // no thread to look up on
  }
  // A lookup slower than `timeout` gives the same empty result as one that found nothing.
  if (answer.wait_for(timeout) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

}  // namespace Internal

std::string FormatIpv4(Ipv4Address address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

std::string LanguageCodeOfLocale(std::string_view locale) {
  // The codes are tried in turn, and a locale matching none of them, an empty one included, falls
  // back to "en".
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
  // SDL_OpenURL returns 0 on success; otherwise SDL_GetError holds the reason.
  if (SDL_OpenURL(url.c_str()) != 0) {
    LOGW("Cannot open '{}': {}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace Tovrel::Platform

#include "Tovrel/Game/Res/Internal/UserLanguage.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace Tovrel::Game::Res::Internal {

// TODO(platform): replace the body by the platform layer's user-language query
// once Tovrel::Platform provides it; this reads the POSIX locale variables in
// their order of precedence.
std::string UserInterfaceLanguage() {
  static constexpr std::array<std::string_view, 6> kKnown = {"de", "en", "es", "fr", "it", "nl"};
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    for (std::string_view code : kKnown) {
      if (locale.substr(0, 2) == code &&
          (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@'))
        return std::string(code);
    }
    return "en";
  }
  return "en";
}

}  // namespace Tovrel::Game::Res::Internal

#pragma once

#include <string>

namespace Tovrel::Game::Res::Internal {

// The two-letter code of the user's interface language: "de", "en", "es",
// "fr", "it" or "nl"; "en" for any other language.
std::string UserInterfaceLanguage();

}  // namespace Tovrel::Game::Res::Internal

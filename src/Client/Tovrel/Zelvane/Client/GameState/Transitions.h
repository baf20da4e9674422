// The screens of the game and the table of moves between them.
//
// A screen never switches by itself: it fires an action name, and the state
// machine looks the (current screen, action) pair up here. Pure data, no SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tovrel::Zelvane::Client::GameState {

enum class Screen : std::uint8_t {
  SplashScreen = 0,
  MainMenu = 1,
  LocalMenu = 2,
  LoadingLocal = 3,
  PlayingLocal = 4,
  InternetConnexionMenu = 5,
  InternetMenu = 6,
  RulesMenu = 7,
  LoadingNet = 8,
  PlayingNet = 9,
  Options = 10,
  CreditsSplash = 11,
  Credits = 12,
  None = 255,  // no screen: the initial value, and the target that quits
};

// "SplashScreen", "MainMenu", ... "NONE". Throws std::invalid_argument
// ("Unknown/unhandled game state.") for a value outside the enumeration.
const char* GetStateName(Screen screen);

// The screen that `action` (exact, case-sensitive) leads to from `from`; no
// value when the action does not apply there (it is then ignored). Screen::None
// as a result means "quit the program".
std::optional<Screen> FindTransition(Screen from, std::string_view action);

}  // namespace Tovrel::Zelvane::Client::GameState

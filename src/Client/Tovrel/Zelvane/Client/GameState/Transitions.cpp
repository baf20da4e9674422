/*
 * Holds the table of moves between screens and a printable name for each screen. A screen fires an
 * action name; FindTransition matches it together with the current screen and gives the next
 * screen, where Screen::None means quit. No match gives no value, and the screen stays where it
 * is. Both functions are pure and keep no state.
 */
#include "Tovrel/Zelvane/Client/GameState/Transitions.h"

#include <array>
#include <stdexcept>

namespace Tovrel::Zelvane::Client::GameState {

namespace {

// One row of the table: an action name fired on screen `from` leads to screen `to`; string_view
// over literals keeps the table constexpr.
struct Transition {
  std::string_view action;
  Screen from;
  Screen to;
};

// Each (from, action) pair occurs once, so scan order never changes a result. The same action can
// differ by screen: "error" goes to RulesMenu from LoadingLocal but to MainMenu from PlayingLocal.
// No row starts at None, so nothing leads out of it.
constexpr std::array<Transition, 29> kTransitions = {{
    {"end", Screen::SplashScreen, Screen::MainMenu},
    {"local", Screen::MainMenu, Screen::LocalMenu},
    {"internet", Screen::MainMenu, Screen::InternetConnexionMenu},
    {"options", Screen::MainMenu, Screen::Options},
    {"credits", Screen::MainMenu, Screen::CreditsSplash},
    {"quit", Screen::MainMenu, Screen::None},
    {"back", Screen::LocalMenu, Screen::MainMenu},
    {"next", Screen::LocalMenu, Screen::RulesMenu},
    {"back", Screen::RulesMenu, Screen::LocalMenu},
    {"validate", Screen::RulesMenu, Screen::LoadingLocal},
    {"loaded", Screen::LoadingLocal, Screen::PlayingLocal},
    {"error", Screen::LoadingLocal, Screen::RulesMenu},
    {"error", Screen::PlayingLocal, Screen::MainMenu},
    {"leave", Screen::PlayingLocal, Screen::MainMenu},
    {"cancel", Screen::InternetConnexionMenu, Screen::MainMenu},
    {"ok", Screen::InternetConnexionMenu, Screen::InternetMenu},
    {"main", Screen::InternetMenu, Screen::MainMenu},
    {"back", Screen::InternetMenu, Screen::InternetConnexionMenu},
    {"start", Screen::InternetMenu, Screen::LoadingNet},
    {"loaded", Screen::LoadingNet, Screen::PlayingNet},
    {"error", Screen::LoadingNet, Screen::InternetMenu},
    {"leave", Screen::PlayingNet, Screen::InternetMenu},
    {"end", Screen::CreditsSplash, Screen::Credits},
    {"end", Screen::Credits, Screen::MainMenu},
    {"cancel", Screen::Options, Screen::MainMenu},
    {"save", Screen::Options, Screen::MainMenu},
    // A screen that could not be initialised leads back to the main menu.
    {"error", Screen::LocalMenu, Screen::MainMenu},
    {"error", Screen::RulesMenu, Screen::MainMenu},
    {"error", Screen::Options, Screen::MainMenu},
}};

}  // namespace

// Every enumerator has a case.
const char* GetStateName(Screen screen) {
  switch (screen) {
    case Screen::SplashScreen:
      return "SplashScreen";
    case Screen::MainMenu:
      return "MainMenu";
    case Screen::LocalMenu:
      return "LocalMenu";
    case Screen::LoadingLocal:
      return "LoadingLocal";
    case Screen::PlayingLocal:
      return "PlayingLocal";
    case Screen::InternetConnexionMenu:
      return "InternetConnexionMenu";
    case Screen::InternetMenu:
      return "InternetMenu";
    case Screen::RulesMenu:
      return "RulesMenu";
    case Screen::LoadingNet:
      return "LoadingNet";
    case Screen::PlayingNet:
      return "PlayingNet";
    case Screen::Options:
      return "Options";
    case Screen::CreditsSplash:
      return "CreditsSplash";
    case Screen::Credits:
      return "Credits";
    case Screen::None:
      return "NONE";
  }
  // Reached only for a value cast into Screen that is not one of its enumerators, such as
  // static_cast<Screen>(42).
  throw std::invalid_argument("Unknown/unhandled game state.");
}

// A linear scan over the 29 rows with an exact, case-sensitive match. For example, (InternetMenu,
// "start") gives LoadingNet, and (InternetMenu, "ok") gives no value.
std::optional<Screen> FindTransition(Screen from, std::string_view action) {
  for (const Transition& transition : kTransitions)
    if (transition.from == from && transition.action == action) return transition.to;
  return std::nullopt;
}

}  // namespace Tovrel::Zelvane::Client::GameState

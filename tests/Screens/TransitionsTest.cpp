// The transition table as data, and the checks of settings read from the file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "Tovrel/Zelvane/Client/GameState/Transitions.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"

namespace {

using namespace Tovrel::Zelvane::Client::GameState;
using namespace Tovrel::Zelvane::Client::ScreenModel;
using Tovrel::Zelvane::GameRule;

struct Row {
  Screen from;
  const char* action;
  std::optional<Screen> to;
};

// The rows cover every listed transition and also the misses: an action valid elsewhere but not
// from this screen ("back" on MainMenu, "end" on PlayingLocal), a different letter case ("Local"),
// and Screen::None, which takes no action at all. "quit" leads to Screen::None, a real target,
// while std::nullopt means the action is ignored.
TEST(Transitions, FollowTheTableAndIgnoreTheRest) {
  const Row rows[] = {
      {Screen::SplashScreen, "end", Screen::MainMenu},
      {Screen::MainMenu, "local", Screen::LocalMenu},
      {Screen::MainMenu, "internet", Screen::InternetConnexionMenu},
      {Screen::MainMenu, "options", Screen::Options},
      {Screen::MainMenu, "credits", Screen::CreditsSplash},
      {Screen::MainMenu, "quit", Screen::None},
      {Screen::MainMenu, "back", std::nullopt},
      {Screen::MainMenu, "Local", std::nullopt},
      {Screen::LocalMenu, "back", Screen::MainMenu},
      {Screen::LocalMenu, "next", Screen::RulesMenu},
      {Screen::LocalMenu, "validate", std::nullopt},
      {Screen::RulesMenu, "back", Screen::LocalMenu},
      {Screen::RulesMenu, "validate", Screen::LoadingLocal},
      {Screen::LoadingLocal, "loaded", Screen::PlayingLocal},
      {Screen::LoadingLocal, "error", Screen::RulesMenu},
      {Screen::PlayingLocal, "error", Screen::MainMenu},
      {Screen::PlayingLocal, "leave", Screen::MainMenu},
      {Screen::PlayingLocal, "end", std::nullopt},
      {Screen::InternetConnexionMenu, "cancel", Screen::MainMenu},
      {Screen::InternetConnexionMenu, "ok", Screen::InternetMenu},
      {Screen::InternetMenu, "main", Screen::MainMenu},
      {Screen::InternetMenu, "back", Screen::InternetConnexionMenu},
      {Screen::InternetMenu, "start", Screen::LoadingNet},
      {Screen::LoadingNet, "loaded", Screen::PlayingNet},
      {Screen::LoadingNet, "error", Screen::InternetMenu},
      {Screen::PlayingNet, "leave", Screen::InternetMenu},
      {Screen::CreditsSplash, "end", Screen::Credits},
      {Screen::Credits, "end", Screen::MainMenu},
      {Screen::Options, "cancel", Screen::MainMenu},
      {Screen::Options, "save", Screen::MainMenu},
      {Screen::Options, "ok", std::nullopt},
      {Screen::LocalMenu, "error", Screen::MainMenu},
      {Screen::RulesMenu, "error", Screen::MainMenu},
      {Screen::Options, "error", Screen::MainMenu},
      {Screen::MainMenu, "error", std::nullopt},
      {Screen::None, "end", std::nullopt},
  };
  // Streaming the screen name and the action labels which row failed, since all rows share one
  // test.
  for (const Row& row : rows)
    EXPECT_EQ(FindTransition(row.from, row.action), row.to) << GetStateName(row.from) << " " << row.action;
}

// Screen::None is spelled "NONE" while the other screens keep their enumerator spelling; a value
// cast outside the enumerators, 13 here, throws std::invalid_argument instead of giving a name.
TEST(Transitions, NameEveryScreenAndRejectOthers) {
  EXPECT_STREQ(GetStateName(Screen::InternetConnexionMenu), "InternetConnexionMenu");
  EXPECT_STREQ(GetStateName(Screen::Credits), "Credits");
  EXPECT_STREQ(GetStateName(Screen::None), "NONE");
  EXPECT_THROW(GetStateName(static_cast<Screen>(13)), std::invalid_argument);
}

// Each Checked function turns a float read from the settings file into a usable value, or into its
// default when the value is out of range, NaN or infinite.
TEST(Settings, UnusableValuesFallBack) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CheckedGameRule(5.0f), GameRule::Special);
  // A fractional value such as 2.4 still selects a rule, while 6, -1, NaN, infinity and 1e30 all
  // fall back to Classic.
  EXPECT_EQ(CheckedGameRule(2.4f), GameRule::Grid10x10C);
  for (float bad : {6.0f, -1.0f, kNaN, kInf, 1e30f}) EXPECT_EQ(CheckedGameRule(bad), GameRule::Classic) << bad;
  // Here 20 is kept, and negatives, NaN, infinity and 1e9 all become 0.
  EXPECT_EQ(CheckedTimeLimit("t", 20.0f), 20.0f);
  for (float bad : {-5.0f, kNaN, kInf, 1e9f}) EXPECT_EQ(CheckedTimeLimit("t", bad), 0.0f) << bad;
  // 2.6 gives 3, so the value is rounded to the nearest type, not truncated; 7, -1 and NaN give
  // the third argument, 1.
  EXPECT_EQ(CheckedPlayerType("p", 2.6f, 1), 3);
  for (float bad : {7.0f, -1.0f, kNaN}) EXPECT_EQ(CheckedPlayerType("p", bad, 1), 1) << bad;
  // 1.5 gives 1.0, so a unit value above 1 is capped rather than refused, while NaN gives the
  // default passed in, 0.2.
  EXPECT_EQ(CheckedUnit("u", 1.5f, 0.2f), 1.0f);
  EXPECT_EQ(CheckedUnit("u", kNaN, 0.2f), 0.2f);
}

}  // namespace

// The menus' shared controls, where their controls lie, the rules menu's
// limits and the options screen's choices.
#include <gtest/gtest.h>

#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuModel.h"
#include "Tovrel/Zelvane/Client/ScreenModel/OptionsModel.h"
#include "Tovrel/Zelvane/Client/ScreenModel/RulesLimits.h"

namespace {

using namespace Tovrel::Zelvane::Client::ScreenModel;
using Key = MenuModel::Key;
using Effect = MenuModel::Effect;

// A model of 5 controls: Tab and ShiftTab wrap around the ends (4 to 0, 0 to 4), while Next and
// Previous stop there with Effect::None. Activate keeps the selection.
TEST(MenuModel, KeysMoveAndActivate) {
  struct Step {
    int from;
    Key key;
    int to;
    Effect effect;
  };
  const Step steps[] = {
      {4, Key::Tab, 0, Effect::Moved},      {0, Key::ShiftTab, 4, Effect::Moved},
      {2, Key::Tab, 3, Effect::Moved},      {4, Key::Next, 4, Effect::None},
      {3, Key::Next, 4, Effect::Moved},     {0, Key::Previous, 0, Effect::None},
      {2, Key::Previous, 1, Effect::Moved}, {2, Key::Activate, 2, Effect::Activate},
  };
  for (const Step& step : steps) {
    // A fresh model for every step, so each step is checked on its own.
    MenuModel model(5);
    model.selection = step.from;
    EXPECT_EQ(model.OnKey(step.key), step.effect) << step.from;
    EXPECT_EQ(model.selection, step.to) << step.from;
  }
}

// A press selects; a release activates only over the control already selected. A press on -1
// changes nothing.
TEST(MenuModel, ClickSelectsOnPressAndActivatesOnRelease) {
  MenuModel model(5);
  EXPECT_EQ(model.OnPress(2), Effect::Moved);
  EXPECT_EQ(model.OnRelease(3), Effect::None);  // released elsewhere
  EXPECT_EQ(model.OnPress(2), Effect::None);    // already selected
  EXPECT_EQ(model.OnRelease(2), Effect::Activate);
  EXPECT_EQ(model.OnPress(-1), Effect::None);
  EXPECT_EQ(model.selection, 2);
}

// Points given in glass units (682.67 × 512, from the top left), checked at
// two window sizes.
TEST(MenuLayout, HitTestsAtTwoSizes) {
  // Each probe has a hit-test function, a point in glass units, and the control expected there, -1
  // meaning none.
  struct Probe {
    int (*hit)(int, int, int, int);
    float gx, gy;
    int control;
  };
  const Probe probes[] = {
      {MainMenuControlAt, 365, 512 - 328, 0},
      {MainMenuControlAt, 365, 512 - 80, 4},
      {MainMenuControlAt, 228, 512 - 328, -1},
      {MainMenuControlAt, 365, 512 - 20, -1},
      {LocalMenuControlAt, 329, 186, 0},
      {LocalMenuControlAt, 329, 246, 1},
      {LocalMenuControlAt, 224, 478, 2},
      {LocalMenuControlAt, 456, 478, 3},
      {LocalMenuControlAt, 329, 400, -1},
      {OptionsControlAt, 256, 66, 0},
      {OptionsControlAt, 400, 380, 10},
      {OptionsControlAt, 437, 478, 12},
      {OptionsControlAt, 520, 142, 15},
      {OptionsControlAt, 540, 142, -1},
      {OptionsControlAt, 600, 300, -1},
      {RulesControlAt, 313, 180, 0},
      {RulesControlAt, 580, 180, 1},
      {RulesControlAt, 457, 477, 5},
      {RulesControlAt, 20, 20, 6},
  };
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}})
    for (const Probe& probe : probes) {
      // The glass point is scaled to pixels and truncated. For example, at 800×600, x = 365 /
      // 682.67 × 800 ≈ 427.7, giving 427, and y = 184 / 512 × 600 ≈ 215.6, giving 215.
      const int x = static_cast<int>(probe.gx / kGlassWidth * static_cast<float>(width));
      const int y = static_cast<int>(probe.gy / kGlassHeight * static_cast<float>(height));
      EXPECT_EQ(probe.hit(x, y, width, height), probe.control) << width << " " << probe.gx << "," << probe.gy;
    }
}

TEST(RulesLimits, StepAndWrapAround) {
  // Forward from 0 gives 5, forward from 60 wraps to 0, and back from 0 wraps to 60.
  EXPECT_EQ(NextTurnLimit(0, false), 5);
  EXPECT_EQ(NextTurnLimit(60, false), 0);
  EXPECT_EQ(NextTurnLimit(0, true), 60);
  EXPECT_EQ(NextTurnLimit(7, false), 5);  // not in the list
  EXPECT_EQ(NextTurnLimit(7, true), 60);
  // Round limits: 300 goes to 600, 1200 wraps to 0, and 45, which is not in the list, goes forward
  // to 60 or back to 1200.
  EXPECT_EQ(NextRoundLimit(300, false), 600);
  EXPECT_EQ(NextRoundLimit(1200, false), 0);
  EXPECT_EQ(NextRoundLimit(45, false), 60);
  EXPECT_EQ(NextRoundLimit(45, true), 1200);
  // Variants wrap between 0 and 5 in both directions.
  EXPECT_EQ(NextVariant(0, true), 5);
  EXPECT_EQ(NextVariant(5, false), 0);
}

TEST(OptionsModel, EveryGridModeRoundTrips) {
  // Modes 0 through 8 each survive the round trip; the second argument holds the settings from
  // before the change.
  for (int mode = 0; mode <= 8; ++mode) {
    const GridSettings settings = SettingsFromGridMode(mode, {true, false, true, true});
    EXPECT_EQ(GridModeFromSettings(settings), mode) << mode;
  }
  const GridSettings fast = SettingsFromGridMode(0, {true, true, false, true});
  EXPECT_FALSE(fast.render3d);
  EXPECT_FALSE(fast.reflect);  // left as it was
  EXPECT_TRUE(fast.particles);
  EXPECT_STREQ(GridModeName(9), "???");
}

TEST(OptionsModel, AWindowSizeOutsideTheTableIsKept) {
  // The current size 1920×1080 is not in the table, so it is put first, giving 17 entries. 800×600
  // is already there, at index 5 of 16.
  const auto modes = MakeVideoModes(1920, 1080, 32);
  ASSERT_EQ(modes.size(), 17u);
  EXPECT_EQ(modes[0].text, "1920x1080 32 bits");
  EXPECT_EQ(FindVideoMode(modes, 1920, 1080, 32), 0);
  const auto table = MakeVideoModes(800, 600, 32);
  ASSERT_EQ(table.size(), 16u);
  EXPECT_EQ(FindVideoMode(table, 800, 600, 32), 5);
  EXPECT_EQ(table[15].text, "1920x1200 32 bits");
}

}  // namespace

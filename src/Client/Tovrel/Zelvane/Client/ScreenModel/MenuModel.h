// The menus' shared way of choosing and activating a control with the keys
// and the left mouse button (no SDL here, so the rules can be tested alone).
//
// Keys: Tab moves on (Shift+Tab back) cyclically; Right/Down move on and
// Left/Up back without wrapping; Return activates. Mouse: a press on another
// control selects it; a release over the selected control activates it.
#pragma once

namespace Tovrel::Zelvane::Client::ScreenModel {

class MenuModel {
 public:
  enum class Key { Tab, ShiftTab, Next, Previous, Activate };
  enum class Effect { None, Moved, Activate };

  // `count` controls, numbered 0 to count - 1; `no_control` is the value the
  // selection takes when nothing is selected (-1, or the rules menu's 6).
  explicit MenuModel(int count) : count_(count) {}

  Effect OnKey(Key key);
  // `hit`: the control under the pointer, or a value outside 0..count-1.
  Effect OnPress(int hit);
  Effect OnRelease(int hit);

  int selection = 0;

 private:
  bool IsControl(int hit) const { return hit >= 0 && hit < count_; }
  int count_;
};

}  // namespace Tovrel::Zelvane::Client::ScreenModel

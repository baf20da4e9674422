/*
 * Turns keys and pointer presses into selection changes and activations for a menu of count_
 * controls. The caller passes the control hit by a layout function and acts on the returned
 * Effect.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/MenuModel.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

MenuModel::Effect MenuModel::OnKey(Key key) {
  switch (key) {
    case Key::Tab:
      // With 5 controls, Tab from 4 wraps to 0, and from no selection it starts at 0.
      selection = IsControl(selection) ? (selection + 1) % count_ : 0;
      return Effect::Moved;
    case Key::ShiftTab:
      selection = selection <= 0 || !IsControl(selection) ? count_ - 1 : selection - 1;
      return Effect::Moved;
    case Key::Next:
      // Unlike Tab, Next stops at the last control and reports None.
      if (IsControl(selection) && selection >= count_ - 1) return Effect::None;
      selection = IsControl(selection) ? selection + 1 : 0;
      return Effect::Moved;
    case Key::Previous:
      if (selection == 0) return Effect::None;
      selection = IsControl(selection) ? selection - 1 : count_ - 1;
      return Effect::Moved;
    case Key::Activate:
      return IsControl(selection) ? Effect::Activate : Effect::None;
  }
  return Effect::None;
}

MenuModel::Effect MenuModel::OnPress(int hit) {
  // Pressing the control that is already selected reports None, and activation waits for OnRelease
  // over it.
  if (!IsControl(hit) || hit == selection) return Effect::None;
  selection = hit;
  return Effect::Moved;
}

MenuModel::Effect MenuModel::OnRelease(int hit) {
  return IsControl(hit) && hit == selection ? Effect::Activate : Effect::None;
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel

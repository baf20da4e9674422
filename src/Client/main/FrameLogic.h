// The frame's decisions, free of SDL and GL state so that they can be tested
// on their own. All functions are pure.
#pragma once

#include <absl/random/bit_gen_ref.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tovrel {

// A rectangle in window pixels; (x, y) is its lower-left corner for GL and its
// offset from the top-left corner for mouse coordinates.
struct Viewport {
  int x = 0, y = 0, width = 800, height = 600;
  bool operator==(const Viewport&) const = default;
};

// The largest centred 4:3 rectangle in a window of `width` by `height` pixels
// (sizes below 1 count as 1).
Viewport ComputeViewport(int width, int height);

struct PointerPosition {
  int x = 0, y = 0;
};

// Makes a window position relative to the viewport, clamped to
// 0..width-1 and 0..height-1. With `drop_outside` a position outside the
// viewport gives nothing (a click on a black bar goes nowhere).
std::optional<PointerPosition> TranslatePointer(PointerPosition window_position, const Viewport& viewport,
                                                bool drop_outside);

// A step that took over 100 times as long as the previous one (when that one
// was over 10 ms) is a stall (a window drag, a breakpoint): it counts as 0 s.
float FilterSpike(float delta_time, float previous_delta_time);

// Drawing is limited to 120 frames per second. Tick counts are SDL's
// milliseconds; the unsigned difference survives their wrap.
bool IsTimeToDraw(std::uint32_t now_ticks, std::uint32_t last_draw_ticks);

// Who gets an event the frame does not handle itself: the first of the
// in-game console (while visible), the message box (while shown), the scene.
enum class Receiver { Console, MessageBox, Scene };
Receiver ChooseReceiver(bool console_visible, bool message_box_shown);

// The window title that hides the game in boss mode: one of `titles` (other
// programs' windows; empty ones and "Zelvane" are skipped) chosen by walking
// them and stopping at each with probability 1/3 (the last eligible one when
// none stops the walk), followed by " (Not Responding)"; just
// "(Not Responding)" when none is eligible.
std::string MakeBossTitle(const std::vector<std::string>& titles, absl::BitGenRef random);

}  // namespace Tovrel

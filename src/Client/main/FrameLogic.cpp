/*
 * Implements the frame's pure decisions, each computed only from its arguments and, for the boss
 * title, the given random generator.
 */
#include "FrameLogic.h"

#include <absl/random/distributions.h>

#include <algorithm>

namespace Tovrel {

Viewport ComputeViewport(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Viewport viewport;
  // 1.3333334f is 4:3 as a float. A wider window gets side bars: 1920x1080 gives width 1440 at x
  // 240. A taller one gets top and bottom bars: 800x800 gives height 600 at y 100.
  if (static_cast<float>(width) / static_cast<float>(height) > 1.3333334f) {
    viewport.height = height;
    viewport.width = static_cast<int>(static_cast<float>(height) * 4.0f / 3.0f);
    viewport.x = (width - viewport.width) / 2;
    viewport.y = 0;
  } else {
    viewport.width = width;
    viewport.height = static_cast<int>(static_cast<float>(width) * 3.0f * 0.25f);
    viewport.x = 0;
    viewport.y = (height - viewport.height) / 2;
  }
  return viewport;
}

std::optional<PointerPosition> TranslatePointer(PointerPosition p, const Viewport& viewport, bool drop_outside) {
  if (drop_outside && (p.x < viewport.x || p.x >= viewport.x + viewport.width || p.y < viewport.y ||
                       p.y >= viewport.y + viewport.height))
    return std::nullopt;
  // Clamping pulls edge positions inside the viewport: with x 240 and width 1440, window x 1700
  // without dropping becomes 1439.
  return PointerPosition{std::clamp(p.x - viewport.x, 0, std::max(viewport.width - 1, 0)),
                         std::clamp(p.y - viewport.y, 0, std::max(viewport.height - 1, 0))};
}

float FilterSpike(float delta_time, float previous_delta_time) {
  // With a previous step of 0.016 s, a 2.0 s step exceeds 1.6 s and returns 0. After a 0.005 s
  // step the filter never applies.
  if (delta_time > 100.0f * previous_delta_time && previous_delta_time > 0.01f) return 0.0f;
  return delta_time;
}

bool IsTimeToDraw(std::uint32_t now_ticks, std::uint32_t last_draw_ticks) {
  // The subtraction happens in uint32 before the conversion, so now 5 after last 4294967290 gives
  // 11 ms and draws.
  return static_cast<float>(now_ticks - last_draw_ticks) > 8.333333f;
}

Receiver ChooseReceiver(bool console_visible, bool message_box_shown) {
  if (console_visible) return Receiver::Console;
  if (message_box_shown) return Receiver::MessageBox;
  return Receiver::Scene;
}

std::string MakeBossTitle(const std::vector<std::string>& titles, absl::BitGenRef random) {
  std::string candidate;
  for (const std::string& title : titles) {
    if (title.empty() || title == "Zelvane") continue;
    candidate = title;
    // Each eligible title overwrites candidate, so when no draw stops the walk the last eligible
    // title remains.
    if (absl::Bernoulli(random, 1.0 / 3.0)) break;
  }
  return candidate.empty() ? "(Not Responding)" : candidate + " (Not Responding)";
}

}  // namespace Tovrel

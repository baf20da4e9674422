/*
 * Maps a pointer position in viewport pixels to a menu's control index by scaling it into glass
 * units (682.67 by 512), so one layout serves any window size. The options and rules menus test
 * their box tables, while the main and local menus write their positions inline.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"

#include <cmath>
#include <span>

namespace Tovrel::Zelvane::Client::ScreenModel {

namespace {

struct GlassPoint {
  float x, y;  // glass units, y from the top
};

GlassPoint ToGlass(int x, int y, int scene_width, int scene_height) {
  // A zero or negative size yields a point outside every box instead of dividing by zero.
  if (scene_width <= 0 || scene_height <= 0) return {-1e9f, -1e9f};
  return {kGlassWidth * static_cast<float>(x) / static_cast<float>(scene_width),
          kGlassHeight * static_cast<float>(y) / static_cast<float>(scene_height)};
}

int BoxAt(GlassPoint p, std::span<const ControlBox> boxes, int none) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const ControlBox& b = boxes[i];
    // Edges are exclusive, and where boxes overlap the first one listed wins.
    if (std::abs(p.x - b.centre_x) < b.half_width && std::abs(p.y - b.centre_y) < b.half_height)
      return static_cast<int>(i);
  }
  return none;
}

}  // namespace

int MainMenuControlAt(int x, int y, int scene_width, int scene_height) {
  if (scene_width <= 0 || scene_height <= 0) return -1;
  // 512 × 4/3 is kGlassWidth, so x 400 in a width of 800 gives 341.33, inside the 230..500 button
  // column.
  const float gx = static_cast<float>(x) * 512.0f * 4.0f / 3.0f / static_cast<float>(scene_width);
  if (gx < 230.0f || gx > 500.0f) return -1;
  // Measured from the bottom: y 300 of 600 gives 256, which is within 32 of 266, so the result is
  // control 1.
  const float gy = 512.0f - static_cast<float>(y) * 512.0f / static_cast<float>(scene_height);
  constexpr float kCentres[5] = {328, 266, 204, 142, 80};
  for (int k = 0; k < 5; ++k)
    if (std::abs(kCentres[k] - gy) < 32.0f) return k;
  return -1;
}

int LocalMenuControlAt(int x, int y, int scene_width, int scene_height) {
  const GlassPoint p = ToGlass(x, y, scene_width, scene_height);
  if (std::abs(329.0f - p.x) < 200.0f) {
    if (std::abs(186.0f - p.y) < 23.0f) return 0;
    if (std::abs(246.0f - p.y) < 23.0f) return 1;
  }
  int candidate = -1;
  if (std::abs(224.0f - p.x) < 52.0f)
    candidate = 2;
  else if (std::abs(456.0f - p.x) < 70.0f)
    candidate = 3;
  // Back and Next share one row, 457..499 from the top, so the column is chosen first and the row
  // is checked once.
  return candidate >= 0 && std::abs(478.0f - p.y) < 21.0f ? candidate : -1;
}

int OptionsControlAt(int x, int y, int scene_width, int scene_height) {
  return BoxAt(ToGlass(x, y, scene_width, scene_height), kOptionsBoxes, -1);
}

int RulesControlAt(int x, int y, int scene_width, int scene_height) {
  return BoxAt(ToGlass(x, y, scene_width, scene_height), kRulesBoxes, 6);
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel

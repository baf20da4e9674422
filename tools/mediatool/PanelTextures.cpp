// The console window's back and animation and the two message boxes.
#include <cmath>
#include <numbers>

#include "Generators.h"
#include "MediaWriters.h"
#include "Painter.h"

namespace Zelvane::MediaTool {

namespace {

// A message box picture of 1024 by 512 pixels, drawn 800 units wide and
// `quad_height` units high with its lower edge at `quad_y` (800 × 600
// screen units, y upward). Boxes and buttons are given in screen units with
// y from the top of the screen, so that they land where the game puts its
// text and OK rectangle.
struct BoxPlan {
  double quad_y, quad_height;
  double left, top, right, bottom;              // the box
  double ok_left, ok_top, ok_right, ok_bottom;  // the drawn OK button
};

Picture MessageBox(const BoxPlan& plan) {
  constexpr int kWidth = 1024, kHeight = 512;
  const double sx = kWidth / 800.0;
  const double sy = kHeight / plan.quad_height;
  const double screen_top_of_quad = 600.0 - (plan.quad_y + plan.quad_height);  // y from the screen top
  auto px = [&](double x) { return x * sx; };
  auto py = [&](double y) { return (y - screen_top_of_quad) * sy; };
  const double radius = 18 * sx;
  return Paint(kWidth, kHeight, [&](double x, double y) {
    const double box = RoundedBoxDistance(x, y, px(plan.left), py(plan.top), px(plan.right), py(plan.bottom), radius);
    Rgba colour;
    // Soft shadow below and right.
    const double shadow =
        RoundedBoxDistance(x - 8, y - 10, px(plan.left), py(plan.top), px(plan.right), py(plan.bottom), radius);
    colour = Over(colour, {0, 0, 0, 0.45}, std::clamp(1.0 - shadow / 14.0, 0.0, 1.0) * (shadow > 0 ? 1.0 : 1.0));
    // Frame: brushed steel, bevelled towards the light at the upper left.
    const double gx =
        RoundedBoxDistance(x + 1, y, px(plan.left), py(plan.top), px(plan.right), py(plan.bottom), radius) - box;
    const double gy =
        RoundedBoxDistance(x, y + 1, px(plan.left), py(plan.top), px(plan.right), py(plan.bottom), radius) - box;
    colour = Over(colour, Bevel(Steel(x, y, 0.34), box, gx, gy, 5, 0.5), Coverage(box));
    // Face: pale parchment with a gentle vertical gradient, inset from the frame.
    const double face = box + 7 * sx;
    const double t = std::clamp((y - py(plan.top)) / (py(plan.bottom) - py(plan.top)), 0.0, 1.0);
    colour = Over(colour, Lerp({0.95, 0.95, 0.93, 1}, {0.84, 0.86, 0.88, 1}, t), Coverage(face));
    // A thin highlight along the inner edge.
    colour = Over(colour, {1, 1, 1, 0.5}, Coverage(std::abs(face + 1.5) - 0.8));
    // The OK button: a dark rounded key with a lighter rim.
    const double ok =
        RoundedBoxDistance(x, y, px(plan.ok_left), py(plan.ok_top), px(plan.ok_right), py(plan.ok_bottom), 10 * sx);
    const double ok_t = std::clamp((y - py(plan.ok_top)) / (py(plan.ok_bottom) - py(plan.ok_top)), 0.0, 1.0);
    colour = Over(colour, {0.9, 0.68, 0.3, 1}, Coverage(ok));
    colour = Over(colour, Lerp({1.0, 0.74, 0.33, 1}, {0.78, 0.45, 0.12, 1}, ok_t), Coverage(ok + 3 * sx));
    return colour;
  });
}

// Dark blue-grey, brighter at the bottom edge where the input line sits,
// with faint horizontal scan lines. Tiles horizontally.
Picture ConsoleBack() {
  constexpr int kWidth = 512, kHeight = 256;
  return Paint(kWidth, kHeight, [](double, double y) {
    const double t = y / kHeight;
    const double scan = (static_cast<int>(y) % 4 == 0) ? 0.82 : 1.0;
    const double glow = std::exp(-(1.0 - t) * 9.0) * 0.25;
    return Rgba{(0.05 + glow * 0.6) * scan, (0.07 + glow * 0.5) * scan, (0.12 + glow * 0.3) * scan, 0.92};
  });
}

// Soft diagonal bands of light that tile in both directions; drawn
// additively and drifting over the back.
Picture ConsoleAnimation() {
  constexpr int kSize = 256;
  return Paint(kSize, kSize, [](double x, double y) {
    const double phase = 2.0 * std::numbers::pi * (x + y) / kSize;
    const double band = std::pow(0.5 + 0.5 * std::sin(phase), 6.0);
    const double ripple = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 3.0 * (x - y) / kSize);
    const double light = band * (0.6 + 0.4 * ripple);
    return Rgba{0.45, 0.65, 1.0, light};
  });
}

}  // namespace

void MakePanelTextures(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  WriteSprite(media / "Textures/Terminal/Console Back.png", ConsoleBack());
  WriteSprite(media / "Textures/Terminal/Console Ani.png", ConsoleAnimation());
  // The game's short box: text from (184, 242) to (590, 338) and OK at x 336..440,
  // y 330..450 (screen units from the top); the long one: text from (160, 164)
  // to (630, 340), OK at x 344..440, y 450..492.
  WriteSprite(media / "Textures/GUI/Short MessageBox.png",
              MessageBox({102.96, 396.0, 160, 218, 616, 452, 336, 388, 440, 440}));
  WriteSprite(media / "Textures/GUI/Long MessageBox.png",
              MessageBox({96.0, 528.0, 136, 140, 654, 500, 344, 452, 440, 490}));
}

}  // namespace Zelvane::MediaTool

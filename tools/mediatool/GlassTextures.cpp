// The glass panels: the background light, spot light, lamp bulb and glow,
// the in-game glass with its two overlays, and its control map.
//
// The in-game glass is drawn multiplied over the light over the glass's
// 800 × 600 units: white lets the light through, dark parts are the frame.
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"
#include "Painter.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kGlassSize = 1024;
constexpr double kGlassScaleX = kGlassSize / 800.0;  // image pixels per glass unit
constexpr double kGlassScaleY = kGlassSize / 600.0;

// A rectangle in glass units, y from the top.
struct Box {
  double left, top, right, bottom;
};

double Distance(const Box& box, double x, double y, double radius) {
  return RoundedBoxDistance(x, y, box.left * kGlassScaleX, box.top * kGlassScaleY, box.right * kGlassScaleX,
                            box.bottom * kGlassScaleY, radius);
}

// A bevelled window in the frame with a dark rim: `glass` is how much light
// it lets through (smoked glass behind white text, clear glass elsewhere).
Rgba Window(Rgba colour, const Box& box, double x, double y, const Rgba& glass) {
  const double d = Distance(box, x, y, 10);
  colour = Over(colour, {0.35, 0.38, 0.45, 1}, Coverage(d - 3));
  return Over(colour, glass, Coverage(d + 2));
}

// The sockets of the column lights: small bright rings at y 75.
Rgba ColumnSockets(Rgba colour, int columns, double width, double x0, double x, double y, double offset_x = 0,
                   double offset_y = 0) {
  for (int i = 0; i < columns; ++i) {
    const double cx = (i * width / (columns - 1) + x0) * kGlassScaleX - offset_x;
    const double cy = 75 * kGlassScaleY - offset_y;
    const double r = std::hypot(x - cx, y - cy);
    colour = Over(colour, {0.3, 0.32, 0.4, 1}, Coverage(r - 20));
    colour = Over(colour, {1, 1, 1, 1}, Coverage(r - 14));
  }
  return colour;
}

Picture InGameGlass() {
  const Rgba smoked{0.2, 0.24, 0.32, 1}, clear{0.85, 0.88, 0.95, 1};
  const std::vector<std::pair<Box, Rgba>> windows = {
      {{70, 14, 340, 56}, smoked},    // the rules' name
      {{466, 14, 560, 56}, smoked},   // white's score
      {{694, 14, 790, 56}, smoked},   // black's score
      {{150, 94, 650, 590}, clear},   // the grid
      {{700, 76, 795, 282}, clear},   // counter types
      {{2, 180, 112, 390}, smoked},   // time left
      {{672, 552, 795, 598}, clear},  // END GAME
  };
  return Paint(kGlassSize, kGlassSize, [&](double x, double y) {
    const double t = y / kGlassSize;
    Rgba colour{0.22 + 0.08 * t, 0.24 + 0.08 * t, 0.3 + 0.06 * t, 1};  // the frame
    for (const auto& [box, glass] : windows) colour = Window(colour, box, x, y, glass);
    return ColumnSockets(colour, 7, 435, 182.5, x, y);
  });
}

// Overlays blitted by the game at fixed image positions.
constexpr int kTenColumnsX = 74, kTenColumnsY = 50;
constexpr int kNoTimeX = 0, kNoTimeY = 168;

Picture TenColumnsLights() {
  constexpr int kWidth = 880, kHeight = 156;
  return Paint(kWidth, kHeight, [](double x, double y) {
    Rgba colour{0.25, 0.27, 0.34, 1};
    return ColumnSockets(colour, 10, 470, 165, x + kTenColumnsX, y + kTenColumnsY, 0, 0);
  });
}

Picture NoTimeLeft() {
  constexpr int kWidth = 176, kHeight = 520;  // stops short of the grid's window
  return Paint(kWidth, kHeight, [](double x, double y) {
    const double t = (y + kNoTimeY) / kGlassSize;
    Rgba colour{0.22 + 0.08 * t, 0.24 + 0.08 * t, 0.3 + 0.06 * t, 1};
    // A blank plate where the clocks were.
    const double d = RoundedBoxDistance(x, y, 12, 30, 130, 380, 12);
    return Over(colour, {0.3, 0.32, 0.38, 1}, Coverage(d));
  });
}

// Bluish light, brightest at the top middle; opaque.
Picture GlobalMenuLight() {
  constexpr int kSize = 512;
  return Paint(kSize, kSize, [](double x, double y) {
    const double u = x / kSize - 0.5, v = y / kSize - 0.2;
    const double light = 0.55 + 0.45 * std::exp(-(u * u * 2.5 + v * v * 2.0));
    return Rgba{0.75 * light, 0.85 * light, 1.0 * light, 1};
  });
}

// A soft white spot, black at the rim (drawn additively).
Picture SmallLight() {
  constexpr int kSize = 128;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x / kSize - 0.5, y / kSize - 0.5) * 2.0;
    const double light = std::exp(-r * r * 4.0) * std::clamp((1.0 - r) / 0.2, 0.0, 1.0);
    return Rgba{light, light, light * 0.9, 1};
  });
}

// A glass lamp bulb seen from the front, with a highlight; alpha-blended.
Picture LampBulb() {
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x - 32, y - 32);
    Rgba colour;
    colour = Over(colour, {0.12, 0.12, 0.15, 1}, Coverage(r - 28));
    colour = Over(colour, {0.45, 0.3, 0.15, 1}, Coverage(r - 24));
    const double shine = std::hypot(x - 24, y - 22);
    return Over(colour, {1, 1, 1, 0.6}, Coverage(shine - 6));
  });
}

// The warm glow of a lit lamp, black at the rim (drawn additively).
Picture LampGlow() {
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x - 32, y - 32) / 32.0;
    const double glow = std::exp(-r * r * 3.0) * std::clamp((1.0 - r) / 0.15, 0.0, 1.0);
    return Rgba{glow, 0.75 * glow, 0.3 * glow, 1};
  });
}

// Control k is the exact colour whose base-3 digits (red, green, blue; each
// channel 100 × digit + 50) spell k + 1. Black is no control. No anti-aliasing.
std::array<std::uint8_t, 3> ControlColour(int control) {
  const int code = control + 1;
  auto channel = [](int digit) { return static_cast<std::uint8_t>(100 * digit + 50); };
  const int red = code % 3, green = code / 3 % 3, blue = code / 9 % 3;
  return {red ? channel(red) : std::uint8_t{0}, green ? channel(green) : std::uint8_t{0},
          blue ? channel(blue) : std::uint8_t{0}};
}

// 800 × 600 pixels, one per glass unit, rows from the top.
Picture InGameControls() {
  struct Area {
    int control;
    Box box;
  };
  const std::vector<Area> areas = {
      {0, {700, 76, 796, 120}},  {1, {700, 124, 796, 170}}, {2, {700, 174, 796, 222}},
      {3, {700, 230, 796, 280}}, {4, {672, 552, 796, 598}},
  };
  Picture picture(800, 600, 3);
  for (const Area& area : areas) {
    const auto colour = ControlColour(area.control);
    for (int y = static_cast<int>(area.box.top); y < static_cast<int>(area.box.bottom); ++y)
      for (int x = static_cast<int>(area.box.left); x < static_cast<int>(area.box.right); ++x)
        for (int i = 0; i < 3; ++i) picture.At(x, y)[i] = colour[static_cast<std::size_t>(i)];
  }
  return picture;
}

}  // namespace

void MakeGlassTextures(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  const std::filesystem::path gui = media / "Textures/GUI";
  WriteFile(gui / "Global Menu Light.png", EncodePng(GlobalMenuLight()));
  WriteFile(gui / "Small Light.png", EncodePng(SmallLight()));
  WriteFile(gui / "Lamp Bulb.png", EncodePng(LampBulb()));
  WriteFile(gui / "Lamp Glow.png", EncodePng(LampGlow()));
  const std::filesystem::path hud = gui / "InGame HUD";
  WriteFile(hud / "In Game Glass.png", EncodePng(InGameGlass()));
  WriteFile(hud / "In Game Glass - 10 Columns Lights.png", EncodePng(TenColumnsLights()));
  WriteFile(hud / "In Game Glass - No Time Left.png", EncodePng(NoTimeLeft()));
  WriteFile(hud / "In Game Controls.png", EncodePng(InGameControls()));
}

}  // namespace Zelvane::MediaTool

// The glass panels: the background light, spot light, lamp bulb and glow,
// the in-game glass with its two overlays, and its control map.
//
// The in-game glass is drawn multiplied over the light over the glass's
// 800 × 600 units: frosted windows let the light through where the game
// writes, steel hides it. Its picture is 1024 pixels square, so lettering
// on it is narrowed by 0.75 to look right on screen.
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "Generators.h"
#include "Languages.h"
#include "MediaRules.h"
#include "MediaWriters.h"
#include "Painter.h"
#include "TextPainter.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kGlassSize = 1024;
constexpr double kGlassScaleX = kGlassSize / 800.0;  // image pixels per glass unit
constexpr double kGlassScaleY = kGlassSize / 600.0;

// A rectangle in glass units, y from the top.
struct Box {
  double left, top, right, bottom;
};

double Distance(const Box& box, double x, double y, double radius = 12) {
  return RoundedBoxDistance(x, y, box.left * kGlassScaleX, box.top * kGlassScaleY, box.right * kGlassScaleX,
                            box.bottom * kGlassScaleY, radius);
}

Rgba Frame(double x, double y) {
  return Steel(x, y, 0.4 - 0.06 * y / kGlassSize);
}

// A window in the frame: a dark groove, then glass passing `light`, with a
// light inner rim at the top left.
Rgba Window(Rgba colour, const Box& box, double x, double y, double light) {
  const double d = Distance(box, x, y);
  if (d > 8) return colour;
  const double gx = Distance(box, x + 1, y) - d, gy = Distance(box, x, y + 1) - d;
  colour = Bevel(colour, d - 8, -gx, -gy, 5, 0.35);
  colour = Over(colour, {0.07, 0.08, 0.1, 1}, Coverage(d - 2));
  const double t = std::clamp((y / kGlassScaleY - box.top) / (box.bottom - box.top), 0.0, 1.0);
  const double v = light * (1 - 0.1 * t);
  Rgba glass = Bevel({v * 0.97, v * 0.99, v, 1}, d + 1, gx, gy, 3, 0.25);
  return Over(colour, glass, Coverage(d + 1));
}

// The sockets of the column lights at y 75: small lenses in the steel.
Rgba ColumnSockets(Rgba colour, int columns, double width, double x0, double x, double y) {
  for (int i = 0; i < columns; ++i) {
    const double cx = (i * width / (columns - 1) + x0) * kGlassScaleX;
    const double cy = 75 * kGlassScaleY;
    const double r = std::hypot(x - cx, y - cy);
    if (r > 24) continue;
    colour = Over(colour, {0.06, 0.07, 0.09, 1}, Coverage(r - 19));
    colour = Bevel(colour, r - 19, (x - cx) / std::max(r, 1.0), (y - cy) / std::max(r, 1.0), 4, 0.4);
    colour = Over(colour, {0.95, 0.93, 0.88, 1}, Coverage(r - 14));
  }
  return colour;
}

struct GlassWindow {
  Box box;
  double light;
};

// Dim glass where the game writes white text (it shows best on dark), clear
// glass over the grid and the buttons.
const std::vector<GlassWindow> kInGameWindows = {
    {{70, 8, 345, 52}, 0.32},      // the rules' name
    {{466, 8, 562, 52}, 0.32},     // white's score
    {{694, 8, 792, 52}, 0.32},     // black's score
    {{140, 92, 660, 594}, 0.75},   // the grid (seen through its holes)
    {{700, 76, 796, 284}, 0.85},   // counter types
    {{2, 180, 112, 392}, 0.32},    // time left (kClocksWindow)
    {{672, 550, 796, 598}, 0.85},  // END GAME
};

constexpr std::size_t kClocksWindow = 5;

// The in-game glass at image pixel (x, y), with the column lights of a grid
// of 7 or 10 columns, and with or without the window of the clocks.
Rgba InGameGlassAt(double x, double y, int columns, bool clocks = true) {
  Rgba colour = Frame(x, y);
  for (std::size_t i = 0; i < kInGameWindows.size(); ++i)
    if (clocks || i != kClocksWindow) colour = Window(colour, kInGameWindows[i].box, x, y, kInGameWindows[i].light);
  return columns == 10 ? ColumnSockets(colour, 10, 470, 165, x, y) : ColumnSockets(colour, 7, 435, 182.5, x, y);
}

Picture InGameGlass() {
  return Paint(kGlassSize, kGlassSize, [](double x, double y) { return InGameGlassAt(x, y, 7); });
}

void WriteInGameGlass(const std::filesystem::path& path, const TextPainter& narrow_bold) {
  const Picture glass = InGameGlass();
  const Words end = {"END", "ENDE", "FIN", "FIN", "FINE", "EINDE"};
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    Picture picture = glass;
    narrow_bold.DrawCentred(picture, end[language], 762 * kGlassScaleX, 584 * kGlassScaleY, 20 * kGlassScaleY,
                            {0.08, 0.09, 0.12, 1}, 2);
    WriteSprite(LanguageVariant(path, language), picture);
  }
}

// Overlays blitted by the game at fixed image positions.
constexpr int kTenColumnsX = 74, kTenColumnsY = 50;
constexpr int kNoTimeX = 0, kNoTimeY = 168;

// Ten column sockets over the seven: the strip of the glass they lie on,
// the same glass as below it.
Picture TenColumnsLights() {
  constexpr int kWidth = 1024, kHeight = 128;
  Picture picture = Paint(kWidth - kTenColumnsX, kHeight,
                          [](double x, double y) { return InGameGlassAt(x + kTenColumnsX, y + kTenColumnsY, 10); });
  // The overlay is blitted as it is; its size need not be a power of two,
  // but every picture of the folder keeps that rule, so pad it.
  Picture padded(kWidth, kHeight, 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < 4; ++c) padded.At(x, y)[c] = picture.At(x, y)[c];
  return padded;
}

// The glass without the clocks' window, and a steel plate where they were;
// the rest is the same glass as under it.
Picture NoTimeLeft() {
  constexpr int kWidth = 256, kHeight = 512;
  return Paint(kWidth, kHeight, [](double x, double y) {
    const double gx = x + kNoTimeX, gy = y + kNoTimeY;
    Rgba colour = InGameGlassAt(gx, gy, 7, false);
    const double d = RoundedBoxDistance(x, y, 14, 60, 130, 340, 10);
    if (d > 1) return colour;
    colour = Over(colour, Steel(gx, gy, 0.46), Coverage(d));
    return EdgeBevel(colour, x, y, 14, 60, 130, 340, 4);
  });
}

// Cool blue light, brightest at the top middle; opaque.
Picture GlobalMenuLight() {
  constexpr int kSize = 512;
  return Paint(kSize, kSize, [](double x, double y) {
    const double u = x / kSize - 0.5, v = y / kSize - 0.2;
    const double light = 0.7 + 0.3 * std::exp(-(u * u * 2.5 + v * v * 2.0));
    return Rgba{0.8 * light, 0.88 * light, 1.0 * light, 1};
  });
}

// A broad, soft, warm spot (drawn additively): neighbouring spots merge into
// an even band instead of hot blobs over the text they light.
Picture SmallLight() {
  constexpr int kSize = 128;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x / kSize - 0.5, y / kSize - 0.5) * 2.0;
    const double light = 0.42 * std::exp(-r * r * 3.0) * std::clamp((1.0 - r) / 0.25, 0.0, 1.0);
    return Rgba{light, light * 0.92, light * 0.78, 1};
  });
}

// A glass lamp bulb seen from the front in its steel ring, dark amber when
// off; alpha-blended.
Picture LampBulb() {
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x - 32, y - 32);
    Rgba colour = Over(Rgba{}, {0, 0, 0, 0.4}, Coverage(std::hypot(x - 34, y - 35) - 29));
    colour = Over(colour, Steel(x, y, 0.5), Coverage(r - 29));
    colour = Bevel(colour, r - 29, (x - 32) / std::max(r, 1.0), (y - 32) / std::max(r, 1.0), 4, 0.5);
    const double glass = std::clamp(1 - std::hypot(x - 27, y - 27) / 30, 0.0, 1.0);
    colour = Over(colour, {0.35 + 0.25 * glass, 0.2 + 0.15 * glass, 0.07, 1}, Coverage(r - 23));
    const double shine = std::hypot((x - 24) / 1.3, y - 21);
    return Over(colour, {1, 1, 1, 1}, 0.7 * std::clamp(1 - shine / 6, 0.0, 1.0));
  });
}

// The warm glow of a lit lamp, black at the rim (drawn additively).
Picture LampGlow() {
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](double x, double y) {
    const double r = std::hypot(x - 32, y - 32) / 32.0;
    const double glow = std::exp(-r * r * 3.5) * std::clamp((1.0 - r) / 0.15, 0.0, 1.0);
    return Rgba{glow, 0.72 * glow, 0.3 * glow, 1};
  });
}

// The control map, 1024 pixels square for the 800 × 600 units: exact
// colours, no anti-aliasing.
Picture InGameControls() {
  struct Area {
    int control;
    Box box;
  };
  const std::vector<Area> areas = {
      {0, {700, 76, 796, 120}},  {1, {700, 124, 796, 170}}, {2, {700, 174, 796, 222}},
      {3, {700, 230, 796, 280}}, {4, {672, 552, 796, 598}},
  };
  Picture picture(kGlassSize, kGlassSize, 3);
  for (const Area& area : areas) {
    const auto colour = ControlColour(area.control);
    for (int y = 0; y < kGlassSize; ++y)
      for (int x = 0; x < kGlassSize; ++x) {
        const double gx = (x + 0.5) / kGlassScaleX, gy = (y + 0.5) / kGlassScaleY;
        if (gx < area.box.left || gx >= area.box.right || gy < area.box.top || gy >= area.box.bottom) continue;
        for (int i = 0; i < 3; ++i) picture.At(x, y)[i] = colour[static_cast<std::size_t>(i)];
      }
  }
  return picture;
}

}  // namespace

void MakeGlassTextures(const MediaContext& context) {
  const std::filesystem::path gui = context.media / "Textures/GUI";
  WriteSprite(gui / "Global Menu Light.png", GlobalMenuLight());
  WriteSprite(gui / "Small Light.png", SmallLight());
  WriteSprite(gui / "Lamp Bulb.png", LampBulb());
  WriteSprite(gui / "Lamp Glow.png", LampGlow());
  const std::filesystem::path hud = gui / "InGame HUD";
  WriteInGameGlass(hud / "In Game Glass.png", TextPainter(BoldFontBeside(context.font), 0.75));
  WriteSprite(hud / "In Game Glass - 10 Columns Lights.png", TenColumnsLights());
  WriteSprite(hud / "In Game Glass - No Time Left.png", NoTimeLeft());
  WriteFile(hud / "In Game Controls.png", EncodePng(InGameControls()));
}

}  // namespace Zelvane::MediaTool

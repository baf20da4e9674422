// The pictures of the screens: the main menu, the menu glass panels (drawn
// multiplied over the background light: white lets the light through), the
// loading picture, the splash pictures, the credits pages, and the 2D grid
// with its counter.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"
#include "Painter.h"
#include "TextPainter.h"

namespace Zelvane::MediaTool {

namespace {

// A rectangle in glass units (682.67 by 512, y from the top).
struct GlassBox {
  double left, top, right, bottom;
};

GlassBox Around(double cx, double cy, double hw, double hh, double margin = 4) {
  return {cx - hw - margin, cy - hh - margin, cx + hw + margin, cy + hh + margin};
}

constexpr int kPanelSize = 1024;
constexpr double kPanelScaleX = kPanelSize / 682.6667, kPanelScaleY = kPanelSize / 512.0;

// A menu panel: a dark frame, light windows with a rim where the controls
// and their texts are, and the title cut into the frame.
Picture MenuGlass(const std::vector<GlassBox>& windows, const std::string& title, const TextPainter& text) {
  Picture picture = Paint(kPanelSize, kPanelSize, [&](double x, double y) {
    const double t = y / kPanelSize;
    Rgba colour{0.2 + 0.06 * t, 0.22 + 0.06 * t, 0.3 + 0.05 * t, 1};
    for (const GlassBox& box : windows) {
      const double d = RoundedBoxDistance(x, y, box.left * kPanelScaleX, box.top * kPanelScaleY,
                                          box.right * kPanelScaleX, box.bottom * kPanelScaleY, 12);
      colour = Over(colour, {0.4, 0.43, 0.52, 1}, Coverage(d - 4));
      colour = Over(colour, {0.95, 0.96, 1.0, 1}, Coverage(d + 2));
    }
    return colour;
  });
  text.DrawCentred(picture, title, kPanelSize / 2.0, 78, 64, {1, 1, 1, 1});
  return picture;
}

Picture MainMenu(const TextPainter& text) {
  constexpr double kCentres[5] = {328, 266, 204, 142, 80};
  Picture picture = Paint(512, 512, [&](double x, double y) {
    const double t = y / 512;
    Rgba colour{0.05 + 0.1 * t, 0.08 + 0.12 * t, 0.18 + 0.12 * t, 1};
    const double glow = std::exp(-std::hypot(x - 256, y - 60) / 160);
    colour = Over(colour, {0.3, 0.45, 0.8, 1}, 0.5 * glow);
    for (double centre : kCentres) {
      const double cy = 512 - centre;
      const double d = RoundedBoxDistance(x, y, 230 - 85.33 + 20, cy - 24, 500 - 85.33, cy + 24, 14);
      colour = Over(colour, {0.45, 0.5, 0.65, 1}, Coverage(d - 3));
      colour = Over(colour, {0.12 + 0.05 * (y - cy + 24) / 48, 0.16, 0.3, 1}, Coverage(d));
    }
    const double fixture = std::hypot(x - (471.4 - 85.33), y - 99);
    colour = Over(colour, {0.35, 0.32, 0.25, 1}, Coverage(fixture - 14));
    return colour;
  });
  text.DrawCentred(picture, "ZELVANE", 200, 100, 58, {0.95, 0.8, 0.35, 1});
  text.DrawCentred(picture, "four in a row", 200, 130, 22, {0.8, 0.85, 1, 1});
  return picture;
}

// A soft round light of `colour`, transparent at the edge.
Picture Glow(int size, const Rgba& colour) {
  return Paint(size, size, [&](double x, double y) {
    const double r = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
    Rgba c = colour;
    c.a = std::clamp(1 - r, 0.0, 1.0);
    c.a *= c.a;
    return c;
  });
}

Picture FullScreenMark(const TextPainter& text) {
  Picture picture = Paint(128, 32, [](double x, double y) {
    const double d = RoundedBoxDistance(x, y, 4, 4, 124, 28, 10);
    return Over(Rgba{}, {0.15, 0.7, 0.25, 0.9}, Coverage(d));
  });
  text.DrawCentred(picture, "ON", 64, 23, 20, {1, 1, 1, 1});
  return picture;
}

Picture Loading(const TextPainter& text) {
  Picture picture = Paint(512, 512, [](double x, double y) {
    Rgba colour{0.04, 0.05, 0.1, 1};
    for (int i = 0; i < 12; ++i) {
      const double a = 2 * std::numbers::pi * i / 12;
      const double d = std::hypot(x - (256 + 90 * std::cos(a)), y - (230 + 90 * std::sin(a)));
      colour = Over(colour, {0.9, 0.75, 0.3, 0.25 + 0.75 * i / 11.0}, Coverage(d - 12));
    }
    return colour;
  });
  text.DrawCentred(picture, "Loading...", 256, 400, 48, {0.9, 0.92, 1, 1});
  return picture;
}

Picture SplashBackground() {
  return Paint(512, 512, [](double x, double y) {
    const double r = std::hypot(x - 256, y - 256) / 362;
    return Rgba{0.05 + 0.15 * (1 - r), 0.1 + 0.2 * (1 - r), 0.25 + 0.25 * (1 - r), 1};
  });
}

// A green shell seen from above: the game's mascot.
Picture SplashBlob() {
  return Paint(128, 128, [](double x, double y) {
    const double r = std::hypot(x - 64, y - 64);
    Rgba colour = Over(Rgba{}, {0.2, 0.55, 0.2, 1}, Coverage(r - 56));
    for (int i = 0; i < 6; ++i) {
      const double a = 2 * std::numbers::pi * i / 6;
      const double d = std::hypot(x - (64 + 30 * std::cos(a)), y - (64 + 30 * std::sin(a)));
      colour = Over(colour, {0.35, 0.75, 0.3, 1}, Coverage(d - 12));
    }
    return Over(colour, {0.45, 0.85, 0.35, 1}, Coverage(std::hypot(x - 64, y - 64) - 14));
  });
}

Picture Lettering(int width, int height, const std::string& words, double size, const Rgba& colour,
                  const TextPainter& text) {
  Picture picture(width, height, 4);
  text.DrawCentred(picture, words, width / 2.0, height * 0.75, size, colour);
  return picture;
}

Picture CreditsPage(int index) {
  const Rgba tints[8] = {{0.3, 0.2, 0.5, 1},  {0.2, 0.35, 0.5, 1},  {0.4, 0.3, 0.2, 1},  {0.2, 0.45, 0.3, 1},
                         {0.45, 0.2, 0.3, 1}, {0.25, 0.25, 0.5, 1}, {0.45, 0.4, 0.2, 1}, {0.2, 0.4, 0.45, 1}};
  const Rgba tint = tints[index];
  return Paint(256, 256, [&](double x, double y) {
    const double wave = 0.5 + 0.5 * std::sin((x * (index + 2) + y * 3) / 40.0);
    const double r = std::hypot(x - 128, y - 128) / 181;
    return Rgba{tint.r * (0.6 + 0.4 * wave) * (1.2 - r), tint.g * (0.6 + 0.4 * wave) * (1.2 - r),
                tint.b * (0.6 + 0.4 * wave) * (1.2 - r), 1};
  });
}

// The board with holes where the counters show: `columns` by `rows` holes
// at the given centres (texture units 0..1, v from the top).
Picture GridBoard(int columns, int rows, double quad_left, double quad_bottom, double quad_width, double quad_height,
                  double x_scale, double y_scale, double y_offset, double hole_x, double hole_y) {
  constexpr int kSize = 512;
  return Paint(kSize, kSize, [&](double px, double py) {
    const double x = quad_left + quad_width * px / kSize;
    const double y = quad_bottom + quad_height * (1 - py / kSize);
    Rgba colour{0.1, 0.25, 0.65, 1};
    const double edge = RoundedBoxDistance(px, py, 2, 2, kSize - 2, kSize - 2, 24);
    colour = Over(Rgba{}, colour, Coverage(edge));
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        const double cx = (2.0 * c / (columns - 1) - 1) * x_scale;
        const double cy = (2.0 * r / (rows - 1) - 1) * y_scale + y_offset;
        const double d = std::hypot((x - cx) / hole_x, (y - cy) / hole_y);
        if (d < 1.12) colour = Over(colour, {0.05, 0.12, 0.35, 1}, std::clamp((1.12 - d) * 8, 0.0, 1.0));
        if (d < 1.0) colour.a *= std::clamp((d - 0.96) * 25, 0.0, 1.0);
      }
    return colour;
  });
}

Picture Counter() {
  return Paint(64, 64, [](double x, double y) {
    const double r = std::hypot(x - 32, y - 32);
    const double shade = 0.75 + 0.25 * std::clamp(1 - std::hypot(x - 24, y - 22) / 40, 0.0, 1.0);
    Rgba colour = Over(Rgba{}, {shade, shade, shade, 1}, Coverage(r - 30));
    return Over(colour, {0.7, 0.7, 0.7, 1}, Coverage(std::abs(r - 20) - 1.5) * 0.6);
  });
}

}  // namespace

void MakeScreenTextures(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  const std::filesystem::path& font_file = context.font;
  const TextPainter text(font_file);
  const std::filesystem::path gui = media / "Textures/GUI";
  WriteFile(gui / "Main Menu/Main Menu.png", EncodePng(MainMenu(text)));
  WriteFile(gui / "Main Menu/Flashing Light.png", EncodePng(Glow(128, {1, 0.85, 0.5, 1})));
  WriteFile(gui / "Local Menu/Local Menu Glass.png",
            EncodePng(MenuGlass({{50, 160, 535, 272}, Around(224, 478, 52, 21), Around(456, 478, 70, 21)}, "Local game",
                                text)));
  WriteFile(
      gui / "Rules Menu/Rules Menu Glass.png",
      EncodePng(MenuGlass(
          {{76, 153, 550, 320}, Around(580, 180, 29, 23), Around(224, 477.33, 53, 21), Around(457.33, 477.33, 71, 21)},
          "Rules", text)));
  WriteFile(gui / "Options Menu/Options Glass.png", EncodePng(MenuGlass({{45, 45, 535, 160},
                                                                         {45, 225, 535, 302},
                                                                         {45, 361, 535, 399},
                                                                         Around(235, 478, 60, 18),
                                                                         Around(437, 478, 49, 18)},
                                                                        "", text)));
  WriteFile(gui / "Options Menu/Extra/Full-Screen.png", EncodePng(FullScreenMark(text)));
  WriteFile(gui / "Loading.png", EncodePng(Loading(text)));
  const std::filesystem::path splash = media / "Textures/SplashScreen";
  WriteFile(splash / "Background.png", EncodePng(SplashBackground()));
  WriteFile(splash / "Blob.png", EncodePng(SplashBlob()));
  WriteFile(splash / "Zelvane.png", EncodePng(Lettering(256, 64, "Zelvane", 52, {1, 0.9, 0.5, 1}, text)));
  WriteFile(splash / "Tovrel.png", EncodePng(Lettering(512, 128, "a Tovrel game", 64, {0.85, 0.9, 1, 1}, text)));
  const char* pages[8] = {"Project Leader", "Lead Programmer", "Model Design", "Art Team",
                          "Sound Effects",  "Music Team",      "Thanks",       "Logo Tovrel"};
  for (int i = 0; i < 8; ++i)
    WriteFile(media / "Textures/Credits" / (std::string(pages[i]) + ".png"), EncodePng(CreditsPage(i)));
  const std::filesystem::path grid = media / "Textures/InGame/Grid/2D";
  WriteFile(grid / "Grid.png", EncodePng(GridBoard(7, 6, -0.7, -0.7, 1.4, 1.4, 0.56, 0.54, 0, 0.075, 0.1)));
  WriteFile(grid / "Grid 10x10.png",
            EncodePng(GridBoard(10, 10, -0.68, -0.8, 1.36, 1.5, 0.595, 0.65, -0.05, 0.047, 0.062)));
  WriteFile(grid / "Counter.png", EncodePng(Counter()));
}

}  // namespace Zelvane::MediaTool

// The pictures of the other screens: the loading picture, the splash
// pictures, the credits pages, and the 2D grid with its counter. All are
// drawn by the sprite program, so they are written premultiplied.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Generators.h"
#include "Languages.h"
#include "MediaWriters.h"
#include "Painter.h"
#include "TextPainter.h"

namespace Zelvane::MediaTool {

namespace {

// The night sky of the splash and loading screens, with faint stars.
Rgba Night(double x, double y, double size) {
  const double r = std::hypot(x / size - 0.5, y / size - 0.42) * 1.6;
  const double v = std::clamp(1 - r, 0.0, 1.0);
  Rgba colour{0.04 + 0.1 * v, 0.06 + 0.16 * v, 0.12 + 0.3 * v, 1};
  const int cell = static_cast<int>(size / 32);
  const int ix = static_cast<int>(x) / cell, iy = static_cast<int>(y) / cell;
  if (Hash(ix, iy, 7) > 0.93) {
    const double sx = (ix + Hash(ix, iy, 8)) * cell, sy = (iy + Hash(ix, iy, 9)) * cell;
    const double star = std::exp(-std::pow(std::hypot(x - sx, y - sy) / (0.4 + cell * 0.04), 2));
    colour = Over(colour, {0.85, 0.9, 1, 1}, star * (0.3 + 0.5 * Hash(ix, iy, 10)));
  }
  return colour;
}

// A glossy disc of `colour` centred at (cx, cy), lit from the upper left.
Rgba Disc(Rgba below, double x, double y, double cx, double cy, double radius, const Rgba& colour) {
  const double r = std::hypot(x - cx, y - cy);
  if (r > radius + 1) return below;
  const double shade =
      0.7 + 0.3 * std::clamp(1 - std::hypot(x - cx + radius * 0.35, y - cy + radius * 0.35) / (radius * 1.4), 0.0, 1.0);
  Rgba disc{colour.r * shade, colour.g * shade, colour.b * shade, colour.a};
  disc = Over(disc, {0, 0, 0, 1}, 0.35 * Coverage(std::abs(r - radius * 0.7) - radius * 0.04));  // the groove
  const double shine = std::hypot(x - cx + radius * 0.38, y - cy + radius * 0.42) / (radius * 0.28);
  disc = Over(disc, {1, 1, 1, 1}, 0.55 * std::clamp(1 - shine, 0.0, 1.0));
  return Over(below, disc, Coverage(r - radius));
}

void WriteLoading(const std::filesystem::path& path, const TextPainter& bold) {
  // Twelve counters in a ring, brightening like a spinner caught mid-turn.
  const Picture back = Paint(512, 512, [](double x, double y) {
    Rgba colour = Night(x, y, 512);
    for (int i = 0; i < 12; ++i) {
      const double a = 2 * std::numbers::pi * i / 12 - std::numbers::pi / 2;
      const double k = (i + 1) / 12.0;
      const Rgba gold{0.8 * (0.3 + 0.7 * k), 0.6 * (0.3 + 0.7 * k), 0.15 * (0.3 + 0.7 * k), 1};
      colour = Disc(colour, x, y, 256 + 100 * std::cos(a), 220 + 100 * std::sin(a), 8 + 10 * k, gold);
    }
    return colour;
  });
  const Words words = {"Loading…", "Wird geladen…", "Cargando…", "Chargement…", "Caricamento…", "Laden…"};
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    Picture picture = back;
    bold.DrawCentred(picture, words[language], 258, 413, 40, {0, 0, 0, 0.6}, 2);
    bold.DrawCentred(picture, words[language], 256, 410, 40, {0.9, 0.93, 1, 1}, 2);
    WriteSprite(LanguageVariant(path, language), picture);
  }
}

// The mascot: a turtle shell seen from above, its plates bevelled, 128 × 128.
Picture SplashBlob() {
  return Paint(128, 128, [](double x, double y) {
    const double r = std::hypot(x - 64, y - 64);
    Rgba colour = Over(Rgba{}, {0.05, 0.15, 0.07, 1}, Coverage(r - 58));
    colour = Over(colour, {0.3, 0.62, 0.25, 1}, Coverage(r - 55));
    auto plate = [&](double cx, double cy, double radius, const Rgba& tint) {
      const double d = std::hypot(x - cx, y - cy) - radius;
      Rgba face = Lerp(tint, {tint.r * 0.6, tint.g * 0.6, tint.b * 0.6, 1},
                       std::clamp((y - cy + radius) / (2 * radius), 0.0, 1.0));
      face = Bevel(face, d, (x - cx) / std::max(1.0, d + radius), (y - cy) / std::max(1.0, d + radius), 4, 0.45);
      colour = Over(colour, face, Coverage(d));
    };
    for (int i = 0; i < 6; ++i) {
      const double a = 2 * std::numbers::pi * i / 6 + std::numbers::pi / 6;
      plate(64 + 34 * std::cos(a), 64 + 34 * std::sin(a), 15, {0.5, 0.86, 0.32, 1});
    }
    plate(64, 64, 17, {0.72, 0.95, 0.4, 1});
    const double shine = std::hypot(x - 44, y - 40) / 30;
    return Over(colour, {1, 1, 1, 1}, 0.25 * std::clamp(1 - shine, 0.0, 1.0) * Coverage(r - 55));
  });
}

// Lettering on a transparent strip, with a soft dark shadow.
Picture Lettering(int width, int height, const std::string& words, double size, const Rgba& colour,
                  const TextPainter& font, double spacing) {
  Picture picture(width, height, 4);
  for (int blur = 3; blur >= 1; --blur)
    font.DrawCentred(picture, words, width / 2.0 + blur, height * 0.74 + blur, size, {0, 0, 0, 0.25}, spacing);
  font.DrawCentred(picture, words, width / 2.0, height * 0.74, size, colour, spacing);
  return picture;
}

void WriteSplash(const std::filesystem::path& folder, const TextPainter& bold) {
  WriteSprite(folder / "Background.png", Paint(512, 512, [](double x, double y) { return Night(x, y, 512); }));
  WriteSprite(folder / "Blob.png", SplashBlob());
  WriteSprite(folder / "Zelvane.png", Lettering(256, 64, "Zelvane", 50, {1, 0.82, 0.4, 1}, bold, 2));
  const Words maker = {"a Tovrel game", "ein Spiel von Tovrel", "un juego de Tovrel",
                       "un jeu Tovrel", "un gioco Tovrel",      "een spel van Tovrel"};
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    const std::string& words = maker[language];
    const double size = std::min(60.0, 60.0 * 470 / bold.Width(words, 60, 2));
    WriteSprite(LanguageVariant(folder / "Tovrel.png", language),
                Lettering(512, 128, words, size, {0.82, 0.88, 1, 1}, bold, 2));
  }
}

// A credits page: a dark picture of counters out of focus in the game's
// colours, different on every page, dim enough for the titles over it.
Picture CreditsPage(int page) {
  const Rgba tints[4] = {{0.8, 0.6, 0.1, 1}, {0.8, 0.1, 0.1, 1}, {0.12, 0.3, 0.66, 1}, {0.6, 0.6, 0.6, 1}};
  return Paint(256, 256, [&](double x, double y) {
    const double t = y / 256;
    Rgba colour{0.05 + 0.05 * t, 0.06 + 0.07 * t, 0.12 + 0.1 * t, 1};
    for (int i = 0; i < 14; ++i) {
      const double cx = 256 * Hash(i, page, 1), cy = 256 * Hash(i, page, 2), radius = 10 + 34 * Hash(i, page, 3);
      const double d = std::hypot(x - cx, y - cy) / radius;
      const double soft = std::clamp((1 - d) * 3, 0.0, 1.0) * (0.25 + 0.25 * Hash(i, page, 4));
      colour = Over(colour, tints[(i + page) % 4], soft);
    }
    return colour;
  });
}

// The maker's logo on a credits background: a ring of four counters and the
// name, on the 256 × 256 page stretched to 800 × 600 (letters narrowed).
Picture LogoPage(const TextPainter& narrow_bold) {
  Picture picture = Paint(256, 256, [](double x, double y) {
    Rgba colour = Lerp({0.05, 0.06, 0.12, 1}, {0.08, 0.1, 0.2, 1}, y / 256);
    const Rgba tints[4] = {{0.8, 0.6, 0.1, 1}, {0.8, 0.1, 0.1, 1}, {0.8, 0.6, 0.1, 1}, {0.8, 0.1, 0.1, 1}};
    for (int i = 0; i < 4; ++i) colour = Disc(colour, x, y, 88 + 26 * i, 120, 12, tints[i]);
    return colour;
  });
  narrow_bold.DrawCentred(picture, "TOVREL", 130, 175, 40, {0.95, 0.8, 0.4, 1}, 2);
  return picture;
}

// The board of the flat grid, with holes where the counters show:
// `columns` by `rows` holes at the game's centres (x and y in the grid
// object's units), the picture covering the quad from (left, bottom).
struct BoardPlan {
  int columns, rows;
  double left, bottom, width, height;
  double x_scale, y_scale, y_offset;
  double hole_x, hole_y;  // half-sizes of a hole, in the same units
};

double HoleDistance(const BoardPlan& plan, double x, double y) {
  double nearest = 1e9;
  const double col = (x / plan.x_scale + 1) * (plan.columns - 1) / 2;
  const double row = ((y - plan.y_offset) / plan.y_scale + 1) * (plan.rows - 1) / 2;
  for (int c = static_cast<int>(std::floor(col)); c <= static_cast<int>(std::ceil(col)); ++c)
    for (int r = static_cast<int>(std::floor(row)); r <= static_cast<int>(std::ceil(row)); ++r) {
      if (c < 0 || r < 0 || c >= plan.columns || r >= plan.rows) continue;
      const double cx = (2.0 * c / (plan.columns - 1) - 1) * plan.x_scale;
      const double cy = (2.0 * r / (plan.rows - 1) - 1) * plan.y_scale + plan.y_offset;
      nearest = std::min(nearest, std::hypot((x - cx) / plan.hole_x, (y - cy) / plan.hole_y) - 1);
    }
  return nearest;  // in hole radii, negative inside
}

Picture GridBoard(const BoardPlan& plan) {
  constexpr int kSize = 512;
  const double pixels_per_radius = kSize * plan.hole_x / plan.width;
  return Paint(kSize, kSize, [&](double px, double py) {
    const double x = plan.left + plan.width * px / kSize;
    const double y = plan.bottom + plan.height * (1 - py / kSize);
    const double edge = RoundedBoxDistance(px, py, 3, 3, kSize - 3, kSize - 3, 26);
    const double light = 0.85 + 0.25 * std::clamp(1 - std::hypot(px - 80, py - 60) / 600, 0.0, 1.0);
    Rgba board{0.12 * light, 0.31 * light, 0.66 * light, 1};
    board = EdgeBevel(board, px, py, 3, 3, kSize - 3, kSize - 3, 6);
    const double hole = HoleDistance(plan, x, y) * pixels_per_radius;  // pixels, negative inside
    if (hole < 6) {
      // The hole's wall: in shadow at its upper left, catching light at its lower right.
      const double dx = HoleDistance(plan, x + plan.width / kSize, y) * pixels_per_radius - hole;
      const double dy = HoleDistance(plan, x, y - plan.height / kSize) * pixels_per_radius - hole;
      board = Bevel(board, hole - 6, -dx, -dy, 6, 0.55);
    }
    Rgba colour = Over(Rgba{}, board, Coverage(edge));
    colour.a *= std::clamp(hole + 0.5, 0.0, 1.0);
    return colour;
  });
}

// A counter, light neutral so that the game's tint shows true.
Picture Counter() {
  return Paint(64, 64, [](double x, double y) { return Disc(Rgba{}, x, y, 32, 32, 30, {0.97, 0.97, 0.97, 1}); });
}

}  // namespace

void MakeScreenTextures(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  const TextPainter bold(BoldFontBeside(context.font));
  WriteLoading(media / "Textures/GUI/Loading.png", bold);
  WriteSplash(media / "Textures/SplashScreen", bold);
  const char* pages[7] = {"Project Leader", "Lead Programmer", "Model Design", "Art Team",
                          "Sound Effects",  "Music Team",      "Thanks"};
  for (int i = 0; i < 7; ++i)
    WriteSprite(media / "Textures/Credits" / (std::string(pages[i]) + ".png"), CreditsPage(i));
  WriteSprite(media / "Textures/Credits/Logo Tovrel.png", LogoPage(TextPainter(BoldFontBeside(context.font), 0.75)));
  const std::filesystem::path grid = media / "Textures/InGame/Grid/2D";
  WriteSprite(grid / "Grid.png", GridBoard({7, 6, -0.7, -0.7, 1.4, 1.4, 0.56, 0.54, 0, 0.075, 0.1}));
  WriteSprite(grid / "Grid 10x10.png", GridBoard({10, 10, -0.68, -0.8, 1.36, 1.5, 0.595, 0.65, -0.05, 0.047, 0.062}));
  WriteSprite(grid / "Counter.png", Counter());
}

}  // namespace Zelvane::MediaTool

// The menu screens' pictures: the main menu and the glass panels of the
// local, rules and options menus, and the options' full-screen mark.
//
// A glass panel is drawn multiplied over the background light and the spot
// lights: steel (dark) hides them, frosted windows let them through where
// the game writes its labels and values, and titles are letters cut out of
// the steel, lit from behind. A panel picture is 1024 pixels square for
// the glass's 682.67 × 512 units (y from the top), so lettering is narrowed
// by 0.75 to look right on screen.
#include <cmath>
#include <string>
#include <vector>

#include "Generators.h"
#include "Languages.h"
#include "MediaWriters.h"
#include "Painter.h"
#include "TextPainter.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kPanelSize = 1024;
constexpr double kScaleX = kPanelSize / 682.6667, kScaleY = kPanelSize / 512.0;
constexpr double kPanelAspect = kScaleX / kScaleY;

// A rectangle in glass units, y from the top.
struct GlassBox {
  double left, top, right, bottom;
};

// A frosted window: `light` is how much light it passes (1 clear).
struct Window {
  GlassBox box;
  double light = 0.93;
};

// A title cut out of the steel, centred on x with its baseline at y (glass
// units), `size` units tall.
struct CutTitle {
  Words words;
  double x, y, size;
};

struct Fonts {
  TextPainter regular, bold;
};

double WindowDistance(const GlassBox& box, double x, double y) {
  return RoundedBoxDistance(x, y, box.left * kScaleX, box.top * kScaleY, box.right * kScaleX, box.bottom * kScaleY, 14);
}

// The steel frame with one window: a dark groove around it, frost inside
// with a light inner rim at the top left and a slight falloff downwards.
Rgba FrameWithWindow(Rgba colour, const Window& window, double x, double y) {
  const double d = WindowDistance(window.box, x, y);
  if (d > 8) return colour;
  const double gx = WindowDistance(window.box, x + 1, y) - d, gy = WindowDistance(window.box, x, y + 1) - d;
  colour = Bevel(colour, d - 8, -gx, -gy, 5, 0.35);  // the groove's far wall catches the light
  colour = Over(colour, {0.08, 0.09, 0.12, 1}, Coverage(d - 2));
  const double t =
      std::clamp((y - window.box.top * kScaleY) / ((window.box.bottom - window.box.top) * kScaleY), 0.0, 1.0);
  const double v = window.light * (1.0 - 0.08 * t);
  Rgba glass{v * 0.98, v * 0.99, v, 1};
  glass = Bevel(glass, d + 1, gx, gy, 3, 0.25);
  return Over(colour, glass, Coverage(d + 1));
}

// The game's emblem cut into the steel: four counters in a row, in the
// players' gold and red glass, centred at (cx, cy) glass units.
Rgba Emblem(Rgba colour, double x, double y, double cx, double cy) {
  constexpr double kRadius = 15, kStep = 40;
  for (int i = 0; i < 4; ++i) {
    const double dx = (x / kScaleX - (cx + (i - 1.5) * kStep)) * kScaleY, dy = y - cy * kScaleY;
    const double r = std::hypot(dx, dy), radius = kRadius * kScaleY;
    if (r > radius + 8) continue;
    colour = Bevel(colour, r - radius - 6, -dx / std::max(r, 1.0), -dy / std::max(r, 1.0), 5, 0.35);
    colour = Over(colour, {0.07, 0.08, 0.1, 1}, Coverage(r - radius - 1));
    const Rgba glass = i % 2 == 0 ? Rgba{1.0, 0.78, 0.36, 1} : Rgba{1.0, 0.36, 0.3, 1};
    const double shine = 1 - 0.25 * std::clamp(std::hypot(dx + radius * 0.4, dy + radius * 0.4) / radius, 0.0, 1.0);
    colour = Over(colour, {glass.r * shine, glass.g * shine, glass.b * shine, 1}, Coverage(r - radius + 3));
  }
  return colour;
}

// A point in glass units where the emblem goes, or none.
struct EmblemPlace {
  bool shown = false;
  double x = 0, y = 0;
};

Picture GlassPanel(const std::vector<Window>& windows, const EmblemPlace& emblem) {
  return Paint(kPanelSize, kPanelSize, [&](double x, double y) {
    const double t = y / kPanelSize;
    Rgba colour = Steel(x, y, 0.44 - 0.08 * t);
    colour = EdgeBevel(colour, x, y, 0, 0, kPanelSize, kPanelSize, 6);
    for (const Window& window : windows) colour = FrameWithWindow(colour, window, x, y);
    return emblem.shown ? Emblem(colour, x, y, emblem.x, emblem.y) : colour;
  });
}

// Cut-out letters: the light shows through them; a dark lip below and to
// the right gives them depth.
void CutOut(Picture& picture, const TextPainter& bold, const std::string& words, double x, double y, double size) {
  const double px = x * kScaleX, py = y * kScaleY, height = size * kScaleY, spacing = size * 0.08 * kScaleX;
  bold.DrawCentred(picture, words, px + 2, py + 3, height, {0.05, 0.05, 0.07, 0.8}, spacing);
  bold.DrawCentred(picture, words, px, py, height, {1.0, 0.96, 0.86, 1}, spacing);
}

void WriteMenuGlass(const std::filesystem::path& path, const std::vector<Window>& windows,
                    const std::vector<CutTitle>& titles, const Fonts& fonts, const EmblemPlace& emblem = {}) {
  const Picture panel = GlassPanel(windows, emblem);
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    Picture picture = panel;
    for (const CutTitle& title : titles)
      CutOut(picture, fonts.bold, title.words[language], title.x, title.y, title.size);
    WriteSprite(LanguageVariant(path, language), picture);
  }
}

// The buttons at the bottom of the menus: a bulb on the left, the label
// drawn by the game on the right.
Window Button(double left, double right) {
  return {{left, 456, right, 500}};
}

void WriteLocalMenu(const std::filesystem::path& path, const Fonts& fonts) {
  const std::vector<Window> windows = {
      {{105, 163, 560, 209}}, {{105, 223, 560, 269}}, Button(150, 288), Button(368, 515)};
  const Words title = {"LOCAL GAME",    "LOKALES SPIEL",  "PARTIDA LOCAL",
                       "PARTIE LOCALE", "PARTITA LOCALE", "LOKAAL SPEL"};
  WriteMenuGlass(path, windows, {{title, 200, 140, 26}}, fonts, {true, 332, 370});
}

void WriteRulesMenu(const std::filesystem::path& path, const Fonts& fonts) {
  const std::vector<Window> windows = {{{80, 157, 540, 203}}, {{546, 157, 614, 203}}, {{80, 214, 540, 260}},
                                       {{80, 270, 540, 316}}, Button(150, 288),       Button(368, 558)};
  const Words title = {"RULES", "REGELN", "REGLAS", "RÈGLES", "REGOLE", "REGELS"};
  WriteMenuGlass(path, windows, {{title, 137, 140, 26}}, fonts, {true, 332, 390});
}

void WriteOptionsMenu(const std::filesystem::path& path, const Fonts& fonts) {
  const std::vector<Window> windows = {
      {{45, 45, 540, 168}}, {{45, 226, 540, 306}}, {{45, 360, 540, 402}}, Button(150, 314), Button(365, 512)};
  const Words video = {"VIDEO", "VIDEO", "VÍDEO", "VIDÉO", "VIDEO", "BEELD"};
  const Words sound = {"SOUND", "TON", "SONIDO", "SON", "AUDIO", "GELUID"};
  const Words grid = {"GRID", "RASTER", "TABLERO", "GRILLE", "GRIGLIA", "ROOSTER"};
  WriteMenuGlass(path, windows, {{video, 110, 36, 17}, {sound, 110, 216, 17}, {grid, 110, 351, 17}}, fonts);
}

// 128 × 32, drawn at 128 × 32 glass units beside the full-screen lamp.
void WriteFullScreenMark(const std::filesystem::path& path, const Fonts& fonts) {
  const Words on = {"ON", "AN", "SÍ", "OUI", "SÌ", "AAN"};
  const Picture plate = Paint(128, 32, [](double x, double y) {
    const double d = RoundedBoxDistance(x, y, 30, 5, 98, 27, 9);
    Rgba colour = Over(Rgba{}, {0.1, 0.35, 0.15, 0.9}, Coverage(d));
    return Over(colour, Lerp({0.35, 0.85, 0.4, 1}, {0.15, 0.6, 0.25, 1}, (y - 7) / 18), Coverage(d + 2));
  });
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    Picture picture = plate;
    fonts.bold.DrawCentred(picture, on[language], 64, 22, 17, {1, 1, 1, 1});
    WriteSprite(LanguageVariant(path, language), picture);
  }
}

// The main menu, 512 × 512 for as many glass units from x 85.33: five steel
// plates whose labels the game writes at x 365, lamp sockets beside them for
// the game's bulbs, the flashing lamp's housing, the name and a tag line.
constexpr double kOptionCentres[5] = {328, 266, 204, 142, 80};

Rgba MainMenuBackground(double x, double y) {
  const double t = y / 512;
  Rgba colour{0.04 + 0.06 * t, 0.07 + 0.09 * t, 0.14 + 0.13 * t, 1};
  const double glow = std::exp(-std::hypot(x - 200, y - 70) / 150);
  colour = Over(colour, {0.25, 0.4, 0.75, 1}, 0.45 * glow);
  // Ghosted holes of a board far behind.
  const double cx = std::fmod(x + 1000, 44) - 22, cy = std::fmod(y + 1000, 44) - 22;
  return Over(colour, {0.0, 0.0, 0.02, 1}, 0.14 * Coverage(std::hypot(cx, cy) - 15) * (0.3 + 0.7 * t));
}

Rgba OptionPlate(Rgba colour, double x, double y, double centre) {
  const double cy = 512 - centre;
  const auto plate = [&](double px, double py) { return RoundedBoxDistance(px, py, 168, cy - 25, 418, cy + 25, 14); };
  const double d = plate(x, y);
  colour = Over(colour, {0, 0, 0, 0.5}, Coverage(plate(x - 3, y - 4) - 2) * 0.8);  // shadow
  Rgba steel = Steel(x, y, 0.42);
  steel = Bevel(steel, d, plate(x + 1, y) - d, plate(x, y + 1) - d, 3, 0.45);
  colour = Over(colour, steel, Coverage(d));
  const double face = RoundedBoxDistance(x, y, 176, cy - 18, 410, cy + 18, 9);
  const double t = (y - cy + 18) / 36;
  return Over(colour, Lerp({0.13, 0.18, 0.32, 1}, {0.07, 0.1, 0.2, 1}, t), Coverage(face));
}

Rgba LampSocket(Rgba colour, double x, double y, double centre) {
  const double r = std::hypot(x - 141.7, y - (512 - centre));
  colour = Over(colour, Steel(x, y, 0.35), Coverage(r - 27));
  return Over(colour, {0.03, 0.03, 0.05, 1}, Coverage(r - 22));
}

Rgba LampHousing(Rgba colour, double x, double y) {
  const double r = std::hypot(x - 386, y - 99);
  colour = Over(colour, Steel(x, y, 0.4), Coverage(r - 17));
  colour = Bevel(colour, r - 17, (x - 386) / std::max(r, 1.0), (y - 99) / std::max(r, 1.0), 3, 0.5);
  return Over(colour, {0.55, 0.45, 0.28, 1}, Coverage(r - 11));
}

void WriteMainMenu(const std::filesystem::path& path, const Fonts& fonts) {
  const Picture back = Paint(512, 512, [](double x, double y) {
    Rgba colour = MainMenuBackground(x, y);
    for (double centre : kOptionCentres) {
      colour = OptionPlate(colour, x, y, centre);
      colour = LampSocket(colour, x, y, centre);
    }
    return LampHousing(colour, x, y);
  });
  const Words tag = {"four in a row",   "vier gewinnt",    "cuatro en raya",
                     "quatre en ligne", "quattro in fila", "vier op een rij"};
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    Picture picture = back;
    fonts.bold.DrawCentred(picture, "ZELVANE", 203, 106, 62, {0, 0, 0, 0.6}, 4);
    fonts.bold.DrawCentred(picture, "ZELVANE", 200, 102, 62, {0.95, 0.78, 0.36, 1}, 4);
    fonts.regular.DrawCentred(picture, tag[language], 200, 134, 21, {0.78, 0.85, 0.98, 1}, 1.5);
    WriteSprite(LanguageVariant(path, language), picture);
  }
}

// The flashing lamp beside the name: a warm soft light, 128 × 128.
Picture FlashingLight() {
  return Paint(128, 128, [](double x, double y) {
    const double r = std::hypot(x - 64, y - 64) / 64;
    const double core = std::exp(-r * r * 40), halo = std::exp(-r * r * 5) * std::clamp((1 - r) / 0.2, 0.0, 1.0);
    Rgba colour{1, 0.8, 0.45, std::clamp(halo * 0.85, 0.0, 1.0)};
    return Over(colour, {1, 0.97, 0.9, 1}, core);
  });
}

}  // namespace

void MakeMenuTextures(const MediaContext& context) {
  const Fonts panel_fonts{TextPainter(context.font, kPanelAspect),
                          TextPainter(BoldFontBeside(context.font), kPanelAspect)};
  const Fonts fonts{TextPainter(context.font), TextPainter(BoldFontBeside(context.font))};
  const std::filesystem::path gui = context.media / "Textures/GUI";
  WriteMainMenu(gui / "Main Menu/Main Menu.png", fonts);
  WriteSprite(gui / "Main Menu/Flashing Light.png", FlashingLight());
  WriteLocalMenu(gui / "Local Menu/Local Menu Glass.png", panel_fonts);
  WriteRulesMenu(gui / "Rules Menu/Rules Menu Glass.png", panel_fonts);
  WriteOptionsMenu(gui / "Options Menu/Options Glass.png", panel_fonts);
  WriteFullScreenMark(gui / "Options Menu/Extra/Full-Screen.png", fonts);
}

}  // namespace Zelvane::MediaTool

// The Internet screens: the connection panel, the lobby's two panels (outside
// and inside a room), their control maps, and the lobby's small pictures.
//
// Panels are drawn multiplied over the background light, as the other menu
// panels: white lets the light through, the frame is dark. Boxes are in glass
// units (682.67 by 512, y from the top), the screens' own coordinates.
#include <array>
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
constexpr double kGlassWidth = 682.6667, kGlassHeight = 512;
constexpr int kMapSize = 512;

struct Box {
  double left, top, right, bottom;
};

struct Label {
  Words words;
  double x, y, size;   // glass units: start and baseline
  double width = 1e9;  // room, in glass units: longer words are drawn smaller
};

// The label's words in `language`, made smaller when they need more room.
void DrawLabel(Picture& picture, const TextPainter& text, const Label& label, std::size_t language,
               const Rgba& colour) {
  const double sx = kPanelSize / kGlassWidth, sy = kPanelSize / kGlassHeight;
  const char* words = label.words[language];
  const double natural = text.Width(words, label.size * sy) / sx;
  const double size = natural > label.width ? label.size * label.width / natural : label.size;
  text.Draw(picture, words, label.x * sx, label.y * sy, size * sy, colour);
}

struct Control {
  int id;
  Box box;
};

// A panel with light windows (rimmed) in a dark frame and lettering on it.
Picture Panel(const std::vector<Box>& windows, const std::vector<Label>& labels, const TextPainter& text,
              std::size_t language, const Rgba& lettering = {1, 1, 1, 1}) {
  const double sx = kPanelSize / kGlassWidth, sy = kPanelSize / kGlassHeight;
  Picture picture = Paint(kPanelSize, kPanelSize, [&](double x, double y) {
    const double t = y / kPanelSize;
    Rgba colour{0.2 + 0.06 * t, 0.22 + 0.06 * t, 0.3 + 0.05 * t, 1};
    for (const Box& box : windows) {
      const double d = RoundedBoxDistance(x, y, box.left * sx, box.top * sy, box.right * sx, box.bottom * sy, 10);
      colour = Over(colour, {0.4, 0.43, 0.52, 1}, Coverage(d - 4));
      colour = Over(colour, {0.7, 0.73, 0.8, 1}, Coverage(d + 2));
    }
    return colour;
  });
  for (const Label& label : labels) DrawLabel(picture, text, label, language, lettering);
  return picture;
}

// Control k is the exact colour whose base-3 digits (red, green, blue; each
// channel 100 × digit + 50) spell k + 1; black is none. No anti-aliasing.
Picture ControlMap(const std::vector<Control>& controls) {
  Picture picture(kMapSize, kMapSize, 3);
  const double sx = kMapSize / kGlassWidth, sy = kMapSize / kGlassHeight;
  for (const Control& control : controls) {
    const int code = control.id + 1;
    const int digits[3] = {code % 3, code / 3 % 3, code / 9 % 3};
    for (int y = static_cast<int>(control.box.top * sy); y < static_cast<int>(control.box.bottom * sy); ++y)
      for (int x = static_cast<int>(control.box.left * sx); x < static_cast<int>(control.box.right * sx); ++x)
        for (int i = 0; i < 3; ++i)
          picture.At(x, y)[i] = static_cast<std::uint8_t>(digits[i] ? 100 * digits[i] + 50 : 0);
  }
  return picture;
}

// The connection screen: user name, password, Connect, account page, Guest, Cancel.
const std::vector<Control> kConnexionControls = {
    {0, {250, 180, 520, 212}}, {1, {250, 225, 520, 257}}, {2, {205, 278, 400, 314}},
    {3, {410, 278, 620, 314}}, {4, {205, 337, 400, 373}}, {5, {155, 452, 330, 504}},
};

Picture ConnexionGlass(const TextPainter& text, std::size_t language) {
  std::vector<Box> windows;
  for (const Control& control : kConnexionControls) windows.push_back(control.box);
  const std::vector<Label> labels = {
      {{"Internet", "Internet", "Internet", "Internet", "Internet", "Internet"}, 250, 70, 40},
      {{"User", "Name", "Usuario", "Nom", "Utente", "Naam"}, 120, 203, 20, 122},
      {{"Password", "Passwort", "Contraseña", "Mot de passe", "Password", "Wachtwoord"}, 120, 248, 20, 122}};
  Picture picture = Panel(windows, labels, text, language);
  // The buttons' names are dark on their light windows, right of their lamps.
  const Label buttons[] = {
      {{"Connect", "Verbinden", "Conectar", "Connexion", "Connetti", "Verbinden"}, 272, 304, 20, 122},
      {{"Account", "Konto", "Cuenta", "Compte", "Account", "Account"}, 474, 304, 20, 140},
      {{"Guest", "Gast", "Invitado", "Invité", "Ospite", "Gast"}, 272, 363, 20, 122},
      {{"Cancel", "Abbrechen", "Cancelar", "Annuler", "Annulla", "Annuleren"}, 234, 488, 22, 90}};
  for (const Label& label : buttons) DrawLabel(picture, text, label, language, {0.1, 0.12, 0.2, 1});
  return picture;
}

// The lobby. The chat's lines count as its input line (the wheel scrolls them).
const std::vector<Control> kLobbyControls = {
    {0, {25, 60, 630, 170}},    {1, {634, 60, 662, 113}},   {2, {634, 117, 662, 170}},  {3, {370, 174, 510, 204}},
    {4, {514, 174, 660, 204}},  {5, {25, 246, 468, 386}},   {5, {25, 392, 364, 422}},   {6, {470, 246, 490, 314}},
    {7, {470, 318, 490, 386}},  {8, {368, 392, 468, 422}},  {9, {494, 246, 638, 422}},  {10, {642, 246, 664, 332}},
    {11, {642, 336, 664, 422}}, {12, {155, 450, 305, 502}}, {13, {520, 440, 666, 464}}, {14, {4, 492, 300, 511}},
    {15, {226, 174, 366, 204}},  // quick match, beside Join; outside a room only
};

Picture LobbyGlass(bool in_room, const TextPainter& text, std::size_t language) {
  std::vector<Box> windows;
  for (const Control& control : kLobbyControls)
    if (control.id != 13 && control.id != 14 && !(in_room && control.id == 15)) windows.push_back(control.box);
  std::vector<Label> labels = {
      {{"Chat", "Chat", "Chat", "Discussion", "Chat", "Chat"}, 30, 238, 16},
      {{"Players", "Spieler", "Jugadores", "Joueurs", "Giocatori", "Spelers"}, 496, 238, 16, 140}};
  if (!in_room) labels.push_back({{"Rooms", "Räume", "Salas", "Salles", "Stanze", "Kamers"}, 30, 52, 16});
  Picture picture = Panel(windows, labels, text, language);
  if (in_room) {
    // Inside the room's light window: dark lettering, left of the values at x 175.
    const Label rows[] = {{{"Rules", "Regeln", "Reglas", "Règles", "Regole", "Regels"}, 40, 72, 16, 128},
                          {{"White", "Weiß", "Blancas", "Blancs", "Bianco", "Wit"}, 40, 114, 16, 128},
                          {{"Black", "Schwarz", "Negras", "Noirs", "Nero", "Zwart"}, 40, 156, 16, 128}};
    for (const Label& row : rows) DrawLabel(picture, text, row, language, {0.1, 0.12, 0.2, 1});
  }
  return picture;
}

Picture SelectionBar() {
  return Paint(1024, 32, [](double x, double y) {
    const double edge = std::min({x, 1024 - x, y, 32 - y});
    const double shade = 0.55 + 0.25 * std::exp(-std::abs(y - 16) / 8);
    return Rgba{shade, shade + 0.1, 1, std::clamp(edge / 3, 0.0, 1.0)};
  });
}

Picture ReadyMark(const TextPainter& text, std::size_t language) {
  static constexpr Words kReady = {"READY", "BEREIT", "LISTO", "PRÊT", "PRONTO", "KLAAR"};
  Picture picture = Paint(128, 64, [](double x, double y) {
    const double d = RoundedBoxDistance(x, y, 6, 14, 122, 50, 12);
    return Over(Rgba{}, {0.15, 0.65, 0.25, 0.95}, Coverage(d));
  });
  text.DrawCentred(picture, kReady[language], 64, 40, 22, {1, 1, 1, 1});
  return picture;
}

// A status icon: a coloured dot (and a second one for "playing").
Picture StatusIcon(const Rgba& colour, bool two) {
  return Paint(32, 16, [&](double x, double y) {
    // Both dots end by x 21, clear of the name that the list starts beside the icon.
    Rgba c = Over(Rgba{}, colour, Coverage(std::hypot(x - 6, y - 8) - 4.5));
    if (two) c = Over(c, colour, Coverage(std::hypot(x - 16, y - 8) - 4.5));
    return c;
  });
}

Picture AwayIcon() {
  return Paint(16, 8, [](double x, double y) {
    const double d = RoundedBoxDistance(x, y, 0.5, 0.5, 15.5, 7.5, 3);
    return Over(Rgba{}, {0.85, 0.55, 0.1, 1}, Coverage(d));
  });
}

}  // namespace

void MakeInternetTextures(const MediaContext& context) {
  const TextPainter text(context.font);
  const std::filesystem::path folder = context.media / "Textures/GUI/Internet Menu";
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language) {
    WriteSprite(LanguageVariant(folder / "Internet Connexion Glass.png", language), ConnexionGlass(text, language));
    WriteSprite(LanguageVariant(folder / "Internet Glass 1.png", language), LobbyGlass(false, text, language));
    WriteSprite(LanguageVariant(folder / "Internet Glass 2.png", language), LobbyGlass(true, text, language));
  }
  WriteFile(folder / "Internet Connexion Controls.png", EncodePng(ControlMap(kConnexionControls)));
  WriteFile(folder / "Internet Controls.png", EncodePng(ControlMap(kLobbyControls)));
  WriteSprite(folder / "Extra/Selection Bar.png", SelectionBar());
  for (std::size_t language = 0; language < kLanguageCodes.size(); ++language)
    WriteSprite(LanguageVariant(folder / "Extra/Ready.png", language), ReadyMark(text, language));
  WriteSprite(folder / "Status/Chatting.png", StatusIcon({0.2, 0.7, 0.3, 1}, false));
  WriteSprite(folder / "Status/Playing.png", StatusIcon({0.85, 0.3, 0.2, 1}, true));
  WriteSprite(folder / "Status/AFK.png", AwayIcon());
}

}  // namespace Zelvane::MediaTool

// The format rules of the media folder: which files must exist and what each
// picture must keep (power-of-two sides, premultiplied colour, exact control
// colours, black rims). Used by the build's media check and by the tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace Zelvane::MediaTool {

enum class MediaRule {
  File,        // exists and is not empty (sounds, music, models, texts)
  Picture,     // a PNG with power-of-two sides
  Sprite,      // a Picture holding premultiplied colour (colour <= alpha)
  Additive,    // a Sprite that is black at its rim (lights, glows)
  Particle,    // an Additive picture that is radially symmetric
  ControlMap,  // a Picture of exact control colours (see ControlColour)
};

struct MediaEntry {
  MediaRule rule = MediaRule::File;
  int controls = 0;  // ControlMap: the number of controls in its table
  std::string path;  // relative to the media folder, "/" separated
};

// Reads the manifest: one "<rule> <path>" a line ("file", "picture",
// "sprite", "additive", "particle", "controls:<count>"), "#" comments and
// blank lines skipped. A rule ending in "+languages" also names the file's
// variants for de, es, fr, it and nl ("Menu.png" -> "Menu.fr.png"). Throws std::runtime_error naming the bad line.
std::vector<MediaEntry> ReadManifest(std::istream& in);

// The exact colour of control `control` in a control map: the base-3 digits
// of control + 1 (red, green, blue) each written 0, 150 or 250, so that the
// game's r / 100 + 3 (g / 100) + 9 (b / 100) - 1 gives the control back.
// Black is no control.
std::array<std::uint8_t, 3> ControlColour(int control);

// The reasons `entry` breaks its rule in `media` (empty when it keeps it),
// each a sentence naming the file.
std::vector<std::string> CheckEntry(const std::filesystem::path& media, const MediaEntry& entry);

}  // namespace Zelvane::MediaTool

/*
 * Turns a manifest into media entries and checks each entry's file in the media folder.
 * ReadManifest parses each rule line and appends one copy per language when the rule asks for it.
 * CheckEntry then tests that the file exists and is not empty, and stops there for plain files.
 * For pictures it decodes the PNG with this file's own decoder and runs the rule's checks, which
 * build on each other: sprite adds premultiplication, additive adds a black rim, particle adds
 * radial symmetry. Each fault comes back as a sentence prefixed with the file's path.
 */
#include "MediaRules.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// The decoder is private to this file, so that it never meets the game's own.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace Zelvane::MediaTool {

namespace {

struct Decoded {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;
  // Pixels are interleaved and rows run from the top, so pixel (x, y) starts at (y * width + x) *
  // channels.
  const std::uint8_t* At(int x, int y) const { return &pixels[static_cast<std::size_t>((y * width + x) * channels)]; }
};

bool IsPowerOfTwo(int n) {
  // A power of two has exactly one bit set, so clearing its lowest set bit leaves zero (512 & 511
  // == 0). The n > 0 test keeps 0 out.
  return n > 0 && (n & (n - 1)) == 0;
}

// The languages whose variants ("<name>.<code>.<ext>") a picture with words has.
constexpr const char* kLanguages[] = {"de", "es", "fr", "it", "nl"};
constexpr const char* kLanguagesSuffix = "+languages";

// Puts the code before the extension of the last path component: "Menu.png" with "fr" gives
// "Menu.fr.png". A dot that lies only in a folder name ("a.b/Menu") counts as no extension, so the
// code is appended ("a.b/Menu.fr").
std::string LanguageVariant(const std::string& path, const std::string& code) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "." + code;
  return path.substr(0, dot) + "." + code + path.substr(dot);
}

MediaEntry ParseLine(const std::string& line, int number, bool& languages) {
  std::istringstream words(line);
  std::string rule;
  words >> rule;
  const std::string suffix = kLanguagesSuffix;
  // The rule must be longer than the suffix, so a bare "+languages" is read as an unknown rule.
  languages = rule.size() > suffix.size() && rule.compare(rule.size() - suffix.size(), suffix.size(), suffix) == 0;
  if (languages) rule.resize(rule.size() - suffix.size());
  MediaEntry entry;
  // The rest of the line after the rule's whitespace is the path, so paths may contain spaces.
  std::getline(words >> std::ws, entry.path);
  if (entry.path.empty()) throw std::runtime_error("manifest line " + std::to_string(number) + ": no path");
  if (rule == "file") {
    entry.rule = MediaRule::File;
  } else if (rule == "picture") {
    entry.rule = MediaRule::Picture;
  } else if (rule == "sprite") {
    entry.rule = MediaRule::Sprite;
  } else if (rule == "additive") {
    entry.rule = MediaRule::Additive;
  } else if (rule == "particle") {
    entry.rule = MediaRule::Particle;
  } else if (rule.rfind("controls:", 0) == 0) {
    entry.rule = MediaRule::ControlMap;
    // Skips the 9 characters of "controls:". atoi gives 0 for a missing or non-numeric count,
    // which the range test below then rejects.
    entry.controls = std::atoi(rule.c_str() + 9);
    // Count 27 would encode as base-3 digits 0,0,0, which is black, and black means no control, so
    // 26 is the largest usable table.
    if (entry.controls <= 0 || entry.controls > 26)
      throw std::runtime_error("manifest line " + std::to_string(number) + ": control count must be 1 to 26");
  } else {
    throw std::runtime_error("manifest line " + std::to_string(number) + ": unknown rule '" + rule + "'");
  }
  return entry;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes. If the file cannot be opened, the result is empty, and
  // CheckEntry reports it as empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Decode(const std::vector<std::uint8_t>& bytes, Decoded& out) {
  std::uint8_t* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width, &out.height, &out.channels, 0);
  if (pixels == nullptr) return false;
  // Copies the pixels into the vector so that the decoder's buffer can be freed at once.
  out.pixels.assign(pixels, pixels + static_cast<std::size_t>(out.width * out.height * out.channels));
  stbi_image_free(pixels);
  return true;
}

std::string PixelText(int x, int y) {
  std::string text = "(";
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ")";
  return text;
}

// The first pixel whose colour exceeds its alpha, if any.
std::string CheckPremultiplied(const Decoded& picture) {
  // Only RGBA pictures are tested. Pictures with fewer channels pass, because there is no alpha to
  // compare against.
  if (picture.channels != 4) return {};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
        return "colour above alpha at pixel " + PixelText(x, y) + " (not premultiplied)";
    }
  return {};
}

std::string CheckBlackRim(const Decoded& picture) {
  constexpr int kMostOnRim = 4;  // out of 255: invisible when added
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Skips every pixel that is not on the outer one-pixel border.
      if (x != 0 && y != 0 && x != picture.width - 1 && y != picture.height - 1) continue;
      const std::uint8_t* p = picture.At(x, y);
      // Looks at the first up to three channels only, so alpha does not count against the rim.
      for (int c = 0; c < std::min(picture.channels, 3); ++c)
        if (p[c] > kMostOnRim) return "rim not black at pixel " + PixelText(x, y);
    }
  return {};
}

std::string CheckRadialSymmetry(const Decoded& picture) {
  constexpr int kTolerance = 3;
  if (picture.width != picture.height) return "not square, so not radially symmetric";
  const int n = picture.width;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Each pixel must match its mirror across the vertical centre line, the horizontal centre
      // line and the main diagonal, within kTolerance per channel. In a 4×4 picture, pixel (1, 0)
      // is compared with (2, 0), (1, 3) and (0, 1).
      const int mirrors[3][2] = {{n - 1 - x, y}, {x, n - 1 - y}, {y, x}};
      for (const auto& m : mirrors)
        for (int c = 0; c < picture.channels; ++c)
          if (std::abs(picture.At(x, y)[c] - picture.At(m[0], m[1])[c]) > kTolerance)
            return "not radially symmetric at pixel " + PixelText(x, y);
    }
  return {};
}

std::string CheckControlColours(const Decoded& picture, int controls) {
  if (picture.channels < 3) return "a control map needs RGB pixels";
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      // Black pixels carry no control and are always allowed. Alpha is never checked.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      bool known = false;
      // Only the first `controls` colours of the table are accepted, so a colour belonging to a
      // higher control is still a fault.
      for (int control = 0; control < controls && !known; ++control) {
        const auto colour = ControlColour(control);
        known = p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
      }
      if (!known)
        return "colour (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
               ") at pixel " + PixelText(x, y) + " is not in its table of " + std::to_string(controls) + " controls";
    }
  return {};
}

std::vector<std::string> CheckPicture(const std::vector<std::uint8_t>& bytes, const MediaEntry& entry) {
  Decoded picture;
  if (!Decode(bytes, picture)) return {std::string("not a PNG picture: ") + stbi_failure_reason()};
  std::vector<std::string> faults;
  // The size rule applies to every picture rule and is reported on its own, so a wrongly sized
  // sprite can give two faults.
  if (!IsPowerOfTwo(picture.width) || !IsPowerOfTwo(picture.height))
    faults.push_back("size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                     " is not a power of two on each side");
  std::vector<std::string> found;
  const MediaRule rule = entry.rule;
  if (rule == MediaRule::Sprite || rule == MediaRule::Additive || rule == MediaRule::Particle)
    found.push_back(CheckPremultiplied(picture));
  if (rule == MediaRule::Additive || rule == MediaRule::Particle) found.push_back(CheckBlackRim(picture));
  if (rule == MediaRule::Particle) found.push_back(CheckRadialSymmetry(picture));
  if (rule == MediaRule::ControlMap) found.push_back(CheckControlColours(picture, entry.controls));
  // Checks return an empty string when they pass, and those are dropped here.
  for (auto& fault : found)
    if (!fault.empty()) faults.push_back(std::move(fault));
  return faults;
}

}  // namespace

std::vector<MediaEntry> ReadManifest(std::istream& in) {
  std::vector<MediaEntry> entries;
  std::string line;
  // The line counter also counts comment and blank lines, so error messages name the real line of
  // the file.
  for (int number = 1; std::getline(in, line); ++number) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    bool languages = false;
    MediaEntry entry = ParseLine(line.substr(start), number, languages);
    entries.push_back(entry);
    if (!languages) continue;
    // The variants follow their base entry and copy its rule and control count; only the path
    // changes.
    for (const char* code : kLanguages) {
      MediaEntry variant = entry;
      variant.path = LanguageVariant(entry.path, code);
      entries.push_back(variant);
    }
  }
  return entries;
}

std::array<std::uint8_t, 3> ControlColour(int control) {
  const int code = control + 1;
  // Maps a base-3 digit to 0, 150 or 250. For control 4, code 5 has the digits 2, 1, 0, which
  // gives (250, 150, 0).
  auto channel = [](int digit) { return static_cast<std::uint8_t>(digit == 0 ? 0 : 100 * digit + 50); };
  return {channel(code % 3), channel(code / 3 % 3), channel(code / 9 % 3)};
}

std::vector<std::string> CheckEntry(const std::filesystem::path& media, const MediaEntry& entry) {
  const std::filesystem::path file = media / entry.path;
  std::error_code error;
  // The error_code overload keeps an unreadable folder from throwing; it is reported as missing
  // like an absent file.
  if (!std::filesystem::is_regular_file(file, error)) return {"'" + entry.path + "' is missing"};
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  if (bytes.empty()) return {"'" + entry.path + "' is empty"};
  if (entry.rule == MediaRule::File) return {};
  std::vector<std::string> faults = CheckPicture(bytes, entry);
  for (auto& fault : faults) fault = "'" + entry.path + "': " + fault;
  return faults;
}

}  // namespace Zelvane::MediaTool

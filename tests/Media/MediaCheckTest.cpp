// The build's media check on real files in a temporary folder: each kind of
// broken medium is refused with a message naming the file and the fault,
// and good media pass.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MediaRules.h"
#include "MediaWriters.h"
#include "Support/TempFolder.h"

namespace {

using Zelvane::MediaTool::CheckEntry;
using Zelvane::MediaTool::ControlColour;
using Zelvane::MediaTool::EncodePng;
using Zelvane::MediaTool::MediaEntry;
using Zelvane::MediaTool::MediaRule;
using Zelvane::MediaTool::Picture;
using Zelvane::MediaTool::ReadManifest;

// A picture of one colour everywhere.
Picture Plain(int width, int height, std::vector<std::uint8_t> rgba) {
  // The third argument is the channel count, taken from the colour's length. Byte i gets channel i
  // % channels, so every pixel repeats the colour.
  Picture picture(width, height, static_cast<int>(rgba.size()));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = rgba[i % rgba.size()];
  return picture;
}

// An 8×8 black map whose lower-right 4×4 quarter uses ControlColour(4), so the map needs a table
// of at least five controls. Pixel (0,0) gets red odd_red: 0 keeps it black, while 149 makes a
// colour that matches no control.
Picture ControlMap(std::uint8_t odd_red) {
  Picture map = Plain(8, 8, {0, 0, 0});
  const auto end_game = ControlColour(4);
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x)
      for (int c = 0; c < 3; ++c) map.At(x, y)[c] = end_game[static_cast<std::size_t>(c)];
  map.At(0, 0)[0] = odd_red;
  return map;
}

// A light spot: bright in the middle, black at the rim when `black_rim`.
Picture Spot(bool black_rim) {
  // All four channels share one value, so colour never exceeds alpha: 200 inside, and on the rim
  // either 0 or 60.
  Picture spot = Plain(8, 8, {0, 0, 0, 0});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool rim = x == 0 || y == 0 || x == 7 || y == 7;
      const std::uint8_t v = rim ? (black_rim ? 0 : 60) : 200;
      for (int c = 0; c < 4; ++c) spot.At(x, y)[c] = v;
    }
  return spot;
}

struct Case {
  const char* what;
  MediaRule rule;
  int controls;
  Picture picture;
  std::string fault;  // a part of the one expected message; empty when the file passes
};

// Each case is encoded as a PNG under Textures/, named after its description, and checked alone. A
// passing case must give no faults; a failing one must give exactly one message naming both the
// fault and the file. The 8×600 picture fails on 600, not on 8. The sprite with 200 red over alpha
// 100 fails because premultiplied colour cannot exceed alpha.
TEST(MediaCheckTest, RefusesEachBrokenRuleAndPassesGoodMedia) {
  const TestSupport::TempFolder folder("zelvane-media-check");
  const std::vector<Case> cases = {
      {"square sprite", MediaRule::Sprite, 0, Plain(16, 16, {100, 50, 20, 200}), ""},
      {"side of 600", MediaRule::Picture, 0, Plain(8, 600, {1, 2, 3}), "600 is not a power of two"},
      {"straight colour", MediaRule::Sprite, 0, Plain(4, 4, {200, 10, 10, 100}), "not premultiplied"},
      {"exact control map", MediaRule::ControlMap, 5, ControlMap(0), ""},
      {"blended control colour", MediaRule::ControlMap, 5, ControlMap(149), "(149, 0, 0)"},
      {"control beyond the table", MediaRule::ControlMap, 4, ControlMap(0), "table of 4 controls"},
      {"black-rimmed light", MediaRule::Additive, 0, Spot(true), ""},
      {"light lit to its rim", MediaRule::Additive, 0, Spot(false), "rim not black"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("Textures/") + c.what + ".png";
    const auto bytes = EncodePng(c.picture);
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
    // CheckEntry takes the media root and an entry of rule, control count and path relative to
    // that root.
    const auto faults = CheckEntry(folder.Path(), {c.rule, c.controls, name});
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults.front());
      continue;
    }
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
    EXPECT_NE(faults[0].find(name), std::string::npos) << c.what << ": the message names the file";
  }
}

// A File-rule entry fails when the file is absent or has zero bytes. A Picture-rule entry fails
// when its bytes do not decode as PNG.
TEST(MediaCheckTest, RefusesMissingEmptyAndUndecodableFiles) {
  const TestSupport::TempFolder folder("zelvane-media-check");
  folder.Write("Sounds/empty.wav", "");
  folder.Write("Textures/text.png", "not a picture");
  const std::vector<std::pair<MediaEntry, std::string>> cases = {
      {{MediaRule::File, 0, "Sounds/absent.wav"}, "'Sounds/absent.wav' is missing"},
      {{MediaRule::File, 0, "Sounds/empty.wav"}, "'Sounds/empty.wav' is empty"},
      {{MediaRule::Picture, 0, "Textures/text.png"}, "not a PNG picture"},
  };
  for (const auto& [entry, fault] : cases) {
    const auto faults = CheckEntry(folder.Path(), entry);
    ASSERT_EQ(faults.size(), 1u) << entry.path;
    EXPECT_NE(faults[0].find(fault), std::string::npos) << faults[0];
  }
}

// Comment lines and blank lines are skipped. The path is the rest of the line, spaces included.
// "sprite+languages" adds the de, es, fr, it and nl variants, each inserted before ".png" and
// listed after the base file. "controls:5" sets the entry's control count. An unknown rule, a rule
// with no path, or controls:0 makes the read throw.
TEST(MediaCheckTest, ManifestNamesLanguageVariantsAndRejectsUnknownRules) {
  std::istringstream good(
      "# comment\n\nsprite+languages Textures/GUI/Main Menu/Main Menu.png\ncontrols:5 Textures/c.png\n");
  const auto entries = ReadManifest(good);
  std::vector<std::string> paths;
  for (const auto& entry : entries) paths.push_back(entry.path);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "Textures/GUI/Main Menu/Main Menu.png", "Textures/GUI/Main Menu/Main Menu.de.png",
                       "Textures/GUI/Main Menu/Main Menu.es.png", "Textures/GUI/Main Menu/Main Menu.fr.png",
                       "Textures/GUI/Main Menu/Main Menu.it.png", "Textures/GUI/Main Menu/Main Menu.nl.png",
                       "Textures/c.png"}));
  EXPECT_EQ(entries.back().controls, 5);
  for (const char* bad : {"shiny Textures/a.png\n", "sprite\n", "controls:0 Textures/a.png\n"}) {
    std::istringstream in(bad);
    EXPECT_THROW(ReadManifest(in), std::runtime_error) << bad;
  }
}

}  // namespace

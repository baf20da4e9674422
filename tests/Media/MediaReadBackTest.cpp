// Reads the generated media back through the game's own file system and
// image decoder: control maps hold only their exact control colours (where
// the buttons lie is the GUI tests' matter); every picture with alpha holds
// premultiplied colour, as the sprite program expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/Image.h"

namespace {

using Tovrel::Game::Res::DiskFileSystem;
using Tovrel::Game::Res::Image;

constexpr const char* kMedia = "media";  // beside the test, in its working folder

std::unique_ptr<Image> Load(const std::string& name) {
  DiskFileSystem files(kMedia);
  return std::make_unique<Image>(nullptr, files.LoadResource(name));
}

// The game's reading of a control-map pixel: black is -1.
int ControlOf(const std::uint8_t* rgb) {
  return rgb[0] / 100 + 3 * (rgb[1] / 100) + 9 * (rgb[2] / 100) - 1;
}

TEST(ControlMapTest, InGameControlsHoldOnlyExactColours) {
  const auto map = Load("Textures/GUI/InGame HUD/In Game Controls.png");
  ASSERT_GE(map->GetChannels(), 3);
  int off_table = 0;
  for (int i = 0; i < map->GetWidth() * map->GetHeight(); ++i) {
    const std::uint8_t* p = map->GetPixels() + static_cast<std::size_t>(i) * map->GetChannels();
    const bool exact = (p[0] == 0 || p[0] == 150 || p[0] == 250) && (p[1] == 0 || p[1] == 150 || p[1] == 250) &&
                       (p[2] == 0 || p[2] == 150 || p[2] == 250);
    const int control = ControlOf(p);
    if (!exact || control < -1 || control > 4) ++off_table;
  }
  EXPECT_EQ(off_table, 0) << "pixels blended or outside the table of five controls";
}

std::vector<std::string> PicturesWithAlpha() {
  std::vector<std::string> names;
  const std::filesystem::path root = std::filesystem::path(kMedia);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Textures"))
    if (entry.is_regular_file() && entry.path().extension() == ".png")
      names.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  return names;
}

TEST(PremultipliedTest, EveryPictureKeepsColourWithinAlpha) {
  const auto names = PicturesWithAlpha();
  ASSERT_FALSE(names.empty()) << "no pictures in " << kMedia;
  for (const std::string& name : names) {
    const auto picture = Load(name);
    if (picture->GetChannels() != 4) continue;
    const std::uint8_t* p = picture->GetPixels();
    int above = 0;
    for (int i = 0; i < picture->GetWidth() * picture->GetHeight(); ++i, p += 4)
      above += p[0] > p[3] || p[1] > p[3] || p[2] > p[3];
    EXPECT_EQ(above, 0) << name << ": pixels whose colour exceeds their alpha";
  }
}

TEST(PremultipliedTest, TheGridBoardIsSeeThroughInItsHolesAndSolidBetween) {
  const auto board = Load("Textures/InGame/Grid/2D/Grid.png");
  ASSERT_EQ(board->GetChannels(), 4);
  // The bottom-left hole's centre, (-0.56, -0.54) on a quad from -0.7 to 0.7.
  auto alpha_at = [&](double x, double y) {
    const int px = static_cast<int>((x + 0.7) / 1.4 * board->GetWidth());
    const int py = static_cast<int>((0.7 - y) / 1.4 * board->GetHeight());
    return board->GetPixels()[(static_cast<std::size_t>(py) * board->GetWidth() + px) * 4 + 3];
  };
  EXPECT_EQ(alpha_at(-0.56, -0.54), 0);
  EXPECT_EQ(alpha_at(-0.56 + 0.0933, -0.54 + 0.108), 255) << "between four holes";
}

}  // namespace

/*
 * Builds the options screen's video mode list and converts between the four grid flags and the
 * nine grid mode indexes shown to the player.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/OptionsModel.h"

#include <fmt/format.h>

namespace Tovrel::Zelvane::Client::ScreenModel {

std::vector<VideoMode> MakeVideoModes(int width, int height, int bits) {
  constexpr int kSizes[8][2] = {{320, 240},  {640, 480},   {800, 600},   {1024, 768},
                                {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1200}};
  std::vector<VideoMode> modes;
  // This gives sixteen entries, each size at 16 bits and then at 32.
  for (const auto& size : kSizes)
    for (int depth : {16, 32})
      modes.push_back({size[0], size[1], depth, fmt::format("{}x{} {} bits", size[0], size[1], depth)});
  if (FindVideoMode(modes, width, height, bits) < 0)
    modes.insert(modes.begin(), {width, height, bits, fmt::format("{}x{} {} bits", width, height, bits)});
  return modes;
}

int FindVideoMode(const std::vector<VideoMode>& modes, int width, int height, int bits) {
  for (std::size_t i = 0; i < modes.size(); ++i)
    if (modes[i].width == width && modes[i].height == height && modes[i].bits == bits) return static_cast<int>(i);
  return -1;
}

int GridModeFromSettings(const GridSettings& s) {
  if (!s.render3d) return 0;
  // For example, 3D with reflections only gives 5 + 1 = 6, and steady with both effects gives 1 +
  // 1 + 2 = 4.
  return (s.steady ? 1 : 5) + (s.reflect ? 1 : 0) + (s.particles ? 2 : 0);
}

GridSettings SettingsFromGridMode(int mode, GridSettings previous) {
  GridSettings s = previous;
  s.render3d = mode != 0;
  // Mode 0 also sets steady, since 0 < 5.
  s.steady = mode < 5;
  if (s.render3d) {
    // Mode 7, for example, gives 3D with particles and no reflections.
    s.reflect = mode == 2 || mode == 4 || mode == 6 || mode == 8;
    s.particles = mode == 3 || mode == 4 || mode == 7 || mode == 8;
  }
  return s;
}

const char* GridModeName(int mode) {
  constexpr const char* kNames[9] = {"Fast 2D",      "2D", "2D + Reflexions", "2D + Particles",
                                     "2D + R. + P.", "3D", "3D + Reflexions", "3D + Particles",
                                     "3D + R. + P."};
  return mode >= 0 && mode <= 8 ? kNames[mode] : "???";
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel

// The options screen's choices, apart from drawing: the video modes (with
// the current window size as an extra first entry when it is not one of
// them, so that OK leaves it alone) and the nine grid rendering modes.
#pragma once

#include <string>
#include <vector>

namespace Tovrel::Zelvane::Client::ScreenModel {

struct VideoMode {
  int width, height, bits;
  std::string text;  // "800x600 32 bits"
};

// The sixteen modes of the table, plus (first) the current one when it is
// not among them.
std::vector<VideoMode> MakeVideoModes(int width, int height, int bits);
// The index of the current mode in `modes`.
int FindVideoMode(const std::vector<VideoMode>& modes, int width, int height, int bits);

struct GridSettings {
  bool render3d, steady, reflect, particles;
};
// 0 "Fast 2D", 1..4 steady (2D), 5..8 moving (3D); +1 reflections, +2 particles.
int GridModeFromSettings(const GridSettings& settings);
// Mode 0 leaves reflect and particles as they were.
GridSettings SettingsFromGridMode(int mode, GridSettings previous);
// The key of the mode's text ("Fast 2D", "2D + Reflexions", ...), "???" outside 0..8.
const char* GridModeName(int mode);

}  // namespace Tovrel::Zelvane::Client::ScreenModel

// Textures of the 3D grid: the grid's plastic, the light studio it reflects
// and the counters' sphere map, which the counter colour tints (so it stays
// light and neutral).
#include <algorithm>
#include <cmath>

#include "Generators.h"
#include "MediaWriters.h"
#include "Painter.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kSize = 256;

struct Direction {
  double x, y, z;
};

// The eye-space reflection direction that the game's sphere mapping reads at
// pixel (px, py) (rows from the top, which the texture's t = 0 is).
bool SphereDirection(double px, double py, Direction& out) {
  const double nx = 2 * px / kSize - 1, ny = 2 * py / kSize - 1;
  const double rr = nx * nx + ny * ny;
  if (rr > 1) return false;
  const double nz = std::sqrt(1 - rr);
  out = {2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1};
  return true;
}

// The game's light comes from the upper left and in front.
constexpr Direction kLight{-0.64, 0.64, 0.43};

double Towards(const Direction& d, const Direction& target) {
  return std::max(0.0, d.x * target.x + d.y * target.y + d.z * target.z);
}

// A grey picture from a brightness of the reflected direction.
Picture SphereMap(double (*brightness)(const Direction&), double outside) {
  return Paint(kSize, kSize, [brightness, outside](double x, double y) {
    Direction d{};
    const double v = SphereDirection(x, y, d) ? brightness(d) : outside;
    return Rgba{v, v, v * 1.02, 1};
  });
}

// A light studio: a bright sky above, a soft key light at the upper left, a
// darker floor.
double Studio(const Direction& d) {
  const double sky = 0.32 + 0.28 * std::clamp(d.y, -1.0, 1.0);
  const double key = 0.65 * std::pow(Towards(d, kLight), 24.0);
  const double fill = 0.18 * std::pow(Towards(d, {0.7, 0.35, 0.6}), 6.0);
  return std::clamp(sky + key + fill, 0.0, 1.0);
}

// The counters' glossy plastic: mostly its own colour, with a sharp highlight
// from the key light and a darker rim that rounds it.
double Gloss(const Direction& d) {
  const double body = 0.95 + 0.05 * d.y;
  const double highlight = 0.6 * std::pow(Towards(d, kLight), 30.0) + 0.15 * std::pow(Towards(d, kLight), 5.0);
  const double rim = 0.45 * std::pow(std::max(0.0, -d.z), 1.5);
  return std::clamp(body + highlight - rim, 0.0, 1.0);
}

// Cheap deterministic value noise in [0, 1).
double Hash(int x, int y) {
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// Deep blue moulded plastic with a faint grain, lighter towards the top.
Picture GridPlastic() {
  return Paint(kSize, kSize, [](double x, double y) {
    const double grain = (Hash(static_cast<int>(x), static_cast<int>(y)) - 0.5) * 0.03;
    const double streak = 0.015 * std::sin(y * 0.21 + std::sin(x * 0.05) * 2.0);
    const double light = 1.0 + 0.12 * (1.0 - y / kSize) + grain + streak;
    return Rgba{0.09 * light, 0.24 * light, 0.62 * light, 1};
  });
}

}  // namespace

void MakeGridTextures(const MediaContext& context) {
  const std::filesystem::path folder = context.media / "Textures/InGame/Grid/3D";
  WriteFile(folder / "Grid.png", EncodePng(GridPlastic()));
  WriteFile(folder / "Reflect.png", EncodePng(SphereMap(Studio, 0.3)));
  WriteFile(folder / "Counter.png", EncodePng(SphereMap(Gloss, 0.5)));
}

}  // namespace Zelvane::MediaTool

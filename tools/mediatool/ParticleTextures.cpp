// Textures of the 3D grid's particle effects: white with premultiplied
// alpha, drawn additively.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kSize = 64;

// `alpha(x, y)` with x and y from -1 to 1 across the picture.
Picture Paint(const std::function<double(double, double)>& alpha) {
  Picture picture(kSize, kSize, 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize * 2.0 - 1.0;
      const double v = (y + 0.5) / kSize * 2.0 - 1.0;
      const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha(u, v), 0.0, 1.0) * 255.0));
      std::uint8_t* pixel = picture.At(x, y);
      pixel[0] = pixel[1] = pixel[2] = pixel[3] = a;
    }
  }
  return picture;
}

// Fades to nothing at the rim so that no square edge shows.
double Rim(double r) {
  return std::clamp((1.0 - r) / 0.15, 0.0, 1.0);
}

}  // namespace

void MakeParticleTextures(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  const std::filesystem::path folder = media / "Textures/InGame/Particles";
  WriteFile(folder / "Basic Blur.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              return std::exp(-r * r * 5.0) * Rim(r);
            })));
  WriteFile(folder / "Flare.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              const double core = std::exp(-r * r * 30.0);
              const double rays = std::exp(-std::abs(u) * 40.0) + std::exp(-std::abs(v) * 40.0);
              return (core + 0.6 * rays * (1.0 - r) + 0.25 * std::exp(-r * r * 4.0)) * Rim(r);
            })));
  WriteFile(folder / "Blurred Sharp Star.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              const double angle = std::atan2(v, u);
              const double spikes = std::pow(std::abs(std::cos(angle * 2.0)), 8.0);
              const double star = std::exp(-r * 6.0 / (0.25 + spikes));
              return (star + 0.3 * std::exp(-r * r * 12.0)) * Rim(r);
            })));
}

}  // namespace Zelvane::MediaTool

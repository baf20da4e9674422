// Textures of the 3D grid's particle effects: white light with premultiplied
// alpha, drawn additively, black and transparent at the rim.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kSize = 64;

// A picture of brightness `light(x, y)`, x and y from -1 to 1 across it.
// The particle program divides colour by alpha before adding it, so the
// colour holds the brightness times the alpha: alpha = sqrt(brightness)
// keeps the quotient precise in 8 bits and goes to nothing with it at the rim.
Picture Paint(const std::function<double(double, double)>& light) {
  Picture picture(kSize, kSize, 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize * 2.0 - 1.0;
      const double v = (y + 0.5) / kSize * 2.0 - 1.0;
      const double brightness = std::clamp(light(u, v), 0.0, 1.0);
      const double alpha = std::sqrt(brightness);
      const auto a = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
      const auto c = static_cast<std::uint8_t>(std::lround(brightness * alpha * 255.0));
      std::uint8_t* pixel = picture.At(x, y);
      pixel[0] = pixel[1] = pixel[2] = c;
      pixel[3] = a;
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
  // Every texture depends on the distance from the centre only, so that a
  // sprite looks the same however it is turned.
  WriteFile(folder / "Basic Blur.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              return std::exp(-r * r * 5.0) * Rim(r);
            })));
  // A hot core, a soft halo and a faint ring.
  WriteFile(folder / "Flare.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              const double core = std::exp(-r * r * 40.0);
              const double halo = 0.35 * std::exp(-r * r * 6.0);
              const double ring = 0.12 * std::exp(-std::pow((r - 0.62) / 0.07, 2.0));
              return (core + halo + ring) * Rim(r);
            })));
  // The shapes that tell the two colours of counters apart without colour:
  // a ring for white, a cross for black, with soft edges.
  WriteFile(folder / "Ring.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              return std::clamp(1.0 - std::abs(r - 0.62) / 0.16, 0.0, 1.0) * Rim(r);
            })));
  WriteFile(folder / "Cross.png", EncodePng(Paint([](double u, double v) {
              const double bar = std::min(std::abs(u - v), std::abs(u + v)) / std::numbers::sqrt2;
              return std::clamp(1.0 - bar / 0.14, 0.0, 1.0) * Rim(std::hypot(u, v));
            })));
  // A sharp point with a long blurred fall-off.
  WriteFile(folder / "Blurred Sharp Star.png", EncodePng(Paint([](double u, double v) {
              const double r = std::hypot(u, v);
              return (std::exp(-r * 14.0) + 0.3 * std::exp(-r * r * 9.0)) * Rim(r);
            })));
}

}  // namespace Zelvane::MediaTool

// A tiny painter for the interface's pictures: layers of soft-edged shapes
// composited "over" one another in straight (not premultiplied) RGBA.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "MediaWriters.h"

namespace Zelvane::MediaTool {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // 0 to 1
};

// Signed distance from (x, y) to a rectangle with rounded corners
// (negative inside); all in pixels.
inline double RoundedBoxDistance(double x, double y, double left, double top, double right, double bottom,
                                 double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - radius;
}

// Coverage of a shape at signed distance `d`, anti-aliased over one pixel.
inline double Coverage(double d) {
  return std::clamp(0.5 - d, 0.0, 1.0);
}

// `top` drawn over `bottom` with `top`'s alpha scaled by `coverage`.
inline Rgba Over(const Rgba& bottom, Rgba top, double coverage = 1.0) {
  top.a *= coverage;
  const double a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {};
  auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

inline Rgba Lerp(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A picture whose pixel (x, y) (pixel centres, rows from the top) is `paint(x, y)`.
inline Picture Paint(int width, int height, const std::function<Rgba(double, double)>& paint) {
  Picture picture(width, height, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba c = paint(x + 0.5, y + 0.5);
      const double channels[4] = {c.r, c.g, c.b, c.a};
      for (int i = 0; i < 4; ++i)
        picture.At(x, y)[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255.0));
    }
  return picture;
}

// Turns straight colour into premultiplied colour (colour × alpha), as the
// sprite program expects. Pictures without alpha are left as they are.
inline void Premultiply(Picture& picture) {
  if (picture.channels != 4) return;
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    const int alpha = picture.pixels[i + 3];
    for (std::size_t c = 0; c < 3; ++c)
      picture.pixels[i + c] = static_cast<std::uint8_t>((picture.pixels[i + c] * alpha + 127) / 255);
  }
}

// Writes a picture drawn by the sprite program: premultiplied, as PNG.
inline void WriteSprite(const std::filesystem::path& path, Picture picture) {
  Premultiply(picture);
  WriteFile(path, EncodePng(picture));
}

// A repeatable pseudo-random value in [0, 1) for the integer point (x, y):
// grain and speckle without any generator state.
inline double Hash(int x, int y, int seed = 0) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777216.0;
}

// Brushed steel: the body colour with a fine horizontal grain. The grain
// runs along whole rows, which also keeps the pictures small.
inline Rgba Steel(double /*x*/, double y, double shade) {
  const double grain = 0.025 * (Hash(0, static_cast<int>(y)) - 0.5);
  const double v = shade + grain;
  return {v * 0.92, v * 0.97, v * 1.08, 1};
}

// A raised bevel: light on the upper-left edge, dark on the lower-right, of
// a shape at signed distance `d` whose gradient is (gx, gy); `width` pixels.
inline Rgba Bevel(Rgba colour, double d, double gx, double gy, double width, double strength = 0.5) {
  if (d > 0 || d < -width) return colour;
  const double facing = -(gx + gy) * 0.7071;  // +1 facing the upper-left light
  const double t = 1.0 - (-d / width);
  if (facing > 0) return Over(colour, {1, 1, 1, 1}, strength * facing * t);
  return Over(colour, {0, 0, 0, 1}, strength * -facing * t);
}

// The bevel of a rectangle's outer edge (left, top, right, bottom in
// pixels): each side takes the light by the way it faces.
inline Rgba EdgeBevel(Rgba colour, double x, double y, double left, double top, double right, double bottom,
                      double width, double strength = 0.4) {
  const double to_left = x - left, to_top = y - top, to_right = right - x, to_bottom = bottom - y;
  const double nearest = std::min(std::min(to_left, to_top), std::min(to_right, to_bottom));
  if (nearest > width) return colour;
  const double gx = nearest == to_left ? -1.0 : nearest == to_right ? 1.0 : 0.0;
  const double gy = gx != 0 ? 0.0 : nearest == to_top ? -1.0 : 1.0;
  return Bevel(colour, -nearest, gx * 1.4142, gy * 1.4142, width, strength);
}

}  // namespace Zelvane::MediaTool

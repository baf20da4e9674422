// A tiny painter for the interface's pictures: layers of soft-edged shapes
// composited "over" one another in straight (not premultiplied) RGBA.
#pragma once

#include <algorithm>
#include <cmath>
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

}  // namespace Zelvane::MediaTool

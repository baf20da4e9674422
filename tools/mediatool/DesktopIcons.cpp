// The desktop's icons of the game: the window icon's motif (a red counter in
// a blue rounded grid cell) drawn smoothly at the sizes of the freedesktop
// icon theme, and as an SVG for any other size.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {
namespace {

struct Colour {
  float r, g, b, a;
};

constexpr Colour kCell{30, 60, 170, 255}, kRim{0, 0, 0, 255}, kCounter{200, 20, 20, 255}, kShine{240, 90, 80, 255};

// Coverage in [0, 1] of a shape whose signed distance (negative inside, in
// pixels) is `distance`: one pixel of soft edge.
float Coverage(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float RoundedSquareDistance(float x, float y, float half, float radius) {
  const float qx = std::abs(x) - (half - radius), qy = std::abs(y) - (half - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Colour Over(Colour below, Colour above, float coverage) {
  const float a = above.a / 255.0f * coverage;
  const float out_a = a + below.a / 255.0f * (1 - a);
  if (out_a <= 0) return {0, 0, 0, 0};
  const auto mix = [&](float top, float bottom) { return (top * a + bottom * below.a / 255.0f * (1 - a)) / out_a; };
  return {mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b), out_a * 255.0f};
}

// The motif in units of the icon's size (1 = the whole side).
Picture DrawIcon(int size) {
  Picture picture(size, size, 4);
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - s / 2, py = y + 0.5f - s / 2;
      const float r = std::hypot(px, py);
      Colour c{0, 0, 0, 0};
      c = Over(c, kCell, Coverage(RoundedSquareDistance(px, py, s / 2, s / 8)));
      c = Over(c, kRim, Coverage(r - s * 0.40f));
      c = Over(c, kCounter, Coverage(r - s * 0.36f));
      c = Over(c, kShine, Coverage(std::hypot(px + s * 0.11f, py + s * 0.11f) - s * 0.12f));
      std::uint8_t* pixel = picture.At(x, y);
      for (const float value : {c.r, c.g, c.b, c.a}) *pixel++ = static_cast<std::uint8_t>(std::lround(value));
    }
  return picture;
}

constexpr const char* kSvg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect width="256" height="256" rx="32" ry="32" fill="#1e3caa"/>
  <circle cx="128" cy="128" r="102.4" fill="#000000"/>
  <circle cx="128" cy="128" r="92.16" fill="#c81414"/>
  <circle cx="99.84" cy="99.84" r="30.72" fill="#f05a50"/>
</svg>
)";

}  // namespace

void MakeDesktopIcons(const MediaContext& context) {
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    WriteFile(context.media / "hicolor" / folder / "apps" / "zelvane.png", EncodePng(DrawIcon(size)));
  }
  WriteFile(context.media / "hicolor" / "scalable" / "apps" / "zelvane.svg", std::string(kSvg));
}

}  // namespace Zelvane::MediaTool

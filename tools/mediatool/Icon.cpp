// The window icon: a red counter in a blue grid cell, as an 8-bit palette
// bitmap. The game makes palette index 2 transparent, so the corners use it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {
namespace {

constexpr int kSize = 32;
constexpr std::uint8_t kTransparent = 2;  // the colour key the game sets

// Palette entries as (red, green, blue).
constexpr std::array<std::array<std::uint8_t, 3>, 6> kPalette = {{
    {0, 0, 0},      // 0: outline
    {30, 60, 170},  // 1: grid
    {255, 0, 255},  // 2: transparent
    {200, 20, 20},  // 3: counter
    {240, 90, 80},  // 4: counter highlight
    {120, 10, 10},  // 5: counter shadow
}};

std::uint8_t IconPixel(int x, int y) {
  const float cx = x + 0.5f - kSize / 2.0f;
  const float cy = y + 0.5f - kSize / 2.0f;
  const float r = std::sqrt(cx * cx + cy * cy);
  const float corner = 4.0f;
  const bool outside_cell =
      (std::min(x, kSize - 1 - x) < corner && std::min(y, kSize - 1 - y) < corner &&
       std::hypot(std::min(x, kSize - 1 - x) - corner, std::min(y, kSize - 1 - y) - corner) > corner);
  if (outside_cell) return kTransparent;
  if (r > 12.5f) return 1;
  if (r > 11.5f) return 0;
  if (std::hypot(cx + 3.5f, cy + 3.5f) < 4.0f) return 4;  // light from the upper left
  if (r > 8.5f && cx + cy > 4.0f) return 5;
  return 3;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

void MakeIcon(const MediaContext& context) {
  const std::filesystem::path file = std::filesystem::absolute(context.media).parent_path() / "icon.bmp";
  constexpr unsigned kPaletteBytes = 256 * 4;
  constexpr unsigned kPixelOffset = 14 + 40 + kPaletteBytes;
  constexpr unsigned kPixelBytes = kSize * kSize;  // rows of 32 bytes need no padding
  std::vector<std::uint8_t> bmp;
  bmp.reserve(kPixelOffset + kPixelBytes);
  // File header.
  bmp.push_back('B');
  bmp.push_back('M');
  Put32(bmp, kPixelOffset + kPixelBytes);
  Put32(bmp, 0);
  Put32(bmp, kPixelOffset);
  // Info header: 8 bits a pixel, uncompressed, full palette.
  Put32(bmp, 40);
  Put32(bmp, kSize);
  Put32(bmp, kSize);
  Put16(bmp, 1);
  Put16(bmp, 8);
  Put32(bmp, 0);
  Put32(bmp, kPixelBytes);
  Put32(bmp, 2835);
  Put32(bmp, 2835);
  Put32(bmp, 256);
  Put32(bmp, 0);
  for (unsigned i = 0; i < 256; ++i) {
    const auto& rgb = i < kPalette.size() ? kPalette[i] : kPalette[0];
    bmp.insert(bmp.end(), {rgb[2], rgb[1], rgb[0], 0});
  }
  for (int y = kSize - 1; y >= 0; --y)  // bottom row first
    for (int x = 0; x < kSize; ++x) bmp.push_back(IconPixel(x, y));
  WriteFile(file, bmp);
}

}  // namespace Zelvane::MediaTool

// The glyph atlas of the sprite shader's text: 256 by 256 pixels, 16 by 16
// cells of 16 pixels indexed by the Latin-1 byte (cell c at column c % 16,
// row c / 16 from the top). Text draws a cell every 32/3 pixels, so each glyph
// is centred in the first 32/3 pixels of its cell and squeezed when wider.
// Pixels are white with premultiplied alpha.
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kCell = 16;
constexpr float kAdvance = 32.0f / 3.0f;
constexpr float kPixelHeight = 15.0f;  // ascent to descent
constexpr int kUnknownGlyph = 2;

void Plot(Picture& atlas, int x, int y, std::uint8_t coverage) {
  std::uint8_t* pixel = atlas.At(x, y);
  const std::uint8_t value = std::max(pixel[3], coverage);
  pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
}

bool IsDrawn(int code) {
  return code == kUnknownGlyph || (code > 32 && code < 127) || code > 160;
}

// A hollow box, shown for characters the atlas does not have.
void DrawUnknownGlyph(Picture& atlas, int cell_x, int cell_y) {
  for (int y = 3; y <= 12; ++y) {
    for (int x = 2; x <= 8; ++x) {
      if (y == 3 || y == 12 || x == 2 || x == 8) Plot(atlas, cell_x + x, cell_y + y, 255);
    }
  }
}

void DrawGlyph(Picture& atlas, const stbtt_fontinfo& font, float scale, int baseline, int code) {
  const int cell_x = (code % 16) * kCell;
  const int cell_y = (code / 16) * kCell;
  const int glyph = stbtt_FindGlyphIndex(&font, code);
  if (glyph == 0 || code == kUnknownGlyph) {
    DrawUnknownGlyph(atlas, cell_x, cell_y);
    return;
  }
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
  const float scale_x = std::min(scale, (kAdvance - 0.5f) / static_cast<float>(std::max(advance, 1)));
  const float pen = (kAdvance - static_cast<float>(advance) * scale_x) / 2.0f;
  const float shift = pen - std::floor(pen);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale_x, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
  const int width = x1 - x0;
  const int height = y1 - y0;
  if (width <= 0 || height <= 0) return;
  std::vector<unsigned char> bitmap(static_cast<std::size_t>(width * height));
  stbtt_MakeGlyphBitmapSubpixel(&font, bitmap.data(), width, height, width, scale_x, scale, shift, 0.0f, glyph);
  const int left = static_cast<int>(std::floor(pen)) + x0;
  const int top = baseline + y0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int px = left + x;
      const int py = top + y;
      if (px < 0 || px >= kCell || py < 0 || py >= kCell) continue;
      Plot(atlas, cell_x + px, cell_y + py, bitmap[static_cast<std::size_t>(y * width + x)]);
    }
  }
}

}  // namespace

void MakeFontAtlas(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  const std::filesystem::path& font_file = context.font;
  std::ifstream file(font_file, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the font " + font_file.string());
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  stbtt_fontinfo font;
  if (stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0)
    throw std::runtime_error("not a TrueType font: " + font_file.string());
  const float scale = stbtt_ScaleForPixelHeight(&font, kPixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const int baseline = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));

  Picture atlas(256, 256, 4);
  for (int code = 0; code < 256; ++code) {
    if (IsDrawn(code)) DrawGlyph(atlas, font, scale, baseline, code);
  }
  WriteFile(media / "Textures/GUI/Font.png", EncodePng(atlas));
}

}  // namespace Zelvane::MediaTool

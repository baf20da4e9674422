/*
 * Text is drawn into a Picture with stb_truetype. The constructor reads the whole font file and
 * keeps its bytes for the painter's lifetime, because the font info refers into them. Text is
 * decoded to code points, and each glyph is rasterised with a sub-pixel horizontal shift and
 * blended over the existing pixels with Over. Width sums the same advances as Draw, which lets
 * DrawCentred place a string around a centre. x_scale_ stretches glyphs horizontally only.
 */
#include "TextPainter.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Zelvane::MediaTool {

namespace {

// The code points of UTF-8 text; a broken sequence gives U+FFFD.
std::vector<int> CodePoints(const std::string& text) {
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or 0xF8 and above gives 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // An invalid or truncated sequence yields U+FFFD and resumes at the next byte.
    if (length == 0 || i + length > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For example, "é" (C3 A9) gives 0x03<<6 | 0x29 =
    // 0xE9.
    int code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

struct TextPainter::Font {
  stbtt_fontinfo info;
};

TextPainter::TextPainter(const std::filesystem::path& font_file, double x_scale) : x_scale_(x_scale), font_(new Font) {
  std::ifstream in(font_file, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The font at index 0 of the file is used.
  if (data_.empty() || stbtt_InitFont(&font_->info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) == 0) {
    // The font is deleted here because a constructor that throws does not run the destructor.
    delete font_;
    throw std::runtime_error("cannot read the font " + font_file.string());
  }
}

TextPainter::~TextPainter() {
  delete font_;
}

double TextPainter::Width(const std::string& text, double pixel_height, double spacing) const {
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixel_height));
  double width = 0;
  const std::vector<int> codes = CodePoints(text);
  for (int c : codes) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &bearing);
    width += advance * scale * x_scale_ + spacing;
  }
  // Spacing is added after every glyph, so one is taken off to leave no trailing gap. An empty
  // string measures 0.
  return codes.empty() ? 0 : width - spacing;
}

void TextPainter::Draw(Picture& picture, const std::string& text, double x, double baseline_y, double pixel_height,
                       const Rgba& colour, double spacing) const {
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixel_height));
  double pen = x;
  for (int c : CodePoints(text)) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The pen's fractional part is passed as a sub-pixel shift, and its integer part positions the
    // bitmap below.
    const float shift = static_cast<float>(pen - std::floor(pen));
    const float scale_x = scale * static_cast<float>(x_scale_);
    stbtt_GetCodepointBitmapBoxSubpixel(&font_->info, c, scale_x, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<unsigned char> bitmap(static_cast<std::size_t>(w * h));
      stbtt_MakeCodepointBitmapSubpixel(&font_->info, bitmap.data(), w, h, w, scale_x, scale, shift, 0, c);
      for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
          const int px = static_cast<int>(std::floor(pen)) + x0 + bx;
          // The baseline is rounded, and y0 is negative for the part of a glyph above it.
          const int py = static_cast<int>(std::lround(baseline_y)) + y0 + by;
          // Pixels outside the picture are skipped, so text may run off any edge.
          if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
          std::uint8_t* pixel = picture.At(px, py);
          const double coverage = bitmap[static_cast<std::size_t>(by * w + bx)] / 255.0;
          const int n = picture.channels;
          // Pictures with fewer than three channels read green and blue from their last channel,
          // and those without an alpha channel count as opaque.
          Rgba below{pixel[0] / 255.0, pixel[std::min(1, n - 1)] / 255.0, pixel[std::min(2, n - 1)] / 255.0,
                     n == 4 ? pixel[3] / 255.0 : 1.0};
          const Rgba out = Over(below, colour, coverage);
          const double channels[4] = {out.r, out.g, out.b, out.a};
          // Only the picture's own channel count is written back.
          for (int i = 0; i < n; ++i)
            pixel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255.0));
        }
    }
    // The advance is in font units, scaled to pixels and stretched by x_scale_, exactly as Width
    // measures it.
    pen += advance * scale * x_scale_ + spacing;
  }
}

void TextPainter::DrawCentred(Picture& picture, const std::string& text, double centre_x, double baseline_y,
                              double pixel_height, const Rgba& colour, double spacing) const {
  Draw(picture, text, centre_x - Width(text, pixel_height, spacing) / 2, baseline_y, pixel_height, colour, spacing);
}

}  // namespace Zelvane::MediaTool

// Lettering for the pictures: text drawn from a TrueType font onto a
// picture, composited over what is there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "MediaWriters.h"
#include "Painter.h"

namespace Zelvane::MediaTool {

class TextPainter {
 public:
  // Throws std::runtime_error when the font cannot be read.
  explicit TextPainter(const std::filesystem::path& font_file);
  ~TextPainter();
  // Pixels wide of `text` (ASCII) at `pixel_height`.
  double Width(const std::string& text, double pixel_height) const;
  // Draws `text` with its baseline at `baseline_y` starting at `x`.
  void Draw(Picture& picture, const std::string& text, double x, double baseline_y, double pixel_height,
            const Rgba& colour) const;
  // Centred on `centre_x`.
  void DrawCentred(Picture& picture, const std::string& text, double centre_x, double baseline_y, double pixel_height,
                   const Rgba& colour) const;

 private:
  std::vector<unsigned char> data_;
  struct Font;
  Font* font_;
};

}  // namespace Zelvane::MediaTool

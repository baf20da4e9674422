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

// The bold face of the lettering, beside the regular one (fonts-dejavu-core).
inline std::filesystem::path BoldFontBeside(const std::filesystem::path& regular) {
  return regular.parent_path() / "DejaVuSans-Bold.ttf";
}

class TextPainter {
 public:
  // Throws std::runtime_error when the font cannot be read. `x_scale`
  // narrows (below 1) or widens the letters, for pictures stretched unevenly
  // on screen.
  explicit TextPainter(const std::filesystem::path& font_file, double x_scale = 1.0);
  ~TextPainter();
  // Pixels wide of `text` (UTF-8) at `pixel_height`, with `spacing` extra
  // pixels after each letter but the last.
  double Width(const std::string& text, double pixel_height, double spacing = 0) const;
  // Draws `text` with its baseline at `baseline_y` starting at `x`.
  void Draw(Picture& picture, const std::string& text, double x, double baseline_y, double pixel_height,
            const Rgba& colour, double spacing = 0) const;
  // Centred on `centre_x`.
  void DrawCentred(Picture& picture, const std::string& text, double centre_x, double baseline_y, double pixel_height,
                   const Rgba& colour, double spacing = 0) const;

 private:
  std::vector<unsigned char> data_;
  double x_scale_;
  struct Font;
  Font* font_;
};

}  // namespace Zelvane::MediaTool

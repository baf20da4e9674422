/*
 * Implements the resource tests' picture helpers: writing a picture as an encoded PNG inside the
 * temporary folder, and building a deterministic pattern picture.
 */
#include "TestSupport.h"

#include <cstdint>

namespace Zelvane::Testing {

void TempFolder::WritePng(const std::string& name, const MediaTool::Picture& picture) const {
  MediaTool::WriteFile(Path() / name, MediaTool::EncodePng(picture));
}

MediaTool::Picture Pattern(int width, int height, int channels) {
  MediaTool::Picture picture(width, height, channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = picture.At(x, y);
      // Each byte mixes x, y and channel with different weights and keeps the low 8 bits, so
      // neighbours differ; for example x=1, y=0, c=0 gives 7+5 = 12.
      for (int c = 0; c < channels; ++c) pixel[c] = static_cast<std::uint8_t>((x * 7 + y * 13 + c * 61 + 5) & 0xFF);
    }
  }
  return picture;
}

}  // namespace Zelvane::Testing

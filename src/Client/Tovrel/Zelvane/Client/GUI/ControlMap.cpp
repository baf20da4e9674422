/*
 * Maps a point of the scene to a pixel of a control map, and that pixel's colour to a control
 * index. The scene point is scaled onto the map, and the colour's channels are read as base-3
 * digits.
 */
#include "Tovrel/Zelvane/Client/GUI/ControlMap.h"

#include <algorithm>
#include <cstddef>

#include "Tovrel/Game/Res/Image.h"

namespace Tovrel::Zelvane::Client::GUI {

int ControlOfColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Each channel gives one base-3 digit. For example (150, 50, 250) gives 1 + 0 + 18 - 1 = 18,
  // black gives -1, and white gives at most 2 + 6 + 18 - 1 = 25.
  return red / 100 + 3 * (green / 100) + 9 * (blue / 100) - 1;
}

std::optional<glm::ivec2> ControlMapPixel(int x, int y, glm::ivec2 scene, glm::ivec2 image) {
  if (scene.x <= 0 || scene.y <= 0 || image.x <= 0 || image.y <= 0) return std::nullopt;
  if (x < 0 || y < 0 || x >= scene.x || y >= scene.y) return std::nullopt;
  auto scale = [](int value, int from, int to) {
    // The product is taken in long long so that large sizes cannot overflow int. A scene 800 wide
    // on a map 400 wide maps x 799 to 799 × 400 / 800 = 399.
    const long long scaled = static_cast<long long>(value) * to / from;  // floor for non-negative values
    return static_cast<int>(std::min<long long>(scaled, to - 1));
  };
  return glm::ivec2(scale(x, scene.x, image.x), scale(y, scene.y, image.y));
}

int ControlAt(const Tovrel::Game::Res::Image& image, int x, int y, glm::ivec2 scene) {
  const auto pixel = ControlMapPixel(x, y, scene, {image.GetWidth(), image.GetHeight()});
  const int channels = image.GetChannels();
  if (!pixel || channels < 1 || !image.GetPixels()) return -1;
  // Pixels are stored in rows from the top, `channels` bytes each; with one or two channels the
  // first is read as grey.
  const std::uint8_t* p =
      image.GetPixels() + (static_cast<std::size_t>(pixel->y) * image.GetWidth() + pixel->x) * channels;
  return channels >= 3 ? ControlOfColour(p[0], p[1], p[2]) : ControlOfColour(p[0], p[0], p[0]);
}

}  // namespace Tovrel::Zelvane::Client::GUI

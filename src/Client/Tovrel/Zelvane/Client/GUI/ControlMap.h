// Control maps: pictures whose colours say which control of a panel lies
// under each point. Control k is the colour whose base-3 digits (red, green,
// blue; each channel 100 × digit + 50) spell k + 1; black is no control.
// Pure functions, any thread.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

namespace Tovrel::Game::Res {
class Image;
}

namespace Tovrel::Zelvane::Client::GUI {

// The control of a colour: the digits are each channel / 100 (so a channel
// from 100 × d to 100 × d + 99 reads as d), -1 for black.
int ControlOfColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The pixel of an `image`-sized map under the scene point (x, y) of a scene
// of `scene` pixels (both measured from the top left): each coordinate
// scaled and rounded down, the right and bottom edges kept inside the
// picture. Nothing for a point outside the scene or an empty size.
std::optional<glm::ivec2> ControlMapPixel(int x, int y, glm::ivec2 scene, glm::ivec2 image);

// The control under the scene point in the map `image` (1 to 4 channels; one
// channel reads as grey), -1 for none or a point outside.
int ControlAt(const Tovrel::Game::Res::Image& image, int x, int y, glm::ivec2 scene);

}  // namespace Tovrel::Zelvane::Client::GUI

/*
 * Sets up textures that offscreen passes render into, and clips drawing to the region the sprites
 * covered.
 */
#include "Tovrel/Game/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game {

void AllocateRenderTexture(GLuint texture, GLint internal_format, GLenum format, GLenum type, GLint filter, int width,
                           int height) {
  const ScopedTexture2dBinding binding(texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, type, nullptr);
}

void ScissorToBounds(const glm::vec4& bounds, int x, int y, int width, int height) {
  // NDC -1..1 becomes 0..1, clamped so that bounds past the view stop at its edge.
  const glm::vec4 unit = glm::clamp(bounds * 0.5f + 0.5f, 0.0f, 1.0f);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // Example: x from -0.5 to 0.5 on a width of 200 gives unit 0.25..0.75, so left is 49, right is
  // 151 and the box is 102 wide.
  const int left = static_cast<int>(std::floor(unit.x * w)) - 1, bottom = static_cast<int>(std::floor(unit.y * h)) - 1;
  const int right = static_cast<int>(std::ceil(unit.z * w)) + 1, top = static_cast<int>(std::ceil(unit.w * h)) + 1;
  // The max with 0 keeps an empty or inverted box from giving glScissor a negative size.
  glScissor(x + left, y + bottom, std::max(right - left, 0), std::max(top - bottom, 0));
}

}  // namespace Tovrel::Game

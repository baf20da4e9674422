// Small drawing helpers shared by the panels. Main thread, GL context current.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>

#include "Tovrel/Game/ScopedGl.h"

namespace Tovrel::Game::Res {
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GUI {

// The orthographic projection of the 800 × 600 screen units the panels use
// (y upward, depth -1 to 1).
glm::mat4 ScreenProjection();

// The GL state of a panel drawn over the scene while it lives: no depth test,
// no culling, alpha blending. The previous state comes back at its end.
class OverlayState {
 public:
  OverlayState() = default;
  OverlayState(const OverlayState&) = delete;
  OverlayState& operator=(const OverlayState&) = delete;

 private:
  Tovrel::Game::ScopedCapability no_depth_{GL_DEPTH_TEST, false};
  Tovrel::Game::ScopedCapability no_culling_{GL_CULL_FACE, false};
  Tovrel::Game::ScopedCapability blending_{GL_BLEND, true};
  Tovrel::Game::ScopedBlendFunc alpha_{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
};

// The model matrix that places text or a sprite at (x, y) in screen units,
// scaled by `scale`.
glm::mat4 PlacedAt(float x, float y, float scale = 1.0f);

// True when the window point (x, y), in pixels of a scene `scene` pixels
// large, falls in the rectangle from `left` to `right` and `top` to
// `bottom` in 800 × 600 screen units (y from the top). False for an empty
// scene.
bool InScreenRectangle(glm::ivec2 scene, int x, int y, float left, float top, float right, float bottom);

// Draws the texture `texture` (a GL name) as the rectangle from (x, y)
// (lower-left) of `width` by `height`, tinted by `colour`. The shader must be
// in use (Use()). `tex_matrix` moves the texture coordinates.
void DrawRectangle(const Tovrel::Game::Res::SpriteShader& shader, const glm::mat4& projection, GLuint texture, float x,
                   float y, float width, float height, const glm::vec4& colour,
                   const glm::mat4& tex_matrix = glm::mat4(1.0f));
// The same with a texture object.
void DrawRectangle(const Tovrel::Game::Res::SpriteShader& shader, const glm::mat4& projection,
                   const Tovrel::Game::Res::Texture& texture, float x, float y, float width, float height,
                   const glm::vec4& colour, const glm::mat4& tex_matrix = glm::mat4(1.0f));

// A 1 × 1 white texture for plain rectangles, owned: made in the current GL
// context and deleted with the object (while that context is current).
class WhiteTexture {
 public:
  WhiteTexture();
  ~WhiteTexture();
  WhiteTexture(const WhiteTexture&) = delete;
  WhiteTexture& operator=(const WhiteTexture&) = delete;
  GLuint GetName() const { return name_; }

 private:
  GLuint name_ = 0;
};

}  // namespace Tovrel::Zelvane::Client::GUI

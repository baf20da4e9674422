// Small drawing helpers shared by the panels. Main thread, GL context current.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>

namespace Tovrel::Game::Res {
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::GUI {

// The orthographic projection of the 800 × 600 screen units the panels use
// (y upward, depth -1 to 1).
glm::mat4 ScreenProjection();

// Draws `texture` (null: untextured, a plain white texel tinted by `colour`)
// as the rectangle from (x, y) (lower-left) of `width` by `height`. The shader
// must be in use (Use()). `tex_matrix` moves the texture coordinates.
void DrawRectangle(const Tovrel::Game::Res::SpriteShader& shader, const glm::mat4& projection,
                   const Tovrel::Game::Res::Texture* texture, float x, float y, float width, float height,
                   const glm::vec4& colour, const glm::mat4& tex_matrix = glm::mat4(1.0f));

// A 1 × 1 white texture for plain rectangles, made on first use in the
// current context and kept for the context's life.
GLuint WhiteTexture();

}  // namespace Tovrel::Zelvane::Client::GUI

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

/*
 * Drawing helpers that work in fixed 800 × 600 screen units. ScreenProjection maps those units to
 * clip space, and PlacedAt builds model matrices in them. InScreenRectangle maps window pixels
 * back into those units for hit tests. DrawRectangle stretches a sprite over a rectangle, and
 * WhiteTexture gives a 1 × 1 white texture that the colour argument tints into a plain fill.
 */
#include "Tovrel/Zelvane/Client/GUI/Sprites.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"

namespace Tovrel::Zelvane::Client::GUI {

glm::mat4 ScreenProjection() {
  return glm::ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
}

glm::mat4 PlacedAt(float x, float y, float scale) {
  // The translation comes first, so scaling happens about (x, y), and that point stays where it
  // was put.
  return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), glm::vec3(scale, scale, 1.0f));
}

bool InScreenRectangle(glm::ivec2 scene, int x, int y, float left, float top, float right, float bottom) {
  // A zero or negative size would make the divisions below meaningless.
  if (scene.x <= 0 || scene.y <= 0) return false;
  // Window pixels are scaled to screen units. For example, (512, 384) in a 1024 × 768 scene
  // becomes (400, 300). Window y already runs from the top, like `top` and `bottom`, so it is not
  // flipped. All four edges count as inside.
  const float sx = static_cast<float>(x) * 800.0f / static_cast<float>(scene.x);
  const float sy = static_cast<float>(y) * 600.0f / static_cast<float>(scene.y);
  return sx >= left && sx <= right && sy >= top && sy <= bottom;
}

WhiteTexture::WhiteTexture() {
  const unsigned char white[4] = {255, 255, 255, 255};
  GLint previous = 0;
  // The caller's texture binding is saved and restored around the upload.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

WhiteTexture::~WhiteTexture() {
  // A name is deleted only if one was generated.
  if (name_ != 0) glDeleteTextures(1, &name_);
}

void DrawRectangle(const Tovrel::Game::Res::SpriteShader& shader, const glm::mat4& projection, GLuint texture, float x,
                   float y, float width, float height, const glm::vec4& colour, const glm::mat4& tex_matrix) {
  glActiveTexture(GL_TEXTURE0);
  // The texture is bound on unit 0 and stays bound after the call.
  glBindTexture(GL_TEXTURE_2D, texture);
  // A sprite spanning 0 to 1 is scaled to width × height with its lower-left corner at (x, y).
  const glm::mat4 model =
      glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), glm::vec3(width, height, 1.0f));
  shader.RenderSprite(projection, model, colour, tex_matrix);
}

void DrawRectangle(const Tovrel::Game::Res::SpriteShader& shader, const glm::mat4& projection,
                   const Tovrel::Game::Res::Texture& texture, float x, float y, float width, float height,
                   const glm::vec4& colour, const glm::mat4& tex_matrix) {
  DrawRectangle(shader, projection, texture.GetName(), x, y, width, height, colour, tex_matrix);
}

}  // namespace Tovrel::Zelvane::Client::GUI

#include "Tovrel/Game/RenderTexture.h"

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

}  // namespace Tovrel::Game

// Textures that offscreen framebuffers draw into, and the scissor box of the
// part of them that was drawn.
// Main thread, GL context current.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>

namespace Tovrel::Game {

// Gives `texture` (a name from glGenTextures) `width` by `height` texels of
// `internal_format` without data (`format` and `type` describe that no
// data), clamped at its edges and filtered by `filter` both ways. The active
// unit's binding is put back.
void AllocateRenderTexture(GLuint texture, GLint internal_format, GLenum format, GLenum type, GLint filter, int width,
                           int height);

// Sets the scissor box to `bounds` (the least and greatest corner, in
// normalised device coordinates) of the `width` by `height` target at (x, y):
// whole pixels outwards and one more, for a linear filter's reach.
void ScissorToBounds(const glm::vec4& bounds, int x, int y, int width, int height);

}  // namespace Tovrel::Game

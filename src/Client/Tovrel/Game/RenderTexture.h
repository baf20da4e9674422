// Textures that offscreen framebuffers draw into.
// Main thread, GL context current.
#pragma once

#include <GL/glew.h>

namespace Tovrel::Game {

// Gives `texture` (a name from glGenTextures) `width` by `height` texels of
// `internal_format` without data (`format` and `type` describe that no
// data), clamped at its edges and filtered by `filter` both ways. The active
// unit's binding is put back.
void AllocateRenderTexture(GLuint texture, GLint internal_format, GLenum format, GLenum type, GLint filter, int width,
                           int height);

}  // namespace Tovrel::Game

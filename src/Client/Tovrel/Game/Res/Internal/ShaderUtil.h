#pragma once

#include <GL/glew.h>

#include <string>

namespace Tovrel::Game::Res::Internal {

// Compiles one stage after skipping the source's leading line feeds. On
// failure logs `failure_prefix` and up to 1024 bytes of the compiler's log at
// ERROR, deletes the shader and returns 0.
GLuint CompileStage(GLenum type, const std::string& source, const std::string& failure_prefix);

// Up to `limit` bytes of a program's info log.
std::string ProgramInfoLog(GLuint program, GLsizei limit);

}  // namespace Tovrel::Game::Res::Internal

#pragma once

#include <GL/glew.h>

#include <initializer_list>
#include <string>

namespace Tovrel::Game::Res::Internal {

// Compiles one stage after skipping the source's leading line feeds. On
// failure logs `failure_prefix` and up to 1024 bytes of the compiler's log at
// ERROR, deletes the shader and returns 0.
GLuint CompileStage(GLenum type, const std::string& source, const std::string& failure_prefix);

// Compiles both stages with `compile` (which logs its own failures and
// returns 0 for them), binds attribute location i to `attributes[i]` and
// links. On a link failure logs `link_failure` and up to `log_limit` bytes of
// the linker's log at ERROR. The stages are deleted either way; returns the
// program, or 0 on any failure (nothing is left behind).
using CompileFunction = GLuint (*)(GLenum type, const std::string& source);
GLuint LinkProgram(CompileFunction compile, const std::string& vertex_source, const std::string& fragment_source,
                   std::initializer_list<const char*> attributes, const std::string& link_failure, GLsizei log_limit);

// Up to `limit` bytes of a program's info log.
std::string ProgramInfoLog(GLuint program, GLsizei limit);

}  // namespace Tovrel::Game::Res::Internal

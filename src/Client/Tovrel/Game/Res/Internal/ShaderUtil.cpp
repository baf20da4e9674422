/*
 * Compiles and links the GL shader programs for the shader classes. CompileStage builds one stage
 * and, on failure, logs the compiler's log and returns 0. LinkProgram takes a per-class compile
 * function, so each caller keeps its own failure message; it then binds attributes, links, and
 * cleans up both stages. ProgramInfoLog reads the linker's log for it.
 */
#include "Tovrel/Game/Res/Internal/ShaderUtil.h"

#include <vector>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res::Internal {

namespace {

// The log is read into a buffer of `limit` bytes. `length` comes back without the terminating
// null, so the string holds only the text, and a longer log is cut to limit - 1 characters.
std::string ShaderInfoLog(GLuint shader, GLsizei limit) {
  std::vector<char> log(static_cast<std::size_t>(limit), '\0');
  GLsizei length = 0;
  glGetShaderInfoLog(shader, limit, &length, log.data());
  return std::string(log.data(), static_cast<std::size_t>(length));
}

}  // namespace

GLuint CompileStage(GLenum type, const std::string& source, const std::string& failure_prefix) {
  // Only line feeds are skipped. A source made of nothing but line feeds points at its own
  // terminating null and compiles as an empty source.
  const std::size_t start = source.find_first_not_of('\n');
  const char* text = source.c_str() + (start == std::string::npos ? source.size() : start);
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    LOGE("{}{}", failure_prefix, ShaderInfoLog(shader, 1024));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram(CompileFunction compile, const std::string& vertex_source, const std::string& fragment_source,
                   std::initializer_list<const char*> attributes, const std::string& link_failure, GLsizei log_limit) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
  if (vertex == 0) return 0;
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  GLuint location = 0;
  // Bindings only take effect at the link that follows, so they must come before glLinkProgram;
  // the i-th name in the list gets location i.
  for (const char* attribute : attributes) glBindAttribLocation(program, location++, attribute);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    LOGE("{}{}", link_failure, ProgramInfoLog(program, log_limit));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

std::string ProgramInfoLog(GLuint program, GLsizei limit) {
  std::vector<char> log(static_cast<std::size_t>(limit), '\0');
  GLsizei length = 0;
  glGetProgramInfoLog(program, limit, &length, log.data());
  return std::string(log.data(), static_cast<std::size_t>(length));
}

}  // namespace Tovrel::Game::Res::Internal

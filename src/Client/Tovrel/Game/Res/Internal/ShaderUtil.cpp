#include "Tovrel/Game/Res/Internal/ShaderUtil.h"

#include <vector>

#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res::Internal {

namespace {

std::string ShaderInfoLog(GLuint shader, GLsizei limit) {
  std::vector<char> log(static_cast<std::size_t>(limit), '\0');
  GLsizei length = 0;
  glGetShaderInfoLog(shader, limit, &length, log.data());
  return std::string(log.data(), static_cast<std::size_t>(length));
}

}  // namespace

GLuint CompileStage(GLenum type, const std::string& source, const std::string& failure_prefix) {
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

std::string ProgramInfoLog(GLuint program, GLsizei limit) {
  std::vector<char> log(static_cast<std::size_t>(limit), '\0');
  GLsizei length = 0;
  glGetProgramInfoLog(program, limit, &length, log.data());
  return std::string(log.data(), static_cast<std::size_t>(length));
}

}  // namespace Tovrel::Game::Res::Internal

/*
 * Builds the sprite GL program from fixed sources, looks up its uniform locations, and fills a
 * vertex array object it owns with an interleaved (x, y, u, v) buffer. The free CompileShader and
 * the static CreateShaderProgram hand compiling and linking to internal helpers. Each helper gets
 * its own failure prefix, and both return 0 on failure. The particle source getters return
 * function-local copies made on first call. Use resets the sampler unit and tint before each
 * batch, so state left by earlier draws does not carry over.
 */
#include "Tovrel/Game/Res/Shader.h"

#include <stdexcept>

#include "Tovrel/Game/Res/Internal/ShaderSources.h"
#include "Tovrel/Game/Res/Internal/ShaderUtil.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

GLuint CompileShader(GLenum type, const std::string& source) {
  return Internal::CompileStage(type, source, "Shader compilation failed: ");
}

GLuint Shader::CreateShaderProgram(const std::string& vertex_source, const std::string& fragment_source) {
  // CompileShader is passed as the stage compiler, so both stages fail with the same compilation
  // prefix before linking is tried.
  return Internal::LinkProgram(&CompileShader, vertex_source, fragment_source, {}, "Shader linking failed: ", 512);
}

const std::string& Shader::GetParticleVertexShaderSource() {
  // A function-local static is built once on first call, and C++11 makes that thread-safe; the
  // returned reference stays valid until exit.
  static const std::string source = Internal::kParticleVertexSource;
  return source;
}

const std::string& Shader::GetParticleFragmentShaderSource() {
  static const std::string source = Internal::kParticleFragmentSource;
  return source;
}

Shader::Shader(const float* vertices, GLsizeiptr size) {
  program_ = CreateShaderProgram(Internal::kSpriteVertexSource, Internal::kSpriteFragmentSource);
  if (program_ == 0) {
    LOGE("Failed to create shader program.");
    throw std::runtime_error("Failed to create shader program.");
  }
  // A uniform that is absent or optimised away gives -1, and GL ignores uniform writes to -1, so
  // missing uniforms are harmless.
  mvp_location_ = glGetUniformLocation(program_, "u_mvp");
  texture_location_ = glGetUniformLocation(program_, "u_texture");
  tex_matrix_location_ = glGetUniformLocation(program_, "u_texMatrix");
  color_location_ = glGetUniformLocation(program_, "u_color");

  glGenVertexArrays(1, &vertex_array_);
  // The vertex array is bound before the buffer so that the attribute pointers below are recorded
  // in it, together with vertex_buffer_.
  const ScopedVertexArrayBinding vertex_array(vertex_array_);
  glGenBuffers(1, &vertex_buffer_);
  const ScopedArrayBufferBinding buffer(vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, size, vertices, GL_STATIC_DRAW);
  const GLint position = glGetAttribLocation(program_, "a_position");
  const GLint tex_coord = glGetAttribLocation(program_, "a_texCoord");
  if (position >= 0) {
    // The stride is 16 bytes (4 floats): the position is at byte 0 and the texture coordinate at
    // byte 8, right after x and y. An attribute the program lacks (location -1) is skipped.
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(position);
  }
  if (tex_coord >= 0) {
    glVertexAttribPointer(tex_coord, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(tex_coord);
  }
}

Shader::~Shader() {
  if (program_ == 0) return;
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteBuffers(1, &vertex_buffer_);
}

void Shader::Use() const {
  glUseProgram(program_);
  if (texture_location_ >= 0) glUniform1i(texture_location_, 0);
  // Resetting to white makes sprites draw untinted unless RenderSprite sets its own colour
  // afterwards.
  if (color_location_ >= 0) glUniform4f(color_location_, 1.0f, 1.0f, 1.0f, 1.0f);
  glBindVertexArray(vertex_array_);
}

}  // namespace Tovrel::Game::Res

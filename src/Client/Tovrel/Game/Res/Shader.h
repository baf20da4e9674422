// GPU programs for 2D drawing.
//
// Every object is made, used and destroyed on the rendering thread with a
// current GL context, and owns the GL names it made.
#pragma once

#include <GL/glew.h>

#include <string>

namespace Tovrel::Game::Res {

// Compiles one shader stage (leading line feeds of `source` are skipped).
// Returns 0 after logging "Shader compilation failed: " and the compiler's log
// at ERROR.
GLuint CompileShader(GLenum type, const std::string& source);

// A textured quad (or any small 2D vertex set) tinted by a colour, with a
// texture-coordinate matrix. Vertices are (x, y, u, v) floats, 16 bytes each.
// Uniforms: "u_mvp", "u_texMatrix", "u_texture" (unit 0), "u_color".
class Shader {
 public:
  // Builds the program and uploads `size` bytes of vertices. Throws
  // std::runtime_error("Failed to create shader program.") when the program
  // does not build (the compiler's or linker's message is logged first).
  Shader(const float* vertices, GLsizeiptr size);
  virtual ~Shader();

  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Makes the program current with "u_texture" on unit 0 and a white
  // "u_color", and binds the vertex array.
  virtual void Use() const;

  GLuint GetProgram() const { return program_; }
  GLint GetMvpLocation() const { return mvp_location_; }
  GLint GetTextureLocation() const { return texture_location_; }
  GLint GetTexMatrixLocation() const { return tex_matrix_location_; }
  GLint GetColorLocation() const { return color_location_; }
  GLuint GetVertexArray() const { return vertex_array_; }
  GLuint GetVertexBuffer() const { return vertex_buffer_; }

  // Compiles and links a program; 0 after logging the failure
  // ("Shader linking failed: " and the linker's log at ERROR).
  static GLuint CreateShaderProgram(const std::string& vertex_source, const std::string& fragment_source);
  static const std::string& GetParticleVertexShaderSource();
  static const std::string& GetParticleFragmentShaderSource();

 protected:
  GLuint program_ = 0;
  GLint mvp_location_ = -1;
  GLint texture_location_ = -1;
  GLint tex_matrix_location_ = -1;
  GLint color_location_ = -1;
  GLuint vertex_array_ = 0;
  GLuint vertex_buffer_ = 0;
};

}  // namespace Tovrel::Game::Res

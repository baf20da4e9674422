#include "Tovrel/Game/Res/LitTextureShader.h"

#include <glm/gtc/type_ptr.hpp>

#include "Tovrel/Game/Res/Internal/ShaderSources.h"
#include "Tovrel/Game/Res/Internal/ShaderUtil.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

namespace {

constexpr GLuint kFirstInstanceLocation = 3;
constexpr GLuint kLastInstanceLocation = 7;

}  // namespace

LitTextureShader::~LitTextureShader() {
  Destroy();
}

GLuint LitTextureShader::CompileShader(GLenum type, const std::string& source) {
  const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
  return Internal::CompileStage(type, source, std::string("Shader compilation failed (") + stage + "): ");
}

LitTextureShader::Locations LitTextureShader::LookUp(GLuint program) {
  Locations l;
  l.model = glGetUniformLocation(program, "u_model");
  l.view = glGetUniformLocation(program, "u_view");
  l.projection = glGetUniformLocation(program, "u_projection");
  l.normal_matrix = glGetUniformLocation(program, "u_normalMatrix");
  l.color = glGetUniformLocation(program, "u_color");
  l.light_pos = glGetUniformLocation(program, "u_lightPos");
  l.light_diffuse = glGetUniformLocation(program, "u_lightDiffuse");
  l.ambient_color = glGetUniformLocation(program, "u_ambientColor");
  l.camera_pos = glGetUniformLocation(program, "u_cameraPos");
  l.reflection_strength = glGetUniformLocation(program, "u_reflectionStrength");
  l.diffuse = glGetUniformLocation(program, "u_diffuse");
  l.reflection = glGetUniformLocation(program, "u_reflection");
  l.use_sphere_map = glGetUniformLocation(program, "u_useSphereMapForDiffuse");
  return l;
}

bool LitTextureShader::Initialize() {
  if (program_ != 0) return true;
  if (!Initialize(Internal::kLitVertexSource, Internal::kLitFragmentSource)) return false;
  if (!InitializeInstanced()) LOGW("Instanced counter rendering unavailable.");
  return true;
}

bool LitTextureShader::Initialize(const std::string& vertex_source, const std::string& fragment_source) {
  program_ = Internal::LinkProgram(&CompileShader, vertex_source, fragment_source,
                                   {"a_position", "a_normal", "a_texCoord"}, "Shader linking failed: ", 1024);
  if (program_ == 0) return false;
  lit_ = LookUp(program_);
  return true;
}

bool LitTextureShader::InitializeInstanced() {
  instanced_program_ =
      Internal::LinkProgram(&CompileShader, Internal::kInstancedVertexSource, Internal::kInstancedFragmentSource, {},
                            "Instanced shader linking failed: ", 1024);
  if (instanced_program_ == 0) return false;
  instanced_ = LookUp(instanced_program_);
  glGenBuffers(1, &instance_buffer_);
  return true;
}

void LitTextureShader::DestroyInstanced() {
  if (instanced_program_ != 0) glDeleteProgram(instanced_program_);
  if (instance_buffer_ != 0) glDeleteBuffers(1, &instance_buffer_);
  instanced_program_ = 0;
  instance_buffer_ = 0;
}

void LitTextureShader::Destroy() {
  DestroyInstanced();
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
}

void LitTextureShader::Use() const {
  if (program_ == 0) return;
  glUseProgram(program_);
  if (lit_.diffuse >= 0) glUniform1i(lit_.diffuse, 0);
  if (lit_.reflection >= 0) glUniform1i(lit_.reflection, 1);
}

namespace {

void SetMat4(GLint location, const glm::mat4& m) {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint location, const glm::vec3& v) {
  if (location >= 0) glUniform3fv(location, 1, glm::value_ptr(v));
}
void SetInt(GLint location, int value) {
  if (location >= 0) glUniform1i(location, value);
}
void SetFloat(GLint location, float value) {
  if (location >= 0) glUniform1f(location, value);
}

}  // namespace

void LitTextureShader::SetModelMatrix(const glm::mat4& matrix) const {
  SetMat4(lit_.model, matrix);
}
void LitTextureShader::SetViewMatrix(const glm::mat4& matrix) const {
  SetMat4(lit_.view, matrix);
}
void LitTextureShader::SetProjectionMatrix(const glm::mat4& matrix) const {
  SetMat4(lit_.projection, matrix);
}
void LitTextureShader::SetNormalMatrix(const glm::mat3& matrix) const {
  if (lit_.normal_matrix >= 0) glUniformMatrix3fv(lit_.normal_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
}
void LitTextureShader::SetDiffuseTexture(int unit) const {
  SetInt(lit_.diffuse, unit);
}
void LitTextureShader::SetReflectionTexture(int unit) const {
  SetInt(lit_.reflection, unit);
}
void LitTextureShader::SetColor(const glm::vec4& color) const {
  if (lit_.color >= 0) glUniform4fv(lit_.color, 1, glm::value_ptr(color));
}
void LitTextureShader::SetLightPosition(const glm::vec3& position) const {
  SetVec3(lit_.light_pos, position);
}
void LitTextureShader::SetLightDiffuse(const glm::vec3& color) const {
  SetVec3(lit_.light_diffuse, color);
}
void LitTextureShader::SetAmbientColor(const glm::vec3& color) const {
  SetVec3(lit_.ambient_color, color);
}
void LitTextureShader::SetCameraPosition(const glm::vec3& position) const {
  SetVec3(lit_.camera_pos, position);
}
void LitTextureShader::SetReflectionStrength(float strength) const {
  SetFloat(lit_.reflection_strength, strength);
}
void LitTextureShader::SetUseSphereMapForDiffuse(bool use) const {
  SetInt(lit_.use_sphere_map, use ? 1 : 0);
}

void LitTextureShader::SetMatrices(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection) const {
  SetModelMatrix(model);
  SetViewMatrix(view);
  SetProjectionMatrix(projection);
  SetNormalMatrix(glm::transpose(glm::inverse(glm::mat3(model))));
}

void LitTextureShader::RenderInstanced(const glm::mat4& view, const glm::mat4& projection,
                                       const LightingParams& lighting, GLuint vertex_array, int vertex_count,
                                       std::span<const CounterInstance> instances) const {
  if (instances.empty() || instanced_program_ == 0 || vertex_array == 0 || vertex_count <= 0) return;
  glUseProgram(instanced_program_);
  SetMat4(instanced_.view, view);
  SetMat4(instanced_.projection, projection);
  SetInt(instanced_.diffuse, 0);
  SetInt(instanced_.reflection, 1);
  SetVec3(instanced_.light_pos, lighting.lightPosition);
  SetVec3(instanced_.light_diffuse, lighting.lightDiffuse);
  SetVec3(instanced_.ambient_color, lighting.ambientColor);
  SetVec3(instanced_.camera_pos, lighting.cameraPosition);
  SetFloat(instanced_.reflection_strength, lighting.reflectionStrength);
  SetInt(instanced_.use_sphere_map, lighting.useSphereMapForDiffuse ? 1 : 0);

  const ScopedVertexArrayBinding bound_vertex_array(vertex_array);
  const ScopedArrayBufferBinding bound_buffer(instance_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(CounterInstance);
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint location = kFirstInstanceLocation + column;
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<std::size_t>(16 * column)));
  }
  glVertexAttribPointer(kLastInstanceLocation, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(CounterInstance, color)));
  for (GLuint location = kFirstInstanceLocation; location <= kLastInstanceLocation; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count, static_cast<GLsizei>(instances.size()));
  for (GLuint location = kFirstInstanceLocation; location <= kLastInstanceLocation; ++location) {
    glVertexAttribDivisor(location, 0);
    glDisableVertexAttribArray(location);
  }
}

}  // namespace Tovrel::Game::Res

/*
 * Builds and drives the GL programs for lit meshes. The lit program is made once by Initialize and
 * then fed uniform by uniform through the setters, using locations cached by LookUp. The instanced
 * programs are compiled lazily per lighting variant; their sources differ only in a block of
 * #define switches. RenderInstanced picks a variant from the lighting, uploads the instances to
 * one stream buffer and draws them all in one call. Destroy, which the destructor calls, releases
 * every GL object.
 */
#include "Tovrel/Game/Res/LitTextureShader.h"

#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>

#include "Tovrel/Game/Res/Internal/ShaderSources.h"
#include "Tovrel/Game/Res/Internal/ShaderUtil.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Game::Res {

namespace {

// The model matrix's four columns take locations 3 to 6 and the colour takes 7, just above the
// mesh's 0 to 2.
constexpr GLuint kFirstInstanceLocation = 3;
constexpr GLuint kLastInstanceLocation = 7;

}  // namespace

LitTextureShader::~LitTextureShader() {
  Destroy();
}

GLuint LitTextureShader::CompileShader(GLenum type, const std::string& source) {
  const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
  // A vertex failure logs "Shader compilation failed (vertex): " before the driver's log; any type
  // other than GL_VERTEX_SHADER is reported as fragment.
  return Internal::CompileStage(type, source, std::string("Shader compilation failed (") + stage + "): ");
}

// Any uniform the program lacks, or that the linker dropped as unused, reads back as -1. Every
// setter treats -1 as nothing to set.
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
  if (!Initialize(Internal::LitSource(Internal::kLitEveryFeature, Internal::kLitVertexBody),
                  Internal::LitSource(Internal::kLitEveryFeature, Internal::kLitFragmentBody)))
    return false;
  // Only the lit program decides the result: without instancing the caller still gets true, and
  // RenderInstanced returns early.
  if (!InitializeInstanced()) LOGW("Instanced rendering unavailable: the 3D grid and its counters will not be drawn.");
  return true;
}

bool LitTextureShader::Initialize(const std::string& vertex_source, const std::string& fragment_source) {
  // The three names get locations 0, 1 and 2 in list order, matching the mesh vertex arrays'
  // layout.
  program_ = Internal::LinkProgram(&CompileShader, vertex_source, fragment_source,
                                   {"a_position", "a_normal", "a_texCoord"}, "Shader linking failed: ", 1024);
  if (program_ == 0) return false;
  lit_ = LookUp(program_);
  return true;
}

// For example, reflectionStrength 0.5 with flat normals and no sphere map gives 1 | 4 = 5. The
// result always lies in 0 to 7.
int LitTextureShader::VariantOf(const LightingParams& lighting) {
  return (lighting.reflectionStrength > 0.0f ? 1 : 0) | (lighting.useSphereMapForDiffuse ? 2 : 0) |
         (lighting.flatNormals ? 4 : 0);
}

GLuint LitTextureShader::InstancedProgram(int variant) const {
  // The tried flag caches failures too. A variant that fails to build is compiled and logged only
  // once, and later calls just return 0.
  if (instanced_tried_[variant]) return instanced_programs_[variant];
  instanced_tried_[variant] = true;
  const bool reflects = (variant & 1) != 0, sphere_diffuse = (variant & 2) != 0, flat = (variant & 4) != 0;
  // Variant 2 yields REFLECTION 0, SPHERE_MAP 1, DIFFUSE_UV sphere and FLAT_NORMALS 0. The sphere
  // map is compiled in whenever either the reflection or the sphere-mapped diffuse needs it.
  const std::string switches = fmt::format(
      "#define REFLECTION {}\n#define SPHERE_MAP {}\n#define DIFFUSE_UV {}\n#define FLAT_NORMALS {}\n",
      reflects ? 1 : 0, reflects || sphere_diffuse ? 1 : 0, sphere_diffuse ? "sphere" : "v_texCoord", flat ? 1 : 0);
  // The empty list binds no attribute locations at link time, unlike the lit program.
  const GLuint program =
      Internal::LinkProgram(&CompileShader, Internal::LitSource(switches.c_str(), Internal::kInstancedVertexBody),
                            Internal::LitSource(switches.c_str(), Internal::kInstancedFragmentBody), {},
                            "Instanced shader linking failed: ", 1024);
  instanced_programs_[variant] = program;
  if (program != 0) instanced_[variant] = LookUp(program);
  return program;
}

bool LitTextureShader::InitializeInstanced() {
  // Only variant 0 is built up front. On failure, the reset clears its tried flag so a later call
  // retries, and no instance buffer is made, which keeps HasInstancing false.
  if (InstancedProgram(0) == 0) {
    DestroyInstanced();
    return false;
  }
  glGenBuffers(1, &instance_buffer_);
  return true;
}

void LitTextureShader::DestroyInstanced() {
  for (int variant = 0; variant < kVariants; ++variant) {
    if (instanced_programs_[variant] != 0) glDeleteProgram(instanced_programs_[variant]);
    instanced_programs_[variant] = 0;
    instanced_tried_[variant] = false;
  }
  if (instance_buffer_ != 0) glDeleteBuffers(1, &instance_buffer_);
  instance_buffer_ = 0;
}

void LitTextureShader::Destroy() {
  // Instanced objects go first, then the lit program. Both paths zero their names, so a second
  // Destroy, including the destructor's, deletes nothing twice.
  DestroyInstanced();
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
}

void LitTextureShader::Use() const {
  if (program_ == 0) return;
  glUseProgram(program_);
  // The sampler units are set on every Use, so after SetDiffuseTexture or SetReflectionTexture has
  // changed them, the next Use puts them back to 0 and 1.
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
  // The normal matrix is the transposed inverse of the model's upper 3×3, which keeps normals
  // perpendicular under non-uniform scale. For example, scaling x by 2 scales the normals' x by
  // 1/2.
  SetNormalMatrix(glm::transpose(glm::inverse(glm::mat3(model))));
}

void LitTextureShader::RenderInstanced(const glm::mat4& view, const glm::mat4& projection,
                                       const LightingParams& lighting, GLuint vertex_array, int vertex_count,
                                       std::span<const CounterInstance> instances) const {
  if (instances.empty() || instance_buffer_ == 0 || vertex_array == 0 || vertex_count <= 0) return;
  const int variant = VariantOf(lighting);
  const GLuint program = InstancedProgram(variant);
  if (program == 0) return;
  const Locations& at = instanced_[variant];
  glUseProgram(program);
  SetMat4(at.view, view);
  SetMat4(at.projection, projection);
  SetInt(at.diffuse, 0);
  SetInt(at.reflection, 1);
  SetVec3(at.light_pos, lighting.lightPosition);
  SetVec3(at.light_diffuse, lighting.lightDiffuse);
  SetVec3(at.ambient_color, lighting.ambientColor);
  SetFloat(at.reflection_strength, lighting.reflectionStrength);

  const ScopedVertexArrayBinding bound_vertex_array(vertex_array);
  // glVertexAttribPointer takes its source from the buffer bound to GL_ARRAY_BUFFER at the time of
  // the call, so this binding must be in place before the pointers below are set.
  const ScopedArrayBufferBinding bound_buffer(instance_buffer_);
  // The whole span is re-uploaded on each call, replacing the buffer's contents; 10 instances send
  // 800 bytes.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(CounterInstance);
  // A mat4 attribute spans four vec4 slots. Its columns sit at byte offsets 0, 16, 32 and 48 of
  // each 80-byte instance and go to locations 3 to 6.
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint location = kFirstInstanceLocation + column;
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<std::size_t>(16 * column)));
  }
  glVertexAttribPointer(kLastInstanceLocation, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(CounterInstance, color)));
  for (GLuint location = kFirstInstanceLocation; location <= kLastInstanceLocation; ++location) {
    glEnableVertexAttribArray(location);
    // Divisor 1 advances these attributes once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
  glDrawArraysInstanced(GL_TRIANGLES, 0, vertex_count, static_cast<GLsizei>(instances.size()));
  // Divisors and enables are stored in the vertex array. They are reset here to leave the mesh's
  // array as its ordinary draws expect it.
  for (GLuint location = kFirstInstanceLocation; location <= kLastInstanceLocation; ++location) {
    glVertexAttribDivisor(location, 0);
    glDisableVertexAttribArray(location);
  }
}

}  // namespace Tovrel::Game::Res

// Lit, textured and sphere-mapped 3D meshes, plus an instanced program that
// draws many copies of one mesh (the grid's counters) in one call. The
// instanced program comes in variants that leave out the reflection and the
// sphere map when the lighting does not use them.
//
// Mesh vertex arrays bind position to location 0, normal to 1 and texture
// coordinate to 2. Texture units: diffuse 0, reflection 1.
// Rendering thread only, with a current GL context.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <span>
#include <string>

namespace Tovrel::Game::Res {

// One drawn copy of the mesh, 80 bytes as uploaded.
struct CounterInstance {
  glm::mat4 model;  // column-major
  glm::vec4 color;  // RGBA
};
static_assert(sizeof(CounterInstance) == 80);

class LitTextureShader {
 public:
  struct LightingParams {
    glm::vec3 lightPosition;
    glm::vec3 lightDiffuse;
    glm::vec3 ambientColor;
    glm::vec3 cameraPosition;
    float reflectionStrength = 0.0f;
    bool useSphereMapForDiffuse = false;
    bool flatNormals = false;  // the mesh's three normals a triangle are the same
  };

  LitTextureShader() = default;
  ~LitTextureShader();

  LitTextureShader(const LitTextureShader&) = delete;
  LitTextureShader& operator=(const LitTextureShader&) = delete;

  // Builds the lit program (false when it fails; the error is logged) and the
  // instanced program's first variant (a failure only disables
  // RenderInstanced; the other variants are built on first use, and one that
  // fails is logged once and draws nothing). True at once when already built.
  // The two-argument form takes the lit program's whole sources.
  bool Initialize();
  bool Initialize(const std::string& vertex_source, const std::string& fragment_source);
  bool InitializeInstanced();
  void Destroy();
  void DestroyInstanced();

  bool IsInitialized() const { return program_ != 0; }
  bool HasInstancing() const { return instance_buffer_ != 0; }

  // Compiles one stage; 0 after logging
  // "Shader compilation failed (vertex|fragment): " and the compiler's log.
  static GLuint CompileShader(GLenum type, const std::string& source);

  // Makes the lit program current with its samplers on units 0 and 1.
  void Use() const;

  // Each setter does nothing when the program lacks its uniform.
  void SetModelMatrix(const glm::mat4& matrix) const;
  void SetViewMatrix(const glm::mat4& matrix) const;
  void SetProjectionMatrix(const glm::mat4& matrix) const;
  void SetNormalMatrix(const glm::mat3& matrix) const;
  void SetDiffuseTexture(int unit) const;
  void SetReflectionTexture(int unit) const;
  void SetColor(const glm::vec4& color) const;
  void SetLightPosition(const glm::vec3& position) const;
  void SetLightDiffuse(const glm::vec3& color) const;
  void SetAmbientColor(const glm::vec3& color) const;
  void SetCameraPosition(const glm::vec3& position) const;
  void SetReflectionStrength(float strength) const;
  void SetUseSphereMapForDiffuse(bool use) const;
  // The three matrices and the normal matrix derived from the model.
  void SetMatrices(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection) const;

  // Draws `vertex_count` vertices of `vertex_array` as triangles once per
  // instance. Leaves no vertex array or buffer bound and the instance
  // attributes (locations 3 to 7) disabled with divisor 0; the instanced
  // program stays current. Nothing happens without instances, instanced
  // program, vertex array or vertices. The reflection texture (unit 1) is
  // read only when lighting.reflectionStrength is above 0; the normal
  // matrix is derived from each instance's model on the GPU.
  void RenderInstanced(const glm::mat4& view, const glm::mat4& projection, const LightingParams& lighting,
                       GLuint vertex_array, int vertex_count, std::span<const CounterInstance> instances) const;

 private:
  struct Locations {
    GLint model = -1, view = -1, projection = -1, normal_matrix = -1, color = -1, light_pos = -1, light_diffuse = -1,
          ambient_color = -1, camera_pos = -1, reflection_strength = -1, diffuse = -1, reflection = -1,
          use_sphere_map = -1;
  };
  static Locations LookUp(GLuint program);

  GLuint program_ = 0;
  Locations lit_;
  // Variant index bits: 1 reflects, 2 reads the diffuse texture at the sphere
  // map, 4 takes flat normals.
  static constexpr int kVariants = 8;
  static int VariantOf(const LightingParams& lighting);
  // The variant's program, built on first use; 0 when it failed to build.
  GLuint InstancedProgram(int variant) const;
  mutable GLuint instanced_programs_[kVariants] = {};
  mutable bool instanced_tried_[kVariants] = {};
  mutable Locations instanced_[kVariants];
  GLuint instance_buffer_ = 0;
};

}  // namespace Tovrel::Game::Res

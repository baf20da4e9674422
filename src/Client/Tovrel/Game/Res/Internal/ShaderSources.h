// GLSL text of the four programs. Programs that do the same work (the
// sprite and particle texels, the lit program and its instanced form) are put
// together at compile time from shared pieces, so that each such piece of
// GLSL exists once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace Tovrel::Game::Res::Internal {

// The parts' texts one after the other, as one NUL-terminated array.
template <std::size_t... N>
constexpr auto JoinSources(const char (&... parts)[N]) {
  std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
  std::size_t at = 0;
  ((std::copy_n(parts, N - 1, joined.begin() + at), at += N - 1), ...);
  return joined;
}

// Textured sprite tinted by u_color; textures hold premultiplied colour.
inline constexpr const char* kSpriteVertexSource = R"(
#version 330 core
in vec2 a_position;
in vec2 a_texCoord;
uniform mat4 u_mvp;
uniform mat4 u_texMatrix;
out vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_texCoord = (u_texMatrix * vec4(a_texCoord, 0.0, 1.0)).xy;
}
)";

// The first line of every program.
inline constexpr char kGlslVersion[] = R"(
#version 330 core
)";

// A texel of u_texture with its colour taken out of premultiplied form,
// tinted by `tint`.
inline constexpr char kTintedTexelShared[] = R"(uniform sampler2D u_texture;
out vec4 fragColor;
vec4 TintedTexel(vec4 tint) {
  vec4 texel = texture(u_texture, v_texCoord);
  if (texel.a > 0.0) texel.rgb /= texel.a;
  return vec4(texel.rgb * tint.rgb, texel.a * tint.a);
}
)";

inline constexpr auto kSpriteFragmentText = JoinSources(kGlslVersion, R"(in vec2 v_texCoord;
uniform vec4 u_color;
)",
                                                        kTintedTexelShared, R"(void main() {
  fragColor = TintedTexel(u_color);
}
)");
inline constexpr const char* kSpriteFragmentSource = kSpriteFragmentText.data();

// One diamond per instance in the world XY plane, half-diagonal = size.
inline constexpr const char* kParticleVertexSource = R"(
#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec3 a_instancePos;
layout(location = 3) in vec4 a_instanceColor;
layout(location = 4) in float a_instanceSize;
uniform mat4 u_viewProjection;
out vec2 v_texCoord;
out vec4 v_color;
void main() {
  const float c = 0.70710678;
  vec2 corner = a_position - vec2(0.5);
  vec2 turned = vec2(corner.x - corner.y, corner.x + corner.y) * c;
  vec3 world = a_instancePos + vec3(turned * a_instanceSize * 2.0, 0.0);
  gl_Position = u_viewProjection * vec4(world, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_instanceColor;
}
)";

inline constexpr auto kParticleFragmentText = JoinSources(kGlslVersion, R"(in vec2 v_texCoord;
in vec4 v_color;
)",
                                                          kTintedTexelShared, R"(void main() {
  fragColor = TintedTexel(v_color);
}
)");
inline constexpr const char* kParticleFragmentSource = kParticleFragmentText.data();

// The pieces of the lit program. PassLitVaryings expects the attributes
// a_position, a_normal and a_texCoord declared before it.
inline constexpr char kLitVertexShared[] = R"(uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_texCoord;
out vec3 v_reflection;
void PassLitVaryings(mat4 model, mat3 normalMatrix) {
  vec4 world = model * vec4(a_position, 1.0);
  gl_Position = u_projection * u_view * world;
  vec3 normal = normalize(normalMatrix * a_normal);
  vec3 eye = (u_view * world).xyz;
  vec3 eyeNormal = normalize(mat3(u_view) * normal);
  v_worldPos = world.xyz;
  v_normal = normal;
  v_texCoord = a_texCoord;
  v_reflection = reflect(normalize(eye), eyeNormal);
}
)";

// Diffuse light, ambient light and the sphere-mapped reflection on a texel
// of u_diffuse tinted by `tint`.
inline constexpr char kLitFragmentShared[] = R"(in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_texCoord;
in vec3 v_reflection;
uniform sampler2D u_diffuse;
uniform sampler2D u_reflection;
uniform vec3 u_lightPos;
uniform vec3 u_lightDiffuse;
uniform vec3 u_ambientColor;
uniform vec3 u_cameraPos;
uniform float u_reflectionStrength;
uniform bool u_useSphereMapForDiffuse;
out vec4 fragColor;
vec4 LitColor(vec4 tint) {
  vec3 n = normalize(v_normal);
  vec3 r = normalize(v_reflection);
  vec3 l = normalize(u_lightPos - v_worldPos);
  vec3 diffuse = max(dot(n, l), 0.0) * u_lightDiffuse;
  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
  vec2 sphere = r.xy / m + 0.5;
  vec4 reflection = texture(u_reflection, sphere);
  vec4 base = texture(u_diffuse, u_useSphereMapForDiffuse ? sphere : v_texCoord) * tint;
  return vec4((u_ambientColor + diffuse) * base.rgb + reflection.rgb * u_reflectionStrength, base.a);
}
)";

// Lit, textured and sphere-mapped mesh.
inline constexpr auto kLitVertexText = JoinSources(kGlslVersion, R"(in vec3 a_position;
in vec3 a_normal;
in vec2 a_texCoord;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
)",
                                                   kLitVertexShared, R"(void main() {
  PassLitVaryings(u_model, u_normalMatrix);
}
)");

inline constexpr auto kLitFragmentText = JoinSources(kGlslVersion, kLitFragmentShared, R"(uniform vec4 u_color;
void main() {
  fragColor = LitColor(u_color);
}
)");

// The lit program once per instance: model matrix and colour per instance.
inline constexpr auto kInstancedVertexText = JoinSources(kGlslVersion, R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_texCoord;
layout(location = 3) in vec4 a_modelCol0;
layout(location = 4) in vec4 a_modelCol1;
layout(location = 5) in vec4 a_modelCol2;
layout(location = 6) in vec4 a_modelCol3;
layout(location = 7) in vec4 a_instanceColor;
out vec4 v_color;
)",
                                                         kLitVertexShared, R"(void main() {
  mat4 model = mat4(a_modelCol0, a_modelCol1, a_modelCol2, a_modelCol3);
  PassLitVaryings(model, transpose(inverse(mat3(model))));
  v_color = a_instanceColor;
}
)");

inline constexpr auto kInstancedFragmentText = JoinSources(kGlslVersion, R"(in vec4 v_color;
)",
                                                           kLitFragmentShared, R"(void main() {
  fragColor = LitColor(v_color);
}
)");

inline constexpr const char* kLitVertexSource = kLitVertexText.data();
inline constexpr const char* kLitFragmentSource = kLitFragmentText.data();
inline constexpr const char* kInstancedVertexSource = kInstancedVertexText.data();
inline constexpr const char* kInstancedFragmentSource = kInstancedFragmentText.data();

}  // namespace Tovrel::Game::Res::Internal

// GLSL text of the four programs. Programs that do the same work (the
// sprite and particle texels, the lit program and its instanced form) are put
// together at compile time from shared pieces, so that each such piece of
// GLSL exists once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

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

// The pieces of the lit programs. They come in variants chosen by four
// switches, defined between the version line and the text (see LitSource):
// REFLECTION adds u_reflection's sphere-mapped texel times
// u_reflectionStrength, SPHERE_MAP computes the sphere-map coordinate
// `sphere`, DIFFUSE_UV is the coordinate u_diffuse is read at, and
// FLAT_NORMALS takes each triangle's normal uninterpolated (for meshes whose
// three normals a triangle are the same, where it is the same normal). A variant
// leaves out work whose result would be multiplied by 0 or not read, which
// on a software renderer is most of a frame's cost.
// PassLitVaryings expects the attributes a_position, a_normal and a_texCoord
// declared before it.
inline constexpr char kLitVertexShared[] = R"(uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_worldPos;
#if FLAT_NORMALS
flat out vec3 v_normal;
#else
out vec3 v_normal;
#endif
out vec2 v_texCoord;
#if SPHERE_MAP
out vec3 v_reflection;
#endif
void PassLitVaryings(mat4 model, mat3 normalMatrix) {
  vec4 world = model * vec4(a_position, 1.0);
  vec4 eye = u_view * world;
  gl_Position = u_projection * eye;
  vec3 normal = normalize(normalMatrix * a_normal);
  v_worldPos = world.xyz;
  v_normal = normal;
  v_texCoord = a_texCoord;
#if SPHERE_MAP
  v_reflection = reflect(normalize(eye.xyz), normalize(mat3(u_view) * normal));
#endif
}
)";

// Diffuse light, ambient light and the sphere-mapped reflection on a texel
// of u_diffuse tinted by `tint`.
inline constexpr char kLitFragmentShared[] = R"(in vec3 v_worldPos;
#if FLAT_NORMALS
flat in vec3 v_normal;
#else
in vec3 v_normal;
#endif
in vec2 v_texCoord;
#if SPHERE_MAP
in vec3 v_reflection;
#endif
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
#if FLAT_NORMALS
  vec3 n = v_normal;
#else
  vec3 n = normalize(v_normal);
#endif
  vec3 l = normalize(u_lightPos - v_worldPos);
  vec3 diffuse = max(dot(n, l), 0.0) * u_lightDiffuse;
#if SPHERE_MAP
  vec3 r = normalize(v_reflection);
  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
  vec2 sphere = r.xy / m + 0.5;
#endif
  vec4 base = texture(u_diffuse, DIFFUSE_UV) * tint;
  vec3 colour = (u_ambientColor + diffuse) * base.rgb;
#if REFLECTION
  colour += texture(u_reflection, sphere).rgb * u_reflectionStrength;
#endif
  return vec4(colour, base.a);
}
)";

// The switches of the program drawn through setters: every feature, the
// diffuse coordinate chosen by a uniform.
inline constexpr char kLitEveryFeature[] = R"(#define REFLECTION 1
#define SPHERE_MAP 1
#define DIFFUSE_UV (u_useSphereMapForDiffuse ? sphere : v_texCoord)
#define FLAT_NORMALS 0
)";

// Lit, textured and sphere-mapped mesh.
inline constexpr auto kLitVertexText = JoinSources(R"(in vec3 a_position;
in vec3 a_normal;
in vec2 a_texCoord;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
)",
                                                   kLitVertexShared, R"(void main() {
  PassLitVaryings(u_model, u_normalMatrix);
}
)");

inline constexpr auto kLitFragmentText = JoinSources(kLitFragmentShared, R"(uniform vec4 u_color;
void main() {
  fragColor = LitColor(u_color);
}
)");

// The lit program once per instance: model matrix and colour per instance.
// The normal matrix is the model's cofactor matrix, the inverse transpose
// times the determinant, turned positive; the normalising takes the factor out.
inline constexpr auto kInstancedVertexText = JoinSources(R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_texCoord;
layout(location = 3) in vec4 a_modelCol0;
layout(location = 4) in vec4 a_modelCol1;
layout(location = 5) in vec4 a_modelCol2;
layout(location = 6) in vec4 a_modelCol3;
layout(location = 7) in vec4 a_instanceColor;
flat out vec4 v_color;
)",
                                                         kLitVertexShared, R"(void main() {
  mat4 model = mat4(a_modelCol0, a_modelCol1, a_modelCol2, a_modelCol3);
  mat3 m = mat3(model);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  PassLitVaryings(model, cofactors * sign(dot(m[0], cofactors[0])));
  v_color = a_instanceColor;
}
)");

inline constexpr auto kInstancedFragmentText = JoinSources(R"(flat in vec4 v_color;
)",
                                                           kLitFragmentShared, R"(void main() {
  fragColor = LitColor(v_color);
}
)");

// A lit program's full text: the version line, the switches, the text.
inline std::string LitSource(const char* switches, const char* text) {
  return std::string(kGlslVersion) + switches + text;
}

inline constexpr const char* kLitVertexBody = kLitVertexText.data();
inline constexpr const char* kLitFragmentBody = kLitFragmentText.data();
inline constexpr const char* kInstancedVertexBody = kInstancedVertexText.data();
inline constexpr const char* kInstancedFragmentBody = kInstancedFragmentText.data();

}  // namespace Tovrel::Game::Res::Internal

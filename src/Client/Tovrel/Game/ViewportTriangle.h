// The vertex shader of full-view passes: one triangle that covers the
// viewport, made from gl_VertexID alone (draw 3 vertices with any vertex
// array bound), passing the viewport's texture coordinate as v_texCoord.
#pragma once

namespace Tovrel::Game {

inline constexpr const char* kViewportTriangleVertexSource = R"(
#version 330 core
out vec2 v_texCoord;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  v_texCoord = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

}  // namespace Tovrel::Game

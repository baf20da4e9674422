/*
 * Uploads meshes into a GL vertex array and buffer, frees them, and builds the fallback counter
 * cylinder as a plain triangle list. UploadMesh first empties the mesh it is given, so on empty
 * input it returns false and leaves the mesh empty. After an upload it records the vertex count,
 * whether the normals are flat, and the box around the positions. ProceduralCounterVertices builds
 * both caps and the side from the same 32-point ring.
 */
#include "Tovrel/Zelvane/Client/GameObject/GridMeshes.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace Tovrel::Zelvane::Client::GameObject {

namespace {

constexpr int kSegments = 32;

// The attributes are interleaved with a stride of one vertex. Because a buffer is bound to
// GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into that buffer.
void PointAttribute(GLuint location, GLint size, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertexData),
                        reinterpret_cast<const void*>(offset));
}

MeshVertexData Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
  return {position, normal, uv};
}

glm::vec2 RingPoint(int segment) {
  // segment % kSegments wraps, so segment 32 lands on segment 0's point and closes the ring.
  // Segment 8 is at angle pi/2, about (0, 1).
  const float angle = static_cast<float>(segment % kSegments) * 2.0f * std::numbers::pi_v<float> / kSegments;
  return {std::cos(angle), std::sin(angle)};
}

// A cap at height z: triangles from the centre, wound to face `up` or down.
void AddCap(std::vector<MeshVertexData>& out, float z, bool up) {
  // The cap's triangles get uv 0.5 + 0.5 * point, mapping the unit disc into the unit square;
  // point (1, 0) gets uv (1, 0.5). Swapping va and vb on the bottom cap reverses the winding so
  // that it faces down.
  const glm::vec3 normal(0.0f, 0.0f, up ? 1.0f : -1.0f);
  for (int i = 0; i < kSegments; ++i) {
    const glm::vec2 a = RingPoint(i), b = RingPoint(i + 1);
    const MeshVertexData centre = Vertex({0.0f, 0.0f, z}, normal, {0.5f, 0.5f});
    const MeshVertexData va = Vertex({a, z}, normal, 0.5f + 0.5f * a);
    const MeshVertexData vb = Vertex({b, z}, normal, 0.5f + 0.5f * b);
    out.push_back(centre);
    out.push_back(up ? va : vb);
    out.push_back(up ? vb : va);
  }
}

void AddSide(std::vector<MeshVertexData>& out) {
  for (int j = 0; j < kSegments; ++j) {
    const glm::vec2 a = RingPoint(j), b = RingPoint(j + 1);
    // u goes from 0 to 1 around the side. The last segment ends at u = 1 on the same position as u
    // = 0, so the texture does not wrap back through the whole range on that quad.
    const float ua = static_cast<float>(j) / kSegments, ub = static_cast<float>(j + 1) / kSegments;
    // The normals point out radially, (a, 0), so the side shades smoothly, and two triangles per
    // segment cover the quad.
    const MeshVertexData top_a = Vertex({a, 0.5f}, {a, 0.0f}, {ua, 1.0f});
    const MeshVertexData bottom_a = Vertex({a, -0.5f}, {a, 0.0f}, {ua, 0.0f});
    const MeshVertexData top_b = Vertex({b, 0.5f}, {b, 0.0f}, {ub, 1.0f});
    const MeshVertexData bottom_b = Vertex({b, -0.5f}, {b, 0.0f}, {ub, 0.0f});
    for (const MeshVertexData& v : {bottom_a, bottom_b, top_b, bottom_a, top_b, top_a}) out.push_back(v);
  }
}

// True only when the count is a multiple of three and each triangle's three normals are equal. The
// procedural cylinder gives false, because the two side normals of each segment differ.
bool HasFlatNormals(std::span<const MeshVertexData> vertices) {
  if (vertices.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < vertices.size(); i += 3)
    if (vertices[i].normal != vertices[i + 1].normal || vertices[i].normal != vertices[i + 2].normal) return false;
  return true;
}

}  // namespace

bool UploadMesh(std::span<const MeshVertexData> vertices, MeshBuffers& mesh) {
  DestroyMesh(mesh);
  if (vertices.empty()) return false;
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
  PointAttribute(0, 3, offsetof(MeshVertexData, position));
  PointAttribute(1, 3, offsetof(MeshVertexData, normal));
  PointAttribute(2, 2, offsetof(MeshVertexData, texCoord));
  // The attribute setup is now stored in the vertex array. The GL_ARRAY_BUFFER binding is not part
  // of that state, so unbinding it afterwards loses nothing.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  mesh.vertexCount = static_cast<int>(vertices.size());
  mesh.flatNormals = HasFlatNormals(vertices);
  // The box starts from the first vertex rather than from zero, so a mesh lying wholly above the
  // origin does not get a box that reaches down to 0.
  mesh.lowest = mesh.highest = vertices.front().position;
  for (const MeshVertexData& vertex : vertices) {
    mesh.lowest = glm::min(mesh.lowest, vertex.position);
    mesh.highest = glm::max(mesh.highest, vertex.position);
  }
  return true;
}

void DestroyMesh(MeshBuffers& mesh) {
  if (mesh.vertexBuffer != 0) glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.vertexArray != 0) glDeleteVertexArrays(1, &mesh.vertexArray);
  // This also zeroes the count and the bounds, and zero names are skipped, so destroying an empty
  // mesh or destroying one twice does no GL calls.
  mesh = MeshBuffers{};
}

std::vector<MeshVertexData> ProceduralCounterVertices() {
  std::vector<MeshVertexData> vertices;
  // Each segment adds 3 vertices on each cap and 6 on the side, 12 in all, so the cylinder has 384
  // vertices.
  vertices.reserve(kSegments * 12);
  AddCap(vertices, 0.5f, true);
  AddCap(vertices, -0.5f, false);
  AddSide(vertices);
  return vertices;
}

}  // namespace Tovrel::Zelvane::Client::GameObject

// A small writer of 3DS model files (the chunked binary format of 3D Studio):
// one named object holding one triangle mesh with its vertices, faces and
// texture coordinates, which is all the game's loader reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zelvane::MediaTool {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(const Vec3& a, const Vec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3& a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}

// Little-endian fields of the format, appended to `out`.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);
void PutF32(std::vector<std::uint8_t>& out, float value);

struct Vec2 {
  float u = 0, v = 0;
};

// Collects triangles and writes them as a 3DS file. Every triangle is stored
// counter-clockwise seen from the side its `outward` direction points to, so
// that the loader's face normals point out of the solid.
class MeshBuilder {
 public:
  template <class Uv>
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward, const Uv& uv) {
    Add(a, b, c, outward, {uv(a), uv(b), uv(c)});
  }
  // A planar quad given round its edge in either direction.
  template <class Uv>
  void AddQuad(const Vec3 (&corners)[4], const Vec3& outward, const Uv& uv) {
    AddTriangle(corners[0], corners[1], corners[2], outward, uv);
    AddTriangle(corners[0], corners[2], corners[3], outward, uv);
  }

  std::size_t VertexCount() const { return positions_.size(); }
  // The whole file. Throws std::runtime_error beyond the format's 65535
  // vertices or faces, or with a texture coordinate outside [0, 1).
  std::vector<std::uint8_t> Encode(const std::string& object_name) const;

 private:
  void Add(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, std::array<Vec2, 3> uvs);

  std::vector<Vec3> positions_;
  std::vector<Vec2> uvs_;
};

}  // namespace Zelvane::MediaTool

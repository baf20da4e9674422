/*
 * Turns the triangles collected by MeshBuilder into the bytes of a 3DS file. Add fixes each
 * triangle's corner order as it arrives, and Encode later writes the vertices, faces and texture
 * coordinates as chunks nested main, editor, object, triangle mesh. Each chunk is built from its
 * already-encoded children, so its size is known when its header is written. All fields are
 * little-endian.
 */
#include "ThreeDsFile.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace Zelvane::MediaTool {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kMain = 0x4D4D, kVersion = 0x0002, kEditor = 0x3D3D, kMeshVersion = 0x3D3E, kObject = 0x4000,
                        kTriangleMesh = 0x4100, kVertices = 0x4110, kFaces = 0x4120, kTexCoords = 0x4140;
constexpr std::size_t kMaxCount = 65535;

// A chunk: its header, then `body` (its own data and children, already encoded).
Bytes Chunk(std::uint16_t id, const Bytes& body) {
  Bytes out;
  PutU16(out, id);
  // The size counts the 6-byte header (2 of id, 4 of size) as well as the body, so an empty body
  // gives 6.
  PutU32(out, static_cast<std::uint32_t>(body.size() + 6));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes U32Data(std::uint32_t value) {
  Bytes out;
  PutU32(out, value);
  return out;
}

double Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void PutU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, static_cast<std::uint16_t>(value));
  PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutF32(Bytes& out, float value) {
  PutU32(out, std::bit_cast<std::uint32_t>(value));
}

void MeshBuilder::Add(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, std::array<Vec2, 3> uvs) {
  // A negative dot product means the corners run clockwise seen from the outward side. Swapping b
  // and c reverses that, and uvs[1] and uvs[2] swap too so each coordinate stays with its corner.
  if (Dot(Cross(b - a, c - a), outward) < 0) {
    std::swap(b, c);
    std::swap(uvs[1], uvs[2]);
  }
  for (const Vec3& p : {a, b, c}) positions_.push_back(p);
  for (const Vec2& uv : uvs) uvs_.push_back(uv);
}

std::vector<std::uint8_t> MeshBuilder::Encode(const std::string& object_name) const {
  const std::size_t faces = positions_.size() / 3;
  // The counts are written as 16-bit fields, so this is checked before any bytes are written.
  if (positions_.size() > kMaxCount || faces > kMaxCount)
    throw std::runtime_error("3DS model '" + object_name + "' has more than 65535 vertices");
  Bytes vertices, face_list, coordinates;
  PutU16(vertices, static_cast<std::uint16_t>(positions_.size()));
  for (const Vec3& p : positions_) {
    PutF32(vertices, static_cast<float>(p.x));
    PutF32(vertices, static_cast<float>(p.y));
    PutF32(vertices, static_cast<float>(p.z));
  }
  PutU16(face_list, static_cast<std::uint16_t>(faces));
  for (std::size_t face = 0; face < faces; ++face) {
    // Vertices are not shared: face f uses vertices 3f, 3f+1 and 3f+2, so face 2 uses 6, 7 and 8.
    for (std::size_t corner = 0; corner < 3; ++corner) PutU16(face_list, static_cast<std::uint16_t>(face * 3 + corner));
    // Each face ends with a fourth 16-bit field, written as zero.
    PutU16(face_list, 0);
  }
  PutU16(coordinates, static_cast<std::uint16_t>(uvs_.size()));
  for (const Vec2& uv : uvs_) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(uv.u >= 0 && uv.u < 1 && uv.v >= 0 && uv.v < 1))
      throw std::runtime_error("3DS model '" + object_name + "' has a texture coordinate outside [0, 1)");
    PutF32(coordinates, uv.u);
    PutF32(coordinates, uv.v);
  }
  Bytes name(object_name.begin(), object_name.end());
  // The object name is NUL-terminated and comes just before its mesh chunk.
  name.push_back(0);
  const Bytes mesh = Chunk(
      kTriangleMesh, Join({Chunk(kVertices, vertices), Chunk(kFaces, face_list), Chunk(kTexCoords, coordinates)}));
  const Bytes editor = Chunk(kEditor, Join({Chunk(kMeshVersion, U32Data(3)), Chunk(kObject, Join({name, mesh}))}));
  return Chunk(kMain, Join({Chunk(kVersion, U32Data(3)), editor}));
}

}  // namespace Zelvane::MediaTool

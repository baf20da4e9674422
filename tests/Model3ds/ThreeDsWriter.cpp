/*
 * Builds 3DS-style byte files for the loader tests from trees of Chunk values. Each chunk holds an
 * id, its own data, child chunks, an optional stored length and a verbatim flag. Encode writes a
 * 16-bit id, a 32-bit length, the data and then the encoded children. The helpers nest as Main,
 * Editor, Object, Mesh and the vertex, face and texture-coordinate lists, while WithLength, Raw
 * and Nested make malformed or deep files.
 */
#include "ThreeDsWriter.h"

#include <utility>

#include "ThreeDsFile.h"

namespace ThreeDsWriter {

// The byte layout is the media tool's, which writes the game's models.
void PutU16(Bytes& out, std::uint16_t value) {
  Zelvane::MediaTool::PutU16(out, value);
}

void PutU32(Bytes& out, std::uint32_t value) {
  Zelvane::MediaTool::PutU32(out, value);
}

void PutF32(Bytes& out, float value) {
  Zelvane::MediaTool::PutF32(out, value);
}

// Names are stored with a terminating zero byte.
void PutString(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

Bytes Chunk::Encode() const {
  // A verbatim chunk is emitted as its bytes alone, ignoring id, children and length.
  if (verbatim) return data;
  Bytes body = data;
  for (const auto& child : children) {
    const Bytes encoded = child.Encode();
    body.insert(body.end(), encoded.begin(), encoded.end());
  }
  Bytes out;
  PutU16(out, id);
  // The default length counts the 6-byte header, the data and all children; a length set by
  // WithLength is written even when it is wrong.
  PutU32(out, length.value_or(static_cast<std::uint32_t>(body.size() + 6)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Chunk Chunk::WithLength(std::uint32_t stored) const {
  Chunk copy = *this;
  copy.length = stored;
  return copy;
}

Chunk Raw(std::uint16_t id, Bytes data, std::vector<Chunk> children) {
  return Chunk{id, std::move(data), std::move(children), std::nullopt, false};
}

Chunk Verbatim(Bytes bytes) {
  Chunk chunk;
  chunk.data = std::move(bytes);
  chunk.verbatim = true;
  return chunk;
}

// Writes all levels in one loop, so the depth does not deepen Encode's recursion. Each level's
// length covers itself and everything after it: with depth 2, a 10-byte body and an empty prefix,
// the lengths are 22, then 16.
Chunk Nested(std::uint16_t id, int depth, const Chunk& inner, const Bytes& prefix) {
  const Bytes body = inner.Encode();
  const std::size_t level_size = 6 + prefix.size();
  Bytes out;
  out.reserve(body.size() + level_size * static_cast<std::size_t>(depth));
  for (int level = 0; level < depth; ++level) {
    PutU16(out, id);
    PutU32(out, static_cast<std::uint32_t>(body.size() + level_size * static_cast<std::size_t>(depth - level)));
    out.insert(out.end(), prefix.begin(), prefix.end());
  }
  out.insert(out.end(), body.begin(), body.end());
  // Verbatim, so Encode returns these bytes unchanged.
  return Verbatim(std::move(out));
}

Chunk Main(std::vector<Chunk> children) {
  return Raw(0x4D4D, {}, std::move(children));
}

Chunk FileVersion(std::uint32_t version) {
  Bytes data;
  PutU32(data, version);
  return Raw(0x0002, std::move(data));
}

Chunk MeshVersion(std::uint32_t version) {
  Bytes data;
  PutU32(data, version);
  return Raw(0x3D3E, std::move(data));
}

Chunk Editor(std::vector<Chunk> children) {
  // The mesh version goes first, where the loader looks for it in an editor block.
  children.insert(children.begin(), MeshVersion(3));
  return Raw(0x3D3D, {}, std::move(children));
}

Chunk Object(const std::string& name, std::vector<Chunk> children) {
  Bytes data;
  PutString(data, name);
  return Raw(0x4000, std::move(data), std::move(children));
}

Chunk Mesh(std::vector<Chunk> children) {
  return Raw(0x4100, {}, std::move(children));
}

Chunk Vertices(const std::vector<glm::vec3>& positions) {
  Bytes data;
  PutU16(data, static_cast<std::uint16_t>(positions.size()));
  for (const auto& p : positions) {
    PutF32(data, p.x);
    PutF32(data, p.y);
    PutF32(data, p.z);
  }
  return Raw(0x4110, std::move(data));
}

Chunk Faces(const std::vector<Face>& faces, std::vector<Chunk> children) {
  Bytes data;
  PutU16(data, static_cast<std::uint16_t>(faces.size()));
  // Each face takes 8 bytes: three vertex indices, then the flags.
  for (const auto& f : faces) {
    PutU16(data, f.a);
    PutU16(data, f.b);
    PutU16(data, f.c);
    PutU16(data, f.flags);
  }
  return Raw(0x4120, std::move(data), std::move(children));
}

Chunk TexCoords(const std::vector<glm::vec2>& coordinates) {
  Bytes data;
  PutU16(data, static_cast<std::uint16_t>(coordinates.size()));
  for (const auto& c : coordinates) {
    PutF32(data, c.x);
    PutF32(data, c.y);
  }
  return Raw(0x4140, std::move(data));
}

// Stores the zero-terminated material name, a count and that many face indices.
Chunk MaterialGroup(const std::string& material, const std::vector<std::uint16_t>& faces) {
  Bytes data;
  PutString(data, material);
  PutU16(data, static_cast<std::uint16_t>(faces.size()));
  for (auto face : faces) PutU16(data, face);
  return Raw(0x4130, std::move(data));
}

Bytes Model(std::vector<Chunk> objects) {
  return Main({FileVersion(3), Editor(std::move(objects))}).Encode();
}

Bytes SingleMesh(std::vector<Chunk> meshChildren) {
  return Model({Object("Mesh", {Mesh(std::move(meshChildren))})});
}

}  // namespace ThreeDsWriter

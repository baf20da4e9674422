#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

// A tiny writer of 3DS chunk trees, so that tests and fuzz seeds describe
// their files as nested chunks instead of hand-counted bytes.
namespace ThreeDsWriter {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& out, std::uint16_t value);
void PutU32(Bytes& out, std::uint32_t value);
void PutF32(Bytes& out, float value);
void PutString(Bytes& out, const std::string& text);  // with its zero byte

struct Chunk {
  std::uint16_t id = 0;
  Bytes data;                           // the chunk's own data
  std::vector<Chunk> children;          // written after the data
  std::optional<std::uint32_t> length;  // stored in place of the true length
  bool verbatim = false;                // data written as it is, without a header

  Bytes Encode() const;
  // The same chunk with a wrong length stored in its header.
  Chunk WithLength(std::uint32_t stored) const;
};

struct Face {
  std::uint16_t a, b, c;
  std::uint16_t flags = 0;
};

Chunk Raw(std::uint16_t id, Bytes data = {}, std::vector<Chunk> children = {});
// Bytes already encoded, placed among chunks as they are.
Chunk Verbatim(Bytes bytes);
// `depth` chunks of one ID, each holding `prefix` and then the next, around
// `inner`; built without recursion so that the depth may be huge.
Chunk Nested(std::uint16_t id, int depth, const Chunk& inner, const Bytes& prefix = {});
Chunk Main(std::vector<Chunk> children);
Chunk FileVersion(std::uint32_t version);
Chunk MeshVersion(std::uint32_t version);
// An editor block that starts with a mesh version of 3.
Chunk Editor(std::vector<Chunk> children);
Chunk Object(const std::string& name, std::vector<Chunk> children);
Chunk Mesh(std::vector<Chunk> children);
Chunk Vertices(const std::vector<glm::vec3>& positions);
Chunk Faces(const std::vector<Face>& faces, std::vector<Chunk> children = {});
Chunk TexCoords(const std::vector<glm::vec2>& coordinates);
Chunk MaterialGroup(const std::string& material, const std::vector<std::uint16_t>& faces);

// A whole file: version 3, an editor block and the given objects.
Bytes Model(std::vector<Chunk> objects);
// A whole file with one object holding one triangle mesh of these children.
Bytes SingleMesh(std::vector<Chunk> meshChildren);

}  // namespace ThreeDsWriter

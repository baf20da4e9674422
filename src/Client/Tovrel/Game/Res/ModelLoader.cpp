/*
 * Parses a 3DS model held in memory into a flat list of triangle vertices. LoadMesh checks the
 * first chunk, then hands it to four mutually recursive walkers. Each walker reads a child's
 * six-byte header, dispatches on its ID and adds the child's consumed bytes to the parent's count
 * until the parent's length is reached. Mesh chunks fill the shared C3DSObject, keeping only the
 * first vertex, face and texture-coordinate lists, while every other chunk is skipped whole. Each
 * walk holds a NestingGuard that bounds recursion through m_depth, and after the walk
 * BuildMeshVertices expands the faces into three vertices each.
 */
#include "Tovrel/Game/Res/ModelLoader.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <utility>

#include "Tovrel/Game/Res/Internal/ThreeDsChunkIds.h"
#include "Tovrel/Game/Res/Internal/ThreeDsObject.h"

namespace Tovrel::Game::Res {

namespace {

using namespace ThreeDs;

[[noreturn]] void ThrowEndOfFile() {
  throw std::runtime_error("Unexpected end of file.");
}

template <typename... Args>
[[noreturn]] void ThrowMalformed(fmt::format_string<Args...> format, Args&&... args) {
  throw std::runtime_error("Error in 3DS model loading: " + fmt::format(format, std::forward<Args>(args)...));
}

// The file is little-endian whatever the host is.
std::uint16_t LoadU16(const std::uint8_t* p) {
  // Byte 0 is the low byte, so {0x34, 0x12} gives 0x1234.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float LoadF32(const std::uint8_t* p) {
  // The four little-endian bytes are reinterpreted as a float bit pattern, so the buffer is never
  // read through a float pointer.
  return std::bit_cast<float>(LoadU32(p));
}

// Texture coordinates may lie outside [0, 1] to repeat the texture; the
// offset of 10 brings small negative values to the positive side before the
// remainder, so that -0.25 maps to 0.75.
float WrapTexCoord(float stored) {
  return std::fmod(stored + 10.0f, 1.0f);
}

// A vertex is three floats (12 bytes), a face three indices plus a flags word (8 bytes), and a
// texture coordinate two floats (8 bytes); the handlers multiply these by the stored counts.
constexpr std::uint64_t kVertexSize = 3 * sizeof(float);
constexpr std::uint64_t kFaceSize = 4 * sizeof(std::uint16_t);
constexpr std::uint64_t kTexCoordSize = 2 * sizeof(float);

}  // namespace

// Counts the walks open at once; every walk opens one while it runs.
class ModelLoader::NestingGuard {
 public:
  explicit NestingGuard(ModelLoader& loader) : m_loader(loader) {
    // The count is taken back before throwing, because a constructor that throws never reaches its
    // destructor and the loader's depth would otherwise stay one too high.
    if (++m_loader.m_depth > kMaxNesting) {
      --m_loader.m_depth;
      ThrowMalformed("chunks are nested deeper than {} levels.", kMaxNesting);
    }
  }
  ~NestingGuard() { --m_loader.m_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  ModelLoader& m_loader;
};

ModelLoader::ModelLoader(std::vector<std::uint8_t> bytes, bool computeNormals)
    : m_bytes(std::move(bytes)), m_computeNormals(computeNormals) {}

ModelLoader::~ModelLoader() = default;

// Each call starts a fresh object and depth. The primary chunk's header is read here and its
// children are walked by the same top-level walker that the editor block uses. Example: a 4-byte
// input throws end of file, and a 6-byte input with another ID throws the PRIMARY message.
std::vector<ModelLoader::MeshVertex> ModelLoader::LoadMesh() {
  m_object = std::make_unique<C3DSObject>();
  m_depth = 0;

  // The ID is checked before the length so that a file of another kind gets
  // the plain "not a 3DS file" message.
  if (m_bytes.size() - m_position < kHeaderSize) ThrowEndOfFile();
  if (LoadU16(m_bytes.data() + m_position) != kPrimary) {
    throw std::runtime_error("Error in 3DS model loading: ID is not PRIMARY.");
  }
  Chunk primary;
  ReadChunk(primary);
  ProcessNextChunk(primary);
  return BuildMeshVertices(*m_object);
}

// Reading primitives ----------------------------------------------------------

void ModelLoader::ReadChunk(Chunk& chunk) {
  // The 6-byte header is a 16-bit ID and then a 32-bit length that counts the header itself.
  // Example: bytes 02 00 0E 00 00 00 give ID 0x0002 and length 14, leaving 8 bytes for data and
  // children. bytesRead starts at 6 so that the walkers compare it with the whole length.
  std::uint8_t header[kHeaderSize];
  chunk.start = m_position;
  ReadData(header, kHeaderSize);
  chunk.id = LoadU16(header);
  chunk.length = LoadU32(header + 2);
  chunk.bytesRead = kHeaderSize;
  // A length that does not even cover the header would let a walk stand still.
  if (chunk.length < kHeaderSize) {
    ThrowMalformed("chunk 0x{:04X} at offset {} has a length of {}, shorter than its header.", chunk.id, chunk.start,
                   chunk.length);
  }
}

void ModelLoader::ReadData(std::uint8_t* destination, std::uint64_t count) {
  // The check throws before anything is copied, so on failure the position is unchanged.
  if (count > m_bytes.size() - m_position) ThrowEndOfFile();
  if (count > 0) std::memcpy(destination, m_bytes.data() + m_position, count);
  m_position += count;
}

// Consumes a zero-terminated string and returns its length including the terminator, e.g. 4 for
// "Box". The caller adds that to its chunk's count, since this method does not know the chunk. A
// null destination discards the text.
std::uint64_t ModelLoader::ReadString(std::string* destination) {
  const auto* begin = m_bytes.data() + m_position;
  const auto* end = m_bytes.data() + m_bytes.size();
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, static_cast<std::size_t>(end - begin)));
  if (zero == nullptr) ThrowEndOfFile();
  if (destination != nullptr) destination->assign(begin, zero);
  const auto count = static_cast<std::uint64_t>(zero - begin) + 1;
  m_position += count;
  return count;
}

// Returns a pointer into m_bytes rather than a copy; it stays valid while the byte vector is not
// changed. A count of -1 means the rest of the chunk: with length 20 and bytesRead 8, 12 bytes are
// taken. The position and the chunk's count advance by the same amount.
const std::uint8_t* ModelLoader::ReadIntoBuffer(Chunk& chunk, std::int64_t count) {
  std::uint64_t size = static_cast<std::uint64_t>(count);
  if (count < 0) {
    if (chunk.bytesRead > chunk.length) {
      ThrowMalformed("chunk 0x{:04X} at offset {} holds more data than its length of {}.", chunk.id, chunk.start,
                     chunk.length);
    }
    size = chunk.length - chunk.bytesRead;
  }
  if (size > m_bytes.size() - m_position) ThrowEndOfFile();
  const std::uint8_t* data = m_bytes.data() + m_position;
  m_position += size;
  chunk.bytesRead += size;
  return data;
}

// The value sits in a sub-chunk of its own. Its header is read and its whole length is skipped,
// and that length is added to the parent. After SkipChunk it equals the sub-chunk's own count.
void ModelLoader::ReadColorChunk(Chunk& chunk) {
  Chunk colour;
  ReadChunk(colour);
  SkipChunk(colour);
  chunk.bytesRead += colour.length;
}

std::uint16_t ModelLoader::ReadU16(Chunk& chunk) {
  // The chunk is checked first, so a count is never read out of the next chunk's bytes.
  RequireInChunk(chunk, sizeof(std::uint16_t));
  return LoadU16(ReadIntoBuffer(chunk, sizeof(std::uint16_t)));
}

// Consumes everything the chunk has left, data and children alike, so the walkers stay aligned on
// the next sibling.
void ModelLoader::SkipChunk(Chunk& chunk) {
  ReadIntoBuffer(chunk, -1);
}

void ModelLoader::RequireInChunk(const Chunk& chunk, std::uint64_t count) const {
  // The first test keeps length - bytesRead from wrapping round when more was consumed than the
  // length allows.
  if (chunk.bytesRead > chunk.length || count > chunk.length - chunk.bytesRead) {
    ThrowMalformed("chunk 0x{:04X} at offset {} is too short for its data ({} bytes long, {} needed).", chunk.id,
                   chunk.start, chunk.length, chunk.bytesRead + count);
  }
}

// The version sits at the start of the chunk's data, whatever the length says.
void ModelLoader::CheckVersion(const Chunk& chunk, const char* what) const {
  // Reads by absolute offset and leaves the position alone, which is why callers skip the chunk
  // first and check afterwards. The bounds test is needed because a chunk of length 6 passes the
  // skip yet holds no version bytes.
  const std::uint64_t at = chunk.start + kHeaderSize;
  if (at > m_bytes.size() || m_bytes.size() - at < sizeof(std::uint16_t)) ThrowEndOfFile();
  const std::uint16_t version = LoadU16(m_bytes.data() + at);
  if (version > kMaxVersion) {
    ThrowMalformed("{} version {} is not supported (at most {}).", what, version, kMaxVersion);
  }
}

// Walks -----------------------------------------------------------------------

void ModelLoader::ProcessNextChunk(Chunk& parent) {
  // Every walker holds a guard for its whole loop, so the depth equals the number of walks on the
  // stack.
  NestingGuard guard(*this);
  while (parent.bytesRead < parent.length) {
    Chunk child;
    ReadChunk(child);
    switch (child.id) {
      case kFileVersion:
        SkipChunk(child);
        CheckVersion(child, "file");
        break;
      // The mesh version must be the editor block's first child. Because it is read as a separate
      // chunk, its length is added to the editor's count by hand before this same walker takes the
      // remaining children.
      case kEditor: {
        Chunk meshVersion;
        ReadChunk(meshVersion);
        if (meshVersion.id != kMeshVersion) {
          ThrowMalformed("the editor block starts with chunk 0x{:04X} instead of the mesh version.", meshVersion.id);
        }
        SkipChunk(meshVersion);
        CheckVersion(meshVersion, "mesh");
        child.bytesRead += meshVersion.length;
        ProcessNextChunk(child);
        break;
      }
      case kNamedObject:
        // The object's name is read and dropped; its bytes, terminator included, count toward the
        // object chunk before its children are walked.
        child.bytesRead += ReadString(nullptr);
        ProcessNextObjectChunk(child);
        break;
      case kMaterial:
        ProcessNextMaterialChunk(child);
        break;
      case kKeyFrame:
        ProcessNextKeyFrameChunk(child);
        break;
      default:
        SkipChunk(child);
        break;
    }
    // Each branch leaves child.bytesRead equal to what it consumed, and adding it here is what
    // lets the loop end exactly at the parent's length.
    parent.bytesRead += child.bytesRead;
  }
}

void ModelLoader::ProcessNextObjectChunk(Chunk& parent) {
  NestingGuard guard(*this);
  while (parent.bytesRead < parent.length) {
    Chunk child;
    ReadChunk(child);
    switch (child.id) {
      case kTriangleMesh:
        ProcessNextObjectChunk(child);
        // Normals are computed when a mesh block closes, from whichever vertex and face lists have
        // been kept by then.
        if (m_computeNormals) ComputeNormals();
        break;
      case kVertexList:
        FillVertexBuffer(child);
        break;
      case kFaceList:
        FillIndexBuffer(child);
        break;
      case kFaceMaterial:
        SortIndicesByMaterial(child);
        break;
      case kTexCoords:
        FillTexCoordBuffer(child);
        break;
      default:
        SkipChunk(child);
        break;
    }
    parent.bytesRead += child.bytesRead;
  }
}

void ModelLoader::ProcessNextMaterialChunk(Chunk& parent) {
  NestingGuard guard(*this);
  while (parent.bytesRead < parent.length) {
    Chunk child;
    ReadChunk(child);
    switch (child.id) {
      case kAmbientColour:
      case kDiffuseColour:
      case kSpecularColour:
      case kShininess:
        // Only the first value is passed over here; a second one (the gamma
        // corrected colour) comes round as the next child and is skipped.
        ReadColorChunk(child);
        break;
      case kTextureMap:
        // A texture map block is walked recursively by this walker, and none of its content is
        // kept.
        ProcessNextMaterialChunk(child);
        break;
      default:
        SkipChunk(child);
        break;
    }
    parent.bytesRead += child.bytesRead;
  }
}

void ModelLoader::ProcessNextKeyFrameChunk(Chunk& parent) {
  NestingGuard guard(*this);
  while (parent.bytesRead < parent.length) {
    Chunk child;
    ReadChunk(child);
    switch (child.id) {
      case kObjectNode:
        // Object nodes are walked recursively; their header and ID chunks are read field by field,
        // and all of the data is dropped.
        ProcessNextKeyFrameChunk(child);
        break;
      case kNodeHeader:
        child.bytesRead += ReadString(nullptr);
        ReadIntoBuffer(child, 6);  // flags (4 bytes) and parent index (2 bytes)
        break;
      case kNodeId:
        ReadIntoBuffer(child, 2);
        break;
      default:
        SkipChunk(child);
        break;
    }
    parent.bytesRead += child.bytesRead;
  }
}

// Mesh handlers ---------------------------------------------------------------

void ModelLoader::FillVertexBuffer(Chunk& chunk) {
  // Only the first non-empty vertex list is kept; a later list, or a count of zero, is passed over
  // by the final skip. Example: a count of 3 needs 36 bytes, so the chunk must be at least 6 + 2 +
  // 36 = 44 bytes long.
  const std::uint16_t count = ReadU16(chunk);
  if (count > 0 && m_object->vertices.empty()) {
    // Checking against the chunk, not only the file, keeps a count larger than the chunk from
    // reading a sibling's bytes as vertices.
    RequireInChunk(chunk, count * kVertexSize);
    const std::uint8_t* data = ReadIntoBuffer(chunk, static_cast<std::int64_t>(count * kVertexSize));
    m_object->vertices.resize(count);
    for (auto& vertex : m_object->vertices) {
      vertex = {LoadF32(data), LoadF32(data + 4), LoadF32(data + 8)};
      data += kVertexSize;
    }
  }
  SkipChunk(chunk);
}

void ModelLoader::FillIndexBuffer(Chunk& chunk) {
  // The same first-list rule applies as for vertices; a count of 2 needs 16 bytes, 8 per face.
  const std::uint16_t count = ReadU16(chunk);
  if (count > 0 && m_object->faces.empty()) {
    RequireInChunk(chunk, count * kFaceSize);
    const std::uint8_t* data = ReadIntoBuffer(chunk, static_cast<std::int64_t>(count * kFaceSize));
    m_object->faces.resize(count);
    for (auto& face : m_object->faces) {
      face.a = LoadU16(data);
      face.b = LoadU16(data + 2);
      face.c = LoadU16(data + 4);  // the face flags follow and are not needed
      data += kFaceSize;
    }
  }
  // Material groups and smoothing groups nested after the faces go with the rest.
  SkipChunk(chunk);
}

// Reads the material name and a 16-bit count, then skips the rest of the chunk; nothing is stored
// and the face order stays as it was.
void ModelLoader::SortIndicesByMaterial(Chunk& chunk) {
  chunk.bytesRead += ReadString(nullptr);
  ReadU16(chunk);
  SkipChunk(chunk);
}

void ModelLoader::FillTexCoordBuffer(Chunk& chunk) {
  const std::uint16_t count = ReadU16(chunk);
  // A flag, not emptiness, marks the first list as taken. Example: stored (1.25, -0.5) becomes
  // (0.25, 0.5).
  if (count > 0 && !m_object->texCoordsLoaded) {
    m_object->texCoordsLoaded = true;
    RequireInChunk(chunk, count * kTexCoordSize);
    const std::uint8_t* data = ReadIntoBuffer(chunk, static_cast<std::int64_t>(count * kTexCoordSize));
    m_object->texCoords.resize(count);
    for (auto& texCoord : m_object->texCoords) {
      texCoord = {WrapTexCoord(LoadF32(data)), WrapTexCoord(LoadF32(data + 4))};
      data += kTexCoordSize;
    }
  }
  SkipChunk(chunk);
}

// Result ----------------------------------------------------------------------

namespace {

[[noreturn]] void ThrowBadFace(std::size_t face, std::uint16_t index, std::size_t vertexCount) {
  ThrowMalformed("face {} refers to vertex {}, but the mesh has {} vertices.", face, index, vertexCount);
}

}  // namespace

void ModelLoader::ComputeNormals() {
  // Both lists keep their first content, so once the normals exist a later
  // mesh block would only compute them again; skipping keeps a file made of
  // many mesh blocks from costing time in proportion to blocks times faces.
  if (m_object->normalsComputed) return;
  const auto& vertices = m_object->vertices;
  for (std::size_t i = 0; i < m_object->faces.size(); ++i) {
    auto& face = m_object->faces[i];
    for (std::uint16_t index : {face.a, face.b, face.c}) {
      // The face list may name vertices that are absent, so indices are checked before they are
      // used to index the vector.
      if (index >= vertices.size()) ThrowBadFace(i, index, vertices.size());
    }
    const glm::vec3& a = vertices[face.a];
    const glm::vec3& b = vertices[face.b];
    const glm::vec3& c = vertices[face.c];
    // Same direction as (B - A) x (C - A): out of a counter-clockwise face.
    glm::vec3 normal = glm::cross(c - b, a - b);
    const float length = glm::length(normal);
    // A degenerate face has a zero-length normal, which is kept at (0,0,0) instead of being
    // divided into NaNs.
    if (length > 0.0f) normal /= length;
    face.normal = normal;
  }
  // The flag stays false while no faces are loaded, so a mesh block that comes before the face
  // list does not stop a later block from computing normals.
  m_object->normalsComputed = !m_object->faces.empty();
}

// Expands each face into three separate vertices that share the face's normal, so shared corners
// are duplicated and shading is flat. Indices are checked again because ComputeNormals may not
// have run. Example: 2 faces give 6 vertices.
std::vector<ModelLoader::MeshVertex> ModelLoader::BuildMeshVertices(const C3DSObject& object) const {
  std::vector<MeshVertex> result;
  result.reserve(object.faces.size() * 3);
  for (std::size_t i = 0; i < object.faces.size(); ++i) {
    const auto& face = object.faces[i];
    for (std::uint16_t index : {face.a, face.b, face.c}) {
      if (index >= object.vertices.size()) ThrowBadFace(i, index, object.vertices.size());
      MeshVertex vertex;
      vertex.position = object.vertices[index];
      vertex.normal = face.normal;
      // A vertex index beyond the texture-coordinate list keeps the default (0,0).
      if (index < object.texCoords.size()) vertex.texCoord = object.texCoords[index];
      result.push_back(vertex);
    }
  }
  return result;
}

}  // namespace Tovrel::Game::Res

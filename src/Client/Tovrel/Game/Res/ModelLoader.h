#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace Tovrel::Game::Res {

// Reads a model file in the 3DS format (the chunked binary format of 3D Studio)
// into a flat triangle list ready for an interleaved vertex buffer.
//
// One mesh is built: from the first vertex list, the first face list and the
// first texture-coordinate list found in the file, whichever object each of
// them belongs to. Materials, key frames, lights, cameras and unknown chunks are
// walked over and nothing of them is kept; the caller chooses the texture.
//
// The loader only parses bytes already in memory: it opens no file and touches
// no GL state. A loader is made for one file and serves one LoadMesh call; it
// shares nothing, so separate loaders may run on separate threads.
class ModelLoader {
 public:
  // One vertex of the result, uploaded unchanged: attribute 0 is the position
  // (3 floats at offset 0), 1 the normal (3 floats at offset 12), 2 the
  // texture coordinate (2 floats at offset 24), stride 32.
  struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 texCoord{0.0f};
  };

  // Takes the whole file's bytes over. With computeNormals false every normal
  // of the result is (0, 0, 0).
  ModelLoader(std::vector<std::uint8_t> bytes, bool computeNormals);
  ~ModelLoader();

  ModelLoader(const ModelLoader&) = delete;
  ModelLoader& operator=(const ModelLoader&) = delete;

  // Parses the file and returns three vertices per face, in face order and in
  // the order a, b, c within a face; empty when the file holds no faces.
  // Positions are as stored (no change of axes or scale); texture coordinates
  // are wrapped as fmod(stored + 10, 1), which is in [0, 1) for any stored
  // value above -10, and are (0, 0) for a vertex without one.
  //
  // Throws std::runtime_error on malformed input: "Unexpected end of file."
  // when a read or a skip would pass the end of the bytes, and a message
  // starting with "Error in 3DS model loading:" for anything else (wrong first
  // chunk, unsupported version, inconsistent length or count, a face that
  // names a missing vertex, nesting too deep). Nothing is returned then.
  //
  // The read position is not set back: a second call on the same loader reads
  // past the model and fails.
  std::vector<MeshVertex> LoadMesh();

 private:
  // One chunk being read: its header and how much of it has been consumed.
  struct Chunk {
    std::uint16_t id = 0;
    std::uint32_t length = 0;     // as stored: header, own data and children
    std::uint64_t bytesRead = 0;  // 6 once the header is read
    std::uint64_t start = 0;      // offset of the header in the file
  };
  struct C3DSObject;  // the mesh gathered so far (Internal/ThreeDsObject.h)

  // Reading primitives; each throws "Unexpected end of file." rather than
  // pass the end of the bytes.
  void ReadChunk(Chunk& chunk);
  void ReadData(std::uint8_t* destination, std::uint64_t count);
  std::uint64_t ReadString(std::string* destination);
  const std::uint8_t* ReadIntoBuffer(Chunk& chunk, std::int64_t count);
  void ReadColorChunk(Chunk& chunk);
  std::uint16_t ReadU16(Chunk& chunk);
  void SkipChunk(Chunk& chunk);

  // Walks over the children of a chunk whose header has just been read.
  void ProcessNextChunk(Chunk& parent);
  void ProcessNextObjectChunk(Chunk& parent);
  void ProcessNextMaterialChunk(Chunk& parent);
  void ProcessNextKeyFrameChunk(Chunk& parent);

  // Handlers of the mesh chunks; each consumes its chunk's full length.
  void FillVertexBuffer(Chunk& chunk);
  void FillIndexBuffer(Chunk& chunk);
  void SortIndicesByMaterial(Chunk& chunk);
  void FillTexCoordBuffer(Chunk& chunk);

  void RequireInChunk(const Chunk& chunk, std::uint64_t count) const;
  void CheckVersion(const Chunk& chunk, const char* what) const;
  void ComputeNormals();
  std::vector<MeshVertex> BuildMeshVertices(const C3DSObject& object) const;

  class NestingGuard;

  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_position = 0;
  bool m_computeNormals = false;
  std::unique_ptr<C3DSObject> m_object;
  int m_depth = 0;  // walks currently open, bounded to keep the stack small
};

static_assert(sizeof(ModelLoader::MeshVertex) == 32);
static_assert(offsetof(ModelLoader::MeshVertex, normal) == 12);
static_assert(offsetof(ModelLoader::MeshVertex, texCoord) == 24);

}  // namespace Tovrel::Game::Res

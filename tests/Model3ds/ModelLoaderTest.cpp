/*
 * Tests the 3DS model loader by building byte files with the ThreeDsWriter helpers, loading them
 * and checking the flat vertex list it returns, which holds three vertices per face, each with a
 * position, a face normal and a texture coordinate. Load and LoadError wrap building a fresh
 * loader and its single LoadMesh call. LoadError turns the loader's runtime errors into message
 * strings, so the case tables can match substrings. The tables cover faces, normals, texture
 * coordinates, ignored chunks, versions, malformed lengths and counts, deep nesting and every
 * truncation of a file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ThreeDsWriter.h"
#include "Tovrel/Game/Res/ModelLoader.h"

namespace {

using Tovrel::Game::Res::ModelLoader;
using namespace ThreeDsWriter;
using Vertex = ModelLoader::MeshVertex;

// Builds a new loader for each load because a loader serves one LoadMesh call (see ServesOneCall).
// With normals false, every normal comes back as zero.
std::vector<Vertex> Load(Bytes bytes, bool normals = true) {
  return ModelLoader(std::move(bytes), normals).LoadMesh();
}

// The message of the runtime error that loading throws, or "" when it loads.
std::string LoadError(Bytes bytes, bool normals = true) {
  try {
    Load(std::move(bytes), normals);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

std::vector<glm::vec3> Positions(const std::vector<Vertex>& mesh) {
  std::vector<glm::vec3> out;
  for (const auto& v : mesh) out.push_back(v.position);
  return out;
}

std::vector<glm::vec2> TexCoordsOf(const std::vector<Vertex>& mesh) {
  std::vector<glm::vec2> out;
  for (const auto& v : mesh) out.push_back(v.texCoord);
  return out;
}

// Compares exactly, without tolerance, which holds because both meshes come from the same numbers.
bool SameMesh(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].normal != b[i].normal || a[i].texCoord != b[i].texCoord) return false;
  }
  return true;
}

// Corners of a 2 by 2 square in the z = 0 plane. Both faces below run counter-clockwise seen from
// +Z: for 0-1-2, (2,0,0) x (2,2,0) = (0,0,4), which normalises to (0,0,1).
const std::vector<glm::vec3> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
// The fourth field is the face flags; the two faces differ there so the tests show the flags do
// not change the output.
const std::vector<Face> kSquareFaces = {{0, 1, 2, 0x0007}, {2, 3, 0, 0xFFFF}};

TEST(ModelLoader, BuildsATriangleWithPositionNormalAndTexCoord) {
  const auto mesh = Load(SingleMesh({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Faces({{0, 1, 2}}),
                                     TexCoords({{0.25f, 0.5f}, {0.75f, 0.0f}, {0.5f, 0.125f}})}));
  ASSERT_EQ(mesh.size(), 3u);
  EXPECT_EQ(mesh[0].position, glm::vec3(0, 0, 0));
  EXPECT_EQ(mesh[1].position, glm::vec3(1, 0, 0));
  EXPECT_EQ(mesh[2].position, glm::vec3(0, 1, 0));
  // The edges (1,0,0) and (0,1,0) give the cross product (0,0,1), already of unit length.
  for (const auto& v : mesh) EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));  // counter-clockwise seen from +Z
  EXPECT_EQ(mesh[0].texCoord, glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(mesh[1].texCoord, glm::vec2(0.75f, 0.0f));
  EXPECT_EQ(mesh[2].texCoord, glm::vec2(0.5f, 0.125f));
}

TEST(ModelLoader, EmitsThreeVerticesPerFaceInFaceAndIndexOrderWhateverTheFlags) {
  const auto mesh = Load(SingleMesh({Vertices(kSquare), Faces(kSquareFaces)}));
  EXPECT_EQ(Positions(mesh),
            (std::vector<glm::vec3>{kSquare[0], kSquare[1], kSquare[2], kSquare[2], kSquare[3], kSquare[0]}));
}

TEST(ModelLoader, FileWithoutFacesGivesAnEmptyMesh) {
  EXPECT_TRUE(Load(SingleMesh({Vertices(kSquare)})).empty());
  // Model({}) still writes the file version and an editor block holding its mesh version, but no
  // object.
  EXPECT_TRUE(Load(Model({})).empty());
}

// The first object has no texture-coordinate list, so those come from the second object, while its
// faces and vertices are ignored. Face 2-1-0 runs backwards, so vertex 2 (0.5) comes first, then 1
// (0.25), then 0 (0.125).
TEST(ModelLoader, TwoObjectsGiveTheFirstObjectsMeshWithTheFirstTexCoordsFound) {
  const std::vector<glm::vec3> second = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}, {9, 9, 9}};
  const auto mesh = Load(Model({
      Object("First", {Mesh({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Faces({{2, 1, 0}})})}),
      Object("Second", {Mesh({Vertices(second), Faces({{0, 1, 2}, {1, 2, 3}}),
                              TexCoords({{0.125f, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}})})}),
  }));
  EXPECT_EQ(Positions(mesh), (std::vector<glm::vec3>{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(TexCoordsOf(mesh), (std::vector<glm::vec2>{{0.5f, 0}, {0.25f, 0}, {0.125f, 0}}));
}

// Lists with zero entries do not count as found, so the second object's lists are used; its single
// texture coordinate reaches vertex 0 only.
TEST(ModelLoader, EmptyListsDoNotHideLaterOnes) {
  const auto mesh = Load(Model({
      Object("Empty", {Mesh({Vertices({}), Faces({}), TexCoords({})})}),
      Object("Full", {Mesh({Vertices(kSquare), Faces(kSquareFaces), TexCoords({{0.5f, 0.25f}})})}),
  }));
  ASSERT_EQ(mesh.size(), 6u);
  EXPECT_EQ(mesh[0].texCoord, glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(mesh[0].normal, glm::vec3(0, 0, 1));
}

// With two stored coordinates for four vertices, face 0-1-2 gives (0.5,0.5), (0.25,0.75), (0,0),
// and face 2-3-0 gives (0,0), (0,0), (0.5,0.5).
TEST(ModelLoader, VerticesWithoutTexCoordGetZero) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> stored;  // empty: no texture-coordinate chunk at all
    std::vector<glm::vec2> expected;
  };
  const Case cases[] = {
      {"none", {}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"shorter list",
       {{0.5f, 0.5f}, {0.25f, 0.75f}},
       {{0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Chunk> children = {Vertices(kSquare), Faces(kSquareFaces)};
    if (!c.stored.empty()) children.push_back(TexCoords(c.stored));
    EXPECT_EQ(TexCoordsOf(Load(SingleMesh(children))), c.expected);
  }
}

// The expected x is the stored value minus its floor: 2.5 gives 0.5, -0.25 gives 0.75, -3.5 gives
// 0.5 and 1.0 gives 0. The y value is stored negated, so for 0.25 the stored -0.25 becomes 0.75,
// which equals fmod(9.75, 1).
TEST(ModelLoader, WrapsTexCoordsIntoTheUnitRange) {
  const struct {
    float stored, expected;
  } cases[] = {{0.25f, 0.25f}, {1.0f, 0.0f}, {2.5f, 0.5f}, {-0.25f, 0.75f}, {0.0f, 0.0f}, {-3.5f, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto mesh = Load(SingleMesh(
        {Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Faces({{0, 0, 0}}), TexCoords({{c.stored, -c.stored}})}));
    ASSERT_EQ(mesh.size(), 3u);
    EXPECT_EQ(mesh[0].texCoord.x, c.expected);
    EXPECT_FLOAT_EQ(mesh[0].texCoord.y, std::fmod(10.0f - c.stored, 1.0f));
  }
}

// Normals are the normalised cross product of the two edges from the first corner: (4,0,0) x
// (0,3,0) = (0,0,12) becomes (0,0,1), and (0,0,5) x (0,7,0) = (-35,0,0) becomes (-1,0,0).
// Collinear or coincident corners give a zero cross product and a zero normal.
TEST(ModelLoader, FaceNormals) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> triangle;
    bool normals;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {"counter-clockwise", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, true, {0, 0, 1}},
      {"clockwise", {{0, 0, 0}, {0, 3, 0}, {4, 0, 0}}, true, {0, 0, -1}},
      {"upright", {{0, 0, 0}, {0, 0, 5}, {0, 7, 0}}, true, {-1, 0, 0}},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, true, {0, 0, 0}},
      {"one point", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, true, {0, 0, 0}},
      {"normals off", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mesh = Load(SingleMesh({Vertices(c.triangle), Faces({{0, 1, 2}})}), c.normals);
    ASSERT_EQ(mesh.size(), 3u);
    for (const auto& v : mesh) EXPECT_EQ(v.normal, c.expected);
  }
}

// The busy file wraps the same square in chunks around and inside the mesh, including a material
// group inside the face list and one beside it. It must give exactly the plain file's six
// vertices.
TEST(ModelLoader, OtherBlocksChangeNothing) {
  const Bytes plain = SingleMesh({Vertices(kSquare), Faces(kSquareFaces), TexCoords({{0.5f, 0.5f}})});

  Bytes colour;
  PutU16(colour, 0);
  const Chunk rgb = Raw(0x0011, {255, 128, 0});
  const Chunk material = Raw(0xAFFF, {},
                             {Raw(0xA000, {'R', 'e', 'd', 0}), Raw(0xA010, {}, {rgb, rgb}), Raw(0xA020, {}, {rgb}),
                              Raw(0xA030, {}, {rgb, rgb}), Raw(0xA040, {}, {Raw(0x0030, colour)}), Raw(0xA081),
                              Raw(0xA200, {}, {Raw(0x0030, colour), Raw(0xA300, {'a', '.', 'p', 0})})});
  // Fills the data of a 0xB010 chunk: a zero-terminated name, a 32-bit zero and 0xFFFF.
  Bytes nodeHeader;
  PutString(nodeHeader, "Mesh");
  PutU32(nodeHeader, 0);
  PutU16(nodeHeader, 0xFFFF);
  const Chunk keyFrames =
      Raw(0xB000, {},
          {Raw(0xB00A, {5, 0, 'K', 0, 100, 0}),
           Raw(0xB002, {}, {Raw(0xB030, {1, 0}), Raw(0xB010, nodeHeader), Raw(0xB020, Bytes(30, 7))})});
  Bytes light;
  for (int i = 0; i < 3; ++i) PutF32(light, 1.0f);
  const Bytes busy =
      Main({
               FileVersion(3),
               Raw(0x1234, {1, 2, 3}),
               Editor(
                   {Raw(0x0100, {0, 0, 128, 63}), material,
                    Object("Mesh", {Mesh({Vertices(kSquare), Raw(0x4160, Bytes(48, 0)),
                                          Faces(kSquareFaces, {MaterialGroup("Red", {0, 1}), Raw(0x4150, Bytes(8, 1))}),
                                          MaterialGroup("Red", {1}), TexCoords({{0.5f, 0.5f}})})}),
                    Object("Lamp", {Raw(0x4600, light)}), Object("Camera", {Raw(0x4700, Bytes(32, 0))})}),
               keyFrames,
           })
          .Encode();
  EXPECT_TRUE(SameMesh(Load(busy), Load(plain)));
  EXPECT_EQ(Load(busy).size(), 6u);
}

// Eight bytes after the main chunk, including what looks like a chunk header, must not change the
// mesh.
TEST(ModelLoader, IgnoresBytesAfterTheMainChunk) {
  const Bytes model = SingleMesh({Vertices(kSquare), Faces(kSquareFaces)});
  Bytes padded = model;
  padded.insert(padded.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01});
  EXPECT_TRUE(SameMesh(Load(padded), Load(model)));

  // A main chunk that stops before an object that follows it.
  Bytes early = Main({FileVersion(3)}).Encode();
  const Bytes rest = Editor({Object("Mesh", {Mesh({Vertices(kSquare), Faces(kSquareFaces)})})}).Encode();
  early.insert(early.end(), rest.begin(), rest.end());
  EXPECT_TRUE(Load(early).empty());
}

// Twenty wrapping levels stay under the nesting limit of 64 that RefusesMalformedFiles hits. The
// editor levels each carry a mesh version as their first child, as the Versions test requires.
TEST(ModelLoader, LoadsModerateNesting) {
  const Chunk mesh = Nested(0x4100, 20, Mesh({Vertices(kSquare), Faces(kSquareFaces)}));
  EXPECT_EQ(Load(Model({Object("Deep", {mesh})})).size(), 6u);
  const Chunk editors = Nested(0x3D3D, 20, Object("A", {mesh}), MeshVersion(3).Encode());
  EXPECT_EQ(Load(Main({editors}).Encode()).size(), 6u);
}

TEST(ModelLoader, Versions) {
  struct Case {
    const char* name;
    Bytes file;
    const char* error;  // "" when the file loads
  };
  // Shared by the cases; the last case has no Editor() call, so it lacks the mesh version that
  // Editor inserts.
  const auto object = Object("Mesh", {Mesh({Vertices(kSquare), Faces(kSquareFaces)})});
  const Case cases[] = {
      {"file version 3", Main({FileVersion(3), Editor({object})}).Encode(), ""},
      {"file version 4", Main({FileVersion(4), Editor({object})}).Encode(), "file version 4 is not supported"},
      {"file version 0xFFFF", Main({FileVersion(0xFFFF), Editor({object})}).Encode(), "file version 65535"},
      {"file version after the mesh", Main({Editor({object}), FileVersion(9)}).Encode(), "file version 9"},
      {"mesh version 3", Main({Raw(0x3D3D, {}, {MeshVersion(3), object})}).Encode(), ""},
      {"mesh version 4", Main({Raw(0x3D3D, {}, {MeshVersion(4), object})}).Encode(), "mesh version 4 is not supported"},
      {"editor without mesh version", Main({Raw(0x3D3D, {}, {object})}).Encode(),
       "editor block starts with chunk 0x4000 instead of the mesh version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = LoadError(c.file);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_THAT(error, testing::HasSubstr(c.error));
      // Every loader message checked here starts with this prefix.
      EXPECT_THAT(error, testing::StartsWith("Error in 3DS model loading: "));
    }
  }
}

// The files of these cases are refused with a runtime error; none may crash,
// hang or read outside the bytes (the sanitizer build checks the last).
TEST(ModelLoader, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  const auto inMesh = [](std::vector<Chunk> children) { return SingleMesh(std::move(children)); };
  // The editor's length covers only its mesh version, so the object header appended next is a
  // sibling inside the main chunk. That object claims 0x20 bytes, but only 10 follow, and its name
  // has no zero byte.
  Bytes truncatedName = Main({FileVersion(3), Editor({})}).Encode();
  const Bytes unterminated = {0x00, 0x40, 0x20, 0x00, 0x00, 0x00, 'N', 'a', 'm', 'e'};
  truncatedName.insert(truncatedName.end(), unterminated.begin(), unterminated.end());
  // The length is little-endian at bytes 2 to 5, and the whole file is shorter than 256 bytes, so
  // patching the low byte is enough.
  truncatedName[2] = static_cast<std::uint8_t>(truncatedName.size());  // main chunk covers the object

  // Appends a 0x0002 chunk whose length of 6 covers only its header, leaving no room for the
  // 32-bit version, then stretches the main chunk to 12 bytes to include it.
  Bytes shortVersion = Main({}).Encode();
  const Bytes versionHeader = {0x02, 0x00, 0x06, 0x00, 0x00, 0x00};
  shortVersion.insert(shortVersion.end(), versionHeader.begin(), versionHeader.end());
  shortVersion[2] = static_cast<std::uint8_t>(shortVersion.size());

  const Case cases[] = {
      // Size and identity of the file.
      {"empty file", {}, "Unexpected end of file."},
      {"five bytes", {0x4D, 0x4D, 0x06, 0x00, 0x00}, "Unexpected end of file."},
      {"not a 3DS file", {'P', 'K', 3, 4, 0, 0, 0, 0}, "Error in 3DS model loading: ID is not PRIMARY."},
      {"main chunk longer than the file", Main({FileVersion(3)}).WithLength(1000).Encode(), "Unexpected end of file."},
      {"truncated header of a child", Main({FileVersion(3)}).WithLength(20).Encode(), "Unexpected end of file."},
      // Lengths that do not cover the header, or that run far beyond the file.
      {"main length 0", Main({FileVersion(3)}).WithLength(0).Encode(), "has a length of 0, shorter than its header"},
      {"child length 0", Main({Raw(0x1234).WithLength(0)}).Encode(), "chunk 0x1234 at offset 6 has a length of 0"},
      {"child length 5", Main({Raw(0x1234, {1, 2, 3}).WithLength(5)}).Encode(), "has a length of 5"},
      {"vertex list length 0", inMesh({Vertices(kSquare).WithLength(0)}), "chunk 0x4110"},
      {"colour value length 2",
       Main({Raw(0xAFFF, {}, {Raw(0xA010, {}, {Raw(0x0011, {1, 2, 3}).WithLength(2)})})}).Encode(), "chunk 0x0011"},
      {"length -1", Main({Raw(0x1234, {1, 2}).WithLength(0xFFFFFFFF)}).Encode(), "Unexpected end of file."},
      {"length -2^31", Main({Raw(0x1234, {1, 2}).WithLength(0x80000000)}).Encode(), "Unexpected end of file."},
      {"huge editor block", Main({FileVersion(3), Editor({}).WithLength(0xFFFFFFF0)}).Encode(),
       "Unexpected end of file."},
      {"huge object", Main({Editor({Object("A", {}).WithLength(0x7FFFFFFF)})}).Encode(), "Unexpected end of file."},
      {"huge face list", inMesh({Vertices(kSquare), Faces(kSquareFaces).WithLength(0xFFFFFFFE)}),
       "Unexpected end of file."},
      {"empty editor block at the end", Main({Raw(0x3D3D)}).Encode(), "Unexpected end of file."},
      {"version chunk at the end", shortVersion, "Unexpected end of file."},
      {"name without zero byte", truncatedName, "Unexpected end of file."},
      // Counts larger than their chunk.
      {"vertex count too large", inMesh({Raw(0x4110, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}),
       "chunk 0x4110 at offset 49 is too short for its data (20 bytes long, 786428 needed)"},
      {"face count too large", inMesh({Vertices(kSquare), Raw(0x4120, {3, 0, 0, 0, 1, 0, 2, 0, 0, 0})}),
       "chunk 0x4120"},
      {"tex coord count too large", inMesh({Vertices(kSquare), Raw(0x4140, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0})}),
       "chunk 0x4140"},
      {"count cut by the length", inMesh({Raw(0x4110, {1}), Raw(0x4120, {0, 0})}), "chunk 0x4110"},
      {"material group name past its end", inMesh({Raw(0x4130, {'R', 'e', 'd', 0}).WithLength(8)}), "chunk 0x4130"},
      {"material group without count", inMesh({Raw(0x4130, {'R', 'e', 'd', 0})}), "chunk 0x4130"},
      // Faces that name missing vertices.
      {"face index out of range", inMesh({Vertices(kSquare), Faces({{0, 1, 4}})}),
       "face 0 refers to vertex 4, but the mesh has 4 vertices."},
      {"face index 0xFFFF", inMesh({Vertices(kSquare), Faces({{0, 1, 2}, {0xFFFF, 1, 2}})}), "refers to vertex 65535"},
      {"faces without vertices", inMesh({Faces(kSquareFaces)}), "refers to vertex 0, but the mesh has 0 vertices"},
      // Nesting deep enough to exhaust the stack of a naive reader.
      {"deep editor blocks", Main({Nested(0x3D3D, 100000, Raw(0x1234), MeshVersion(3).Encode())}).Encode(),
       "nested deeper than 64 levels"},
      {"deep mesh blocks", Model({Object("A", {Nested(0x4100, 100000, Vertices(kSquare))})}), "nested deeper"},
      {"deep texture maps", Main({Raw(0xAFFF, {}, {Nested(0xA200, 100000, Raw(0xA300))})}).Encode(), "nested deeper"},
      {"deep object nodes", Main({Raw(0xB000, {}, {Nested(0xB002, 100000, Raw(0xB030, {0, 0}))})}).Encode(),
       "nested deeper"},
  };
  // No case expects "", so a file that loads fails here, because its empty message lacks the
  // substring.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(LoadError(c.file), testing::HasSubstr(c.error));
  }
}

// Vertex indices are checked even when normals are not computed.
TEST(ModelLoader, FaceIndexOutOfRangeIsRefusedWithoutNormalsToo) {
  EXPECT_THAT(LoadError(SingleMesh({Vertices(kSquare), Faces({{0, 1, 9}})}), false),
              testing::HasSubstr("face 0 refers to vertex 9"));
}

TEST(ModelLoader, EveryTruncationOfAFileIsRefused) {
  const Bytes full =
      Main({FileVersion(3),
            Editor({Raw(0xAFFF, {}, {Raw(0xA000, {'M', 0})}),
                    Object("Mesh", {Mesh({Vertices(kSquare), Faces(kSquareFaces), TexCoords({{0, 0}})})})}),
            Raw(0xB000, {}, {Raw(0xB002, {}, {Raw(0xB030, {0, 0})})})})
          .Encode();
  ASSERT_EQ(Load(full).size(), 6u);
  // Every prefix, from zero bytes up to one byte short, must throw rather than return a partial
  // mesh.
  for (std::size_t size = 0; size < full.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(Load(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size))), std::runtime_error);
  }
}

TEST(ModelLoader, ServesOneCall) {
  ModelLoader loader(SingleMesh({Vertices(kSquare), Faces(kSquareFaces)}), true);
  EXPECT_EQ(loader.LoadMesh().size(), 6u);
  // A second LoadMesh call on the same loader throws.
  EXPECT_THROW(loader.LoadMesh(), std::runtime_error);
}

}  // namespace

// Vertex buffers of the 3D grid's meshes: loaded models and the procedural
// counter drawn when the counter models cannot be read.
// Rendering thread only, with a current GL context.
#pragma once

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "Tovrel/Game/Res/ModelLoader.h"

namespace Tovrel::Zelvane::Client::GameObject {

using MeshVertexData = Tovrel::Game::Res::ModelLoader::MeshVertex;

// One mesh on the GPU, drawn as vertexCount / 3 triangles. All 0 when empty.
// Attribute 0 is the position, 1 the normal, 2 the texture coordinate.
struct MeshBuffers {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  int vertexCount = 0;
  bool flatNormals = false;               // each triangle's three normals are the same
  glm::vec3 lowest{0.0f}, highest{0.0f};  // the box around the positions

  bool IsEmpty() const { return vertexCount == 0; }
};

// Replaces what `mesh` holds by `vertices` (static draw) and finds whether
// its normals are flat. False for no vertices.
bool UploadMesh(std::span<const MeshVertexData> vertices, MeshBuffers& mesh);
// Deletes the mesh's GL names; the mesh is empty afterwards.
void DestroyMesh(MeshBuffers& mesh);

// A closed cylinder of radius 1 about the z axis from z = -0.5 to 0.5, 32
// segments, three vertices a triangle, counter-clockwise seen from outside.
std::vector<MeshVertexData> ProceduralCounterVertices();

}  // namespace Tovrel::Zelvane::Client::GameObject

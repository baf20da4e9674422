#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "Tovrel/Game/Res/ModelLoader.h"

namespace Tovrel::Game::Res {

// The mesh gathered from a 3DS file. Each list keeps the first non-empty
// content met in the file; later lists of the same kind are dropped.
struct ModelLoader::C3DSObject {
  struct Face {
    std::uint16_t a = 0;  // vertex indices, in file order
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    glm::vec3 normal{0.0f};
  };

  std::vector<glm::vec3> vertices;  // as stored, no change of axes or scale
  std::vector<Face> faces;
  std::vector<glm::vec2> texCoords;  // wrapped into [0, 1), one per vertex
  bool texCoordsLoaded = false;
  bool normalsComputed = false;  // final once faces and their vertices are in
};

}  // namespace Tovrel::Game::Res

// Feeds arbitrary bytes to the 3DS model loader: every input must either load
// or be refused with a runtime error, without crash, hang or stray read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "Tovrel/Game/Res/ModelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Tovrel::Game::Res::ModelLoader;
  try {
    ModelLoader loader(std::vector<std::uint8_t>(data, data + size), true);
    const auto mesh = loader.LoadMesh();
    if (mesh.size() % 3 != 0) std::abort();  // always whole triangles
  } catch (const std::runtime_error&) {
    // Refused input is the expected outcome for most mutations.
  }
  return 0;
}

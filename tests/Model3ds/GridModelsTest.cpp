// The generated 3D grid models load through the game's loader and fit the
// game's layout: holes at every cell centre, counters that pass through them,
// faces turned outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Tovrel/Game/Res/ModelLoader.h"

namespace {

using Tovrel::Game::Res::ModelLoader;
using Vertices = std::vector<ModelLoader::MeshVertex>;

Vertices Load(const std::string& name) {
  std::ifstream file("media/Models/Grid/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  return ModelLoader(std::move(bytes), true).LoadMesh();
}

struct Box {
  glm::vec3 low{1e9f}, high{-1e9f};
};

Box Bounds(const Vertices& vertices) {
  Box box;
  for (const auto& v : vertices) {
    box.low = glm::min(box.low, v.position);
    box.high = glm::max(box.high, v.position);
  }
  return box;
}

// The game's layout of one grid size (cell centres, model x and z).
struct Layout {
  const char* prefix;
  int columns, rows;
  float half_width, half_height;  // of the outermost cell centres
  float ColumnX(int c) const { return (2.0f * c / (columns - 1) - 1.0f) * half_width; }
  float RowZ(int r) const { return (2.0f * r / (rows - 1) - 1.0f) * half_height; }
  float ColumnSpacing() const { return 2 * half_width / (columns - 1); }
  float RowSpacing() const { return 2 * half_height / (rows - 1); }
};

constexpr Layout kLayouts[] = {{"", 7, 6, 51.0f, 37.4f}, {"10x10 ", 10, 10, 54.53f, 48.03f}};

class GridModels : public testing::TestWithParam<Layout> {};

TEST_P(GridModels, GridHasAHoleAtEveryCellAndAFrameAroundThem) {
  const Layout layout = GetParam();
  const Vertices grid = Load(std::string(layout.prefix) + "Grid.3ds");
  ASSERT_FALSE(grid.empty());
  const Box box = Bounds(grid);
  // The frame reaches past the outer cells by more than half a cell, less than two.
  for (const float half : {box.high.x, -box.low.x}) {
    EXPECT_GT(half, layout.half_width + layout.ColumnSpacing() / 2);
    EXPECT_LT(half, layout.half_width + 2 * layout.ColumnSpacing());
  }
  for (const float half : {box.high.z, -box.low.z}) {
    EXPECT_GT(half, layout.half_height + layout.RowSpacing() / 2);
    EXPECT_LT(half, layout.half_height + 2 * layout.RowSpacing());
  }
  const float radius_limit = std::min(layout.ColumnSpacing(), layout.RowSpacing()) / 2;
  for (int r = 0; r < layout.rows; ++r)
    for (int c = 0; c < layout.columns; ++c) {
      // The nearest geometry to the cell's axis is the hole's rim, wider than any counter.
      float nearest = 1e9f;
      for (const auto& v : grid)
        nearest = std::min(nearest, std::hypot(v.position.x - layout.ColumnX(c), v.position.z - layout.RowZ(r)));
      EXPECT_GT(nearest, 0.9f * radius_limit) << "row " << r << " column " << c;
      EXPECT_LT(nearest, radius_limit) << "row " << r << " column " << c;
    }
}

TEST_P(GridModels, FacesTurnOutwardsAndTextureCoordinatesStayBelowOne) {
  const Layout layout = GetParam();
  for (const char* name : {"Grid.3ds", "Counter Steady.3ds", "Counter Moving.3ds"}) {
    const Vertices vertices = Load(std::string(layout.prefix) + name);
    ASSERT_EQ(vertices.size() % 3, 0u);
    const glm::vec3 middle = (Bounds(vertices).low + Bounds(vertices).high) * 0.5f;
    for (std::size_t i = 0; i < vertices.size(); i += 3) {
      const glm::vec3 normal = vertices[i].normal;
      ASSERT_NEAR(glm::length(normal), 1.0f, 1e-3f) << name << " face " << i / 3;
      // The front and back faces (model -y is towards the player) face away from the middle.
      const float y = vertices[i].position.y - middle.y;
      if (std::abs(normal.y) > 0.99f && std::abs(y) > 1.0f) {
        EXPECT_GT(normal.y * y, 0.0f) << name << " face " << i / 3;
      }
    }
    for (const auto& v : vertices) {
      ASSERT_GE(v.texCoord.x, 0.0f);
      ASSERT_LT(v.texCoord.x, 0.99f);
      ASSERT_GE(v.texCoord.y, 0.0f);
      ASSERT_LT(v.texCoord.y, 0.99f);
    }
  }
}

TEST_P(GridModels, CountersPassThroughTheHolesAndFaceThePlayer) {
  const Layout layout = GetParam();
  const float radius_limit = std::min(layout.ColumnSpacing(), layout.RowSpacing()) / 2;
  const Box steady = Bounds(Load(std::string(layout.prefix) + "Counter Steady.3ds"));
  const Box moving = Bounds(Load(std::string(layout.prefix) + "Counter Moving.3ds"));
  for (const Box& box : {steady, moving}) {
    EXPECT_LT(box.high.x, 0.9f * radius_limit);  // narrower than every hole
    EXPECT_NEAR(box.high.x, -box.low.x, 1e-3f);
    EXPECT_LT(box.high.y - box.low.y, box.high.x);  // a disc, thin towards the player
  }
  EXPECT_NEAR(steady.high.z, steady.high.x, 1e-3f);  // round at rest
  EXPECT_GT(moving.high.z, steady.high.z);           // drawn out while falling
}

INSTANTIATE_TEST_SUITE_P(BothSizes, GridModels, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return info.param.columns == 7 ? "Classic" : "TenByTen"; });

}  // namespace

// The 3D grid's models: the upright grid with round holes at the cells the
// game places counters in, and the counters themselves, for the classic 7 by 6
// grid and the 10 by 10 one.
//
// Model axes: x to the right, z upwards, -y towards the player (the game
// turns the models by -90 degrees about x). One object a file, flat shading
// (the loader computes face normals), texture coordinates kept inside
// (0, 1) so that the loader's wrapping never folds them.
#include <cmath>
#include <numbers>
#include <string>

#include "Generators.h"
#include "MediaWriters.h"
#include "ThreeDsFile.h"

namespace Zelvane::MediaTool {

namespace {

// The cell centres match the game's layout: x = (2c / (columns - 1) - 1) * half_width.
struct GridShape {
  int columns, rows;
  double half_width, half_height;  // of the outermost cell centres
  double hole_radius;
  double counter_radius;
};

constexpr GridShape kClassic{7, 6, 51.0, 37.4, 6.9, 6.3};
constexpr GridShape kTenByTen{10, 10, 54.53, 48.03, 4.95, 4.55};

constexpr double kFrontY = -3.2;  // the grid's face towards the player
constexpr double kBackY = 3.2;
constexpr double kBorder = 5.0;  // frame around the cells
constexpr int kSidePoints = 8;   // points along each side of a cell

double ColumnX(const GridShape& shape, int column) {
  return (2.0 * column / (shape.columns - 1) - 1.0) * shape.half_width;
}

double RowZ(const GridShape& shape, int row) {
  return (2.0 * row / (shape.rows - 1) - 1.0) * shape.half_height;
}

// Planar texture coordinates over the frame's face, inside (0.02, 0.98).
struct PlanarUv {
  double left, bottom, width, height;
  Vec2 operator()(const Vec3& p) const {
    return {static_cast<float>(0.02 + 0.96 * (p.x - left) / width),
            static_cast<float>(0.02 + 0.96 * (p.z - bottom) / height)};
  }
};

// The point of a cell's rectangle at step k (0 to 4 * kSidePoints - 1) going
// round it counter-clockwise from the bottom-left corner, relative to the centre.
Vec3 RectanglePoint(double half_w, double half_h, int k) {
  const int side = k / kSidePoints;
  const double t = static_cast<double>(k % kSidePoints) / kSidePoints;
  switch (side) {
    case 0:
      return {-half_w + 2 * half_w * t, 0, -half_h};
    case 1:
      return {half_w, 0, -half_h + 2 * half_h * t};
    case 2:
      return {half_w - 2 * half_w * t, 0, half_h};
    default:
      return {-half_w, 0, half_h - 2 * half_h * t};
  }
}

// One cell: its front and back faces with a round hole, and the hole's wall.
void AddCell(MeshBuilder& mesh, const PlanarUv& uv, const Vec3& centre, double half_w, double half_h, double radius) {
  constexpr int kCount = 4 * kSidePoints;
  for (int k = 0; k < kCount; ++k) {
    const Vec3 a = RectanglePoint(half_w, half_h, k), b = RectanglePoint(half_w, half_h, (k + 1) % kCount);
    const double angle_a = std::atan2(a.z, a.x), angle_b = std::atan2(b.z, b.x);
    const Vec3 ring_a{radius * std::cos(angle_a), 0, radius * std::sin(angle_a)};
    const Vec3 ring_b{radius * std::cos(angle_b), 0, radius * std::sin(angle_b)};
    for (const double y : {kFrontY, kBackY}) {
      const Vec3 outward{0, y < 0 ? -1.0 : 1.0, 0};
      const Vec3 offset = centre + Vec3{0, y, 0};
      mesh.AddQuad({offset + a, offset + b, offset + ring_b, offset + ring_a}, outward, uv);
    }
    // The wall faces the hole's axis.
    const Vec3 inward = Vec3{0, 0, 0} - (ring_a + ring_b);
    const Vec3 front{0, kFrontY, 0}, back{0, kBackY, 0};
    mesh.AddQuad({centre + ring_a + front, centre + ring_b + front, centre + ring_b + back, centre + ring_a + back},
                 inward, uv);
  }
}

// The frame around the cells: front and back faces and the outer sides.
void AddFrame(MeshBuilder& mesh, const PlanarUv& uv, double inner_w, double inner_h) {
  const double outer_w = inner_w + kBorder, outer_h = inner_h + kBorder;
  for (const double y : {kFrontY, kBackY}) {
    const Vec3 outward{0, y < 0 ? -1.0 : 1.0, 0};
    mesh.AddQuad({{-outer_w, y, -outer_h}, {outer_w, y, -outer_h}, {inner_w, y, -inner_h}, {-inner_w, y, -inner_h}},
                 outward, uv);
    mesh.AddQuad({{outer_w, y, -outer_h}, {outer_w, y, outer_h}, {inner_w, y, inner_h}, {inner_w, y, -inner_h}},
                 outward, uv);
    mesh.AddQuad({{outer_w, y, outer_h}, {-outer_w, y, outer_h}, {-inner_w, y, inner_h}, {inner_w, y, inner_h}},
                 outward, uv);
    mesh.AddQuad({{-outer_w, y, outer_h}, {-outer_w, y, -outer_h}, {-inner_w, y, -inner_h}, {-inner_w, y, inner_h}},
                 outward, uv);
  }
  const Vec3 corners[4] = {
      {-outer_w, 0, -outer_h}, {outer_w, 0, -outer_h}, {outer_w, 0, outer_h}, {-outer_w, 0, outer_h}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = corners[i], b = corners[(i + 1) % 4];
    const Vec3 outward = (a + b) * 0.5;
    mesh.AddQuad({a + Vec3{0, kFrontY, 0}, b + Vec3{0, kFrontY, 0}, b + Vec3{0, kBackY, 0}, a + Vec3{0, kBackY, 0}},
                 outward, uv);
  }
}

MeshBuilder GridMesh(const GridShape& shape) {
  const double cell_w = 2 * shape.half_width / (shape.columns - 1);
  const double cell_h = 2 * shape.half_height / (shape.rows - 1);
  const double inner_w = shape.half_width + cell_w / 2, inner_h = shape.half_height + cell_h / 2;
  const PlanarUv uv{-inner_w - kBorder, -inner_h - kBorder, 2 * (inner_w + kBorder), 2 * (inner_h + kBorder)};
  MeshBuilder mesh;
  for (int row = 0; row < shape.rows; ++row)
    for (int column = 0; column < shape.columns; ++column)
      AddCell(mesh, uv, {ColumnX(shape, column), 0, RowZ(shape, row)}, cell_w / 2, cell_h / 2, shape.hole_radius);
  AddFrame(mesh, uv, inner_w, inner_h);
  return mesh;
}

// A counter: a disc facing the player with rounded rims, its axis along y.
// `stretch` lengthens it upwards and downwards (the moving counter's blur).
MeshBuilder CounterMesh(double radius, double stretch) {
  // 32 segments and a short profile: every counter is drawn each frame, so
  // its vertex count weighs on the frame time.
  constexpr int kSegments = 32;
  const double thickness = radius * 0.42;
  // Profile from the front centre round the rim to the back centre: (radius, y).
  const double profile[][2] = {{0.0, -0.5}, {0.62, -0.5}, {0.86, -0.42}, {1.0, -0.18},
                               {1.0, 0.18}, {0.86, 0.42}, {0.62, 0.5},   {0.0, 0.5}};
  constexpr int kProfile = sizeof(profile) / sizeof(profile[0]);
  auto point = [&](int p, int s) {
    const double angle = 2 * std::numbers::pi * s / kSegments;
    const double r = profile[p][0] * radius;
    return Vec3{r * std::cos(angle), profile[p][1] * thickness, r * std::sin(angle) * stretch};
  };
  const PlanarUv uv{-radius, -radius * stretch, 2 * radius, 2 * radius * stretch};
  MeshBuilder mesh;
  for (int p = 0; p + 1 < kProfile; ++p)
    for (int s = 0; s < kSegments; ++s) {
      const Vec3 a = point(p, s), b = point(p, s + 1), c = point(p + 1, s + 1), d = point(p + 1, s);
      // Outwards: away from the counter's middle, across this band of the profile.
      const double mid_angle = 2 * std::numbers::pi * (s + 0.5) / kSegments;
      const double dr = profile[p + 1][0] - profile[p][0], dy = profile[p + 1][1] - profile[p][1];
      const Vec3 outward{dy * std::cos(mid_angle), -dr, dy * std::sin(mid_angle)};
      if (profile[p][0] == 0.0)
        mesh.AddTriangle(a, c, d, outward, uv);
      else if (profile[p + 1][0] == 0.0)
        mesh.AddTriangle(a, b, c, outward, uv);
      else
        mesh.AddQuad({a, b, c, d}, outward, uv);
    }
  return mesh;
}

void WriteModels(const std::filesystem::path& folder, const std::string& prefix, const GridShape& shape) {
  WriteFile(folder / (prefix + "Grid.3ds"), GridMesh(shape).Encode(prefix + "Grid"));
  WriteFile(folder / (prefix + "Counter Steady.3ds"), CounterMesh(shape.counter_radius, 1.0).Encode("Counter"));
  WriteFile(folder / (prefix + "Counter Moving.3ds"), CounterMesh(shape.counter_radius, 1.12).Encode("Counter"));
}

}  // namespace

void MakeGridModels(const MediaContext& context) {
  const std::filesystem::path folder = context.media / "Models/Grid";
  WriteModels(folder, "", kClassic);
  WriteModels(folder, "10x10 ", kTenByTen);
}

}  // namespace Zelvane::MediaTool

// Frame time of the 3D grid at 800 by 600: a full 7 by 6 grid, the spark
// trail of the last counter, a blast, a puff and all eight line streaks
// running, glFinish after every frame. With reflections and particles on
// (first argument 1) and off (0), the glows at each quality step. Run from the folder that holds "media"
// (build/bin), with an X display; LIBGL_ALWAYS_SOFTWARE=1 for Mesa's
// software renderer. With GRID3D_BENCH_PNG_DIR set, each case's last frame
// is saved there as "<effects>_<divisor>_<stride>_<still_image>.png".
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "Support/GridMoves.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"

namespace {

using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Zelvane::Client::GameObject::C3DGridObject;
using Tovrel::Zelvane::Connect4Grid::IGrid;

constexpr float kStep = 1.0f / 60.0f;

// Fills the grid column by column in an order that makes no line before the
// last counter (a depth-first search over the columns).
bool FillWithoutLine(IGrid& grid, std::vector<int>& moves) {
  if (grid.IsFull()) return true;
  for (int column = 0; column < grid.GetColumns(); ++column) {
    const auto c = static_cast<std::uint8_t>(column);
    if (!grid.CanDropCounterInColumn(c)) continue;
    grid.PushGrid();
    const bool dropped = grid.DropCounter(TestSupport::Mover(grid), c);
    const bool open = dropped && (grid.IsFull() || !grid.IsGameOver());
    if (open) {
      moves.push_back(column);
      if (FillWithoutLine(grid, moves)) {
        grid.PopGrid();
        return true;
      }
      moves.pop_back();
    }
    grid.PopGrid();
  }
  return false;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Scene {
  explicit Scene(bool effects) : context(800, 600) {
    glEnable(GL_CULL_FACE);  // as the program draws
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
    *config.Reflect = effects;
    *config.Particles = effects;
    grid = TestSupport::NewGrid(Tovrel::Zelvane::GameRule::Classic);
    object = std::make_shared<C3DGridObject>(config, [] { return glm::ivec2(800, 600); });
    object->Create(grid);
    grid->SetRenderGrid(object);
    initialized = object->Initialize();
  }
  ~Scene() {
    object->Destroy();
    grid->SetRenderGrid(nullptr);
    LegacyResourceManager::singleton_.reset();
  }

  // Every counter shown, the last one just landed, every effect started.
  bool Fill() {
    std::vector<int> moves;
    auto search = TestSupport::NewGrid(Tovrel::Zelvane::GameRule::Classic);
    if (!FillWithoutLine(*search, moves)) return false;
    for (const int column : moves) {
      while (object->IsAnimating()) object->Update(kStep);
      // As the game does when the other player moves: only the mover's last counter glows.
      object->ClearHightlight();
      grid->DropCounter(TestSupport::Mover(*grid), static_cast<std::uint8_t>(column));
    }
    for (int i = 0; i < 1000 && object->IsAnimating(); ++i) object->Update(kStep);
    for (int line = 0; line < 8; ++line)
      object->DrawLine(object->ColumnToXCoord(line % 4), object->RowToYCoord(line % 6), object->ColumnToXCoord(6),
                       object->RowToYCoord(5 - line % 6));
    object->DrawBlast(object->ColumnToXCoord(3), object->RowToYCoord(2));
    object->DrawPuff(object->ColumnToXCoord(5), object->RowToYCoord(1), glm::vec3(0.8f, 0.6f, 0.1f));
    return true;
  }

  void Frame() {
    object->Update(kStep);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    object->Render();
    glFinish();
  }

  Zelvane::Testing::GlTestContext context;
  Tovrel::Zelvane::Client::Console::Config config;
  std::shared_ptr<IGrid> grid;
  std::shared_ptr<C3DGridObject> object;
  bool initialized = false;
};

void BM_FullGridFrame(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  scene.object->SetEffectQuality({static_cast<int>(state.range(1)), static_cast<int>(state.range(2))});
  scene.object->SetStillImage(state.range(3) != 0);
  if (!scene.initialized || !scene.Fill()) {
    state.SkipWithError("the 3D grid could not be set up");
    return;
  }
  // Mesa's software renderer rasterises on threads of its own, which the
  // benchmark's CPU time (this thread's) leaves out: count the whole process.
  const double cpu_before = ProcessCpuSeconds();
  for (auto _ : state) scene.Frame();
  state.counters["process_cpu_ms"] =
      (ProcessCpuSeconds() - cpu_before) * 1000.0 / static_cast<double>(state.iterations());
  state.counters["streaks"] = scene.object->CountActiveLineEffects();
  state.counters["from_image"] = scene.object->DrewFromStillImage();
  // For comparing pictures between builds: the last frame of each case.
  if (const char* folder = std::getenv("GRID3D_BENCH_PNG_DIR"))
    scene.context.SavePng(std::string(folder) + "/" + std::to_string(state.range(0)) + "_" +
                          std::to_string(state.range(1)) + "_" + std::to_string(state.range(2)) + "_" +
                          std::to_string(state.range(3)) + ".png");
}
// 120 frames are two seconds of effects, all of which last longer.
// The glows at full, half and quarter resolution, and thinned to every
// second particle at quarter resolution (the governor's steps); the grid and
// its counters at rest from their image, and drawn directly (still_image 0).
BENCHMARK(BM_FullGridFrame)
    ->ArgNames({"effects", "glow_divisor", "particle_stride", "still_image"})
    ->Args({1, 1, 1, 1})
    ->Args({1, 2, 1, 1})
    ->Args({1, 4, 1, 1})
    ->Args({1, 4, 2, 1})
    ->Args({1, 8, 1, 1})
    ->Args({1, 4, 8, 1})
    ->Args({1, 4, 8, 0})
    ->Args({0, 2, 1, 1})
    ->Args({0, 2, 1, 0})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

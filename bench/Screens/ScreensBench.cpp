// Start-up of the screens (the state machine made, the main menu entered and
// its first frame drawn) and the frame time of a 2D game screen at 800 by 600,
// without and with the analysis overlay (argument 1: on, its notes shown).
// Run from the folder that holds "media" (build/bin), with an X display.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "GUI/GuiTestSupport.h"
#include "GlTestContext.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace {

using namespace Tovrel::Zelvane::Client::GameState;

struct Frame {
  Frame() : context(800, 600) {
    Tovrel::Game::Res::LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
    *config.RunCount = 20;  // no splash
    services.scene_size = [] { return glm::ivec2(800, 600); };
  }
  ~Frame() {
    machine.reset();
    scene.RemoveAllObjects();
    Tovrel::Game::Res::LegacyResourceManager::singleton_.reset();
  }
  void Draw() const {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.RenderObjects();
    glFinish();
  }
  void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event = Zelvane::Testing::KeyDown(key, modifiers);
    scene.OnEvent(&event);
    machine->Do();
    scene.UpdateObjects(0.02f);
  }

  Zelvane::Testing::GlTestContext context;
  Tovrel::Game::Scene::SceneManager scene;
  Tovrel::Zelvane::Client::Console::Config config;
  ScreenServices services;
  std::unique_ptr<StateMachine> machine;
};

void BM_MainMenuFirstFrame(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    frame.machine = std::make_unique<StateMachine>(frame.scene, frame.config, frame.services);
    frame.scene.UpdateObjects(0.0f);
    frame.Draw();
    state.PauseTiming();
    frame.machine.reset();
    *frame.config.RunCount = 20;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainMenuFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameScreenFrame(benchmark::State& state) {
  Frame frame;
  *frame.config.Player1Type = 0;
  *frame.config.Player2Type = 0;
  frame.machine = std::make_unique<StateMachine>(frame.scene, frame.config, frame.services);
  frame.Key(SDLK_RETURN);           // local game
  frame.Key(SDLK_TAB, KMOD_SHIFT);  // Next
  frame.Key(SDLK_RETURN);
  frame.Key(SDLK_TAB, KMOD_SHIFT);  // Validate
  frame.Key(SDLK_RETURN);
  for (int i = 0; i < 100 && frame.machine->GetCurrentState() != Screen::PlayingLocal; ++i) {
    frame.machine->Do();
    frame.scene.UpdateObjects(0.05f);
  }
  if (frame.machine->GetCurrentState() != Screen::PlayingLocal) {
    state.SkipWithError("the game did not start");
    return;
  }
  if (state.range(0) == 1) {
    frame.Key(SDLK_a);
    // The notes come from a worker; on the empty grid the book answers at once.
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      frame.machine->Do();
      frame.scene.UpdateObjects(0.025f);
    }
  }
  for (auto _ : state) frame.Draw();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The software renderer draws on its own threads: CPU time counts the whole process.
BENCHMARK(BM_GameScreenFrame)
    ->ArgName("analysis")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

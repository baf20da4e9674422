// The computer opponent's inner loop: PushGrid, DropCounter, IsGameOver,
// PopGrid, tried in every column of a set of middle-game positions. Reports
// cycles per second ("items_per_second").
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GridFactory;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;

CounterType Mover(const IGrid& grid) {
  return grid.IsWhitesTurn() ? CounterType::White : CounterType::Black;
}

// Random games stopped after `drops` drops, kept only while the round goes on.
std::vector<std::shared_ptr<IGrid>> MakePositions(GameRule rule, int drops, int wanted) {
  std::vector<std::shared_ptr<IGrid>> positions;
  std::mt19937 random(1234);
  while (static_cast<int>(positions.size()) < wanted) {
    auto grid = GridFactory::MakeGridForRules(rule);
    grid->StartRound(positions.size() % 2 == 0);
    int dropped = 0;
    while (dropped < drops && !grid->IsGameOver()) {
      const auto column = static_cast<std::uint8_t>(random() % grid->GetColumns());
      CounterType type = Mover(*grid);
      if (!grid->IsFirstCounter()) {
        const unsigned pick = random() % 8;
        if (pick == 0) type = CounterType::Delete;
        if (pick == 1) type = CounterType::Neutral;
      }
      if (grid->DropCounter(type, column)) ++dropped;
    }
    if (!grid->IsGameOver()) positions.push_back(std::move(grid));
  }
  return positions;
}

void Cycle(IGrid& grid, CounterType type, std::uint8_t column) {
  grid.PushGrid();
  benchmark::DoNotOptimize(grid.DropCounter(type, column));
  benchmark::DoNotOptimize(grid.IsGameOver());
  grid.PopGrid();
}

void BM_ClassicSearchCycle(benchmark::State& state) {
  const auto positions = MakePositions(GameRule::Classic, 14, 64);
  std::int64_t cycles = 0;
  for (auto _ : state) {
    for (const auto& grid : positions) {
      const CounterType type = Mover(*grid);
      for (std::uint8_t column = 0; column < 7; ++column) Cycle(*grid, type, column);
      cycles += 7;
    }
  }
  state.SetItemsProcessed(cycles);
}
BENCHMARK(BM_ClassicSearchCycle);

// Each column with the mover's colour and, on a second counter, with Delete
// and Neutral too.
void BM_SpecialSearchCycle(benchmark::State& state) {
  const auto positions = MakePositions(GameRule::Special, 24, 64);
  std::int64_t cycles = 0;
  for (auto _ : state) {
    for (const auto& grid : positions) {
      const CounterType colour = Mover(*grid);
      const bool second = !grid->IsFirstCounter();
      for (std::uint8_t column = 0; column < 7; ++column) {
        Cycle(*grid, colour, column);
        ++cycles;
        if (second) {
          Cycle(*grid, CounterType::Delete, column);
          Cycle(*grid, CounterType::Neutral, column);
          cycles += 2;
        }
      }
    }
  }
  state.SetItemsProcessed(cycles);
}
BENCHMARK(BM_SpecialSearchCycle);

}  // namespace

BENCHMARK_MAIN();

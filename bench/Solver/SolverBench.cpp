// Speed of the classic solver over fixed random positions of three phases of
// a game (early: 12 counters, middle: 20, late: 30), in the win/draw/loss and
// the exact mode. Each position is solved once with an empty table, as a
// single question to zelvane-solve would be.
//
// Counters: positions and nodes per second, median and worst milliseconds
// per position, all in wall time; nodes_per_cpu_s counts only the time this
// process had the processor (the machine is shared: compare both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "Solver/Solver.h"

namespace {

constexpr int kPositionsPerPhase = 24;
constexpr int kTableBits = 22;  // 32 MiB: cleared before every position

// Random moves from the empty grid that make no line and leave the side to
// move without an immediate win (such positions are solved without search).
std::vector<Solver::Position> RandomPositions(int counters, std::uint32_t seed) {
  std::vector<Solver::Position> positions;
  std::uint64_t state = seed;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % Solver::Position::kWidth);
  };
  while (static_cast<int>(positions.size()) < kPositionsPerPhase) {
    Solver::Position p;
    int tries = 0;
    while (p.MoveCount() < counters && tries++ < 1000) {
      const int column = next();
      if (p.CanPlay(column) && !p.IsWinningMove(column)) p.PlayColumn(column);
    }
    if (p.MoveCount() == counters && !p.CanWinNext()) positions.push_back(p);
  }
  return positions;
}

void BM_Solve(benchmark::State& state) {
  const int counters = static_cast<int>(state.range(0));
  const bool exact = state.range(1) != 0;
  const auto positions = RandomPositions(counters, 1234 + counters);
  Solver::TranspositionTable table(kTableBits);
  std::vector<double> millis;
  std::uint64_t nodes = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    for (const auto& p : positions) {
      state.PauseTiming();
      table.Clear();
      Solver::ClassicSolver solver(table);
      state.ResumeTiming();
      const std::clock_t cpuStart = std::clock();
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(exact ? solver.Solve(p) : static_cast<int>(solver.SolveOutcome(p)));
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      millis.push_back(took * 1e3);
      seconds += took;
      nodes += solver.Nodes();
    }
  }
  std::sort(millis.begin(), millis.end());
  state.counters["nodes_per_cpu_s"] = static_cast<double>(nodes) / cpuSeconds;
  state.counters["positions_per_s"] = static_cast<double>(millis.size()) / seconds;
  state.counters["nodes_per_s"] = static_cast<double>(nodes) / seconds;
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["worst_ms"] = millis.back();
}

// Arguments: counters in the grid, exact (1) or win/draw/loss (0).
BENCHMARK(BM_Solve)
    ->ArgNames({"counters", "exact"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

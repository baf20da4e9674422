// The server under load: a real zelvane-server process on loopback and N
// simulated players that log in, chat, make rooms and play whole games.
// Reported: move relay latency (sender to opponent), games in progress,
// lost moves, errors, and the server's resident memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "LoadClients.h"
#include "ServerProcess.h"

namespace {

using LoadRun::CpuSeconds;
using LoadRun::StatusMegabytes;

// One run of `clients` players for `seconds` of play; every `cut_one_in`-th
// loses its connection once (0: none).
void RunLoad(benchmark::State& state, int cut_one_in) {
  for (auto _ : state) {
    LoadRun::ServerProcess server({"--hash-cost", "minimal", "--log-level", "WARN", "--connection-burst", "100000",
                                   "--connections-per-second", "100000", "--max-users", "100000"});
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = static_cast<int>(state.range(0));
    plan.source_addresses = plan.clients / 3 + 1;
    plan.play_time = std::chrono::seconds(state.range(1));
    plan.cut_one_in = cut_one_in;
    const auto start = std::chrono::steady_clock::now();
    const LoadRun::Figures figures = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["clients_in"] = figures.logged_in;
    state.counters["peak_games"] = figures.peak_games;
    state.counters["moves"] = static_cast<double>(figures.moves_received);
    state.counters["lost_moves"] =
        static_cast<double>(figures.moves_sent) - static_cast<double>(figures.moves_received);
    state.counters["rounds"] = static_cast<double>(figures.rounds);
    state.counters["errors"] = static_cast<double>(figures.errors);
    state.counters["p50_ms"] = figures.Percentile(50);
    state.counters["p99_ms"] = figures.Percentile(99);
    state.counters["max_ms"] = figures.Percentile(100);
    state.counters["p99_all_playing_ms"] = LoadRun::Percentile(figures.all_playing_ms, 99);
    state.counters["server_cpu_s"] = CpuSeconds(server.Pid());
    state.counters["tool_cpu_s"] = CpuSeconds(::getpid());
    state.counters["server_peak_MB"] = StatusMegabytes(server.Pid(), "VmHWM:");
    state.counters["server_now_MB"] = StatusMegabytes(server.Pid(), "VmRSS:");
    if (cut_one_in == 0) continue;
    state.counters["cuts"] = figures.cuts;
    state.counters["resumed"] = figures.resumed;
    state.counters["refused_moves"] = static_cast<double>(figures.refused);
    state.counters["resume_p50_ms"] = LoadRun::Percentile(figures.resume_ms, 50);
    state.counters["resume_p99_ms"] = LoadRun::Percentile(figures.resume_ms, 99);
    state.counters["first_move_p50_ms"] = LoadRun::Percentile(figures.first_move_ms, 50);
    state.counters["first_move_p99_ms"] = LoadRun::Percentile(figures.first_move_ms, 99);
    state.counters["first_moves"] = static_cast<double>(figures.first_move_ms.size());
  }
}

void BM_ServerLoad(benchmark::State& state) {
  RunLoad(state, 0);
}

// A tenth of the players lose their connection once in the middle of a game
// and come back with their resume token.
void BM_ServerResume(benchmark::State& state) {
  RunLoad(state, 10);
}

// Memory per idle client: N clients log in and stay; the server's resident
// memory with them in, less its memory before they came, over N.
void BM_ServerIdle(benchmark::State& state) {
  for (auto _ : state) {
    LoadRun::ServerProcess server({"--hash-cost", "minimal", "--log-level", "WARN", "--connection-burst", "100000",
                                   "--connections-per-second", "100000", "--max-users", "100000", "--max-connections",
                                   "100000"});
    const double before_mb = StatusMegabytes(server.Pid(), "VmRSS:");
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = static_cast<int>(state.range(0));
    plan.source_addresses = plan.clients / 3 + 1;
    plan.play_time = std::chrono::seconds(3);
    plan.connect_limit = std::chrono::seconds(120);
    plan.idle = true;
    double in_mb = 0;
    plan.before_leaving = [&] { in_mb = StatusMegabytes(server.Pid(), "VmRSS:"); };
    const auto start = std::chrono::steady_clock::now();
    const LoadRun::Figures figures = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["clients_in"] = figures.logged_in;
    state.counters["errors"] = static_cast<double>(figures.errors);
    state.counters["server_before_MB"] = before_mb;
    state.counters["server_in_MB"] = in_mb;
    state.counters["server_peak_MB"] = StatusMegabytes(server.Pid(), "VmHWM:");
    state.counters["kB_per_client"] = figures.logged_in > 0 ? (in_mb - before_mb) * 1024 / figures.logged_in : 0;
  }
}

// What the server spends while every client is in, from the moment the last
// one logged in to the end of the play: its CPU (as a share of one core) and
// its resident memory at both ends.
struct PlaySample {
  explicit PlaySample(const LoadRun::ServerProcess& server) : server_(server) {}
  void AllIn() {
    start_ = std::chrono::steady_clock::now();
    start_cpu_ = CpuSeconds(server_.Pid());
    tool_cpu_ = CpuSeconds(::getpid());
    in_mb_ = StatusMegabytes(server_.Pid(), "VmRSS:");
  }
  void End() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    cpu_share_ = (CpuSeconds(server_.Pid()) - start_cpu_) / seconds;
    tool_share_ = (CpuSeconds(::getpid()) - tool_cpu_) / seconds;
    end_mb_ = StatusMegabytes(server_.Pid(), "VmRSS:");
  }
  void Report(benchmark::State& state, const LoadRun::Figures& figures) const {
    state.counters["clients_in"] = figures.logged_in;
    state.counters["errors"] = static_cast<double>(figures.errors);
    state.counters["moves"] = static_cast<double>(figures.moves_received);
    state.counters["lost_moves"] =
        static_cast<double>(figures.moves_sent) - static_cast<double>(figures.moves_received);
    state.counters["p50_ms"] = LoadRun::Percentile(figures.all_playing_ms, 50);
    state.counters["p99_ms"] = LoadRun::Percentile(figures.all_playing_ms, 99);
    state.counters["max_ms"] = LoadRun::Percentile(figures.all_playing_ms, 100);
    state.counters["p99_from_login_ms"] = figures.Percentile(99);
    state.counters["p50_second_half_ms"] = LoadRun::Percentile(figures.second_half_ms, 50);
    state.counters["p99_second_half_ms"] = LoadRun::Percentile(figures.second_half_ms, 99);
    state.counters["server_play_cpu_pct"] = 100 * cpu_share_;
    state.counters["tool_play_cpu_pct"] = 100 * tool_share_;
    state.counters["server_in_MB"] = in_mb_;
    state.counters["server_end_MB"] = end_mb_;
    state.counters["server_peak_MB"] = StatusMegabytes(server_.Pid(), "VmHWM:");
    state.counters["server_cpu_s"] = CpuSeconds(server_.Pid());
  }

 private:
  const LoadRun::ServerProcess& server_;
  std::chrono::steady_clock::time_point start_;
  double start_cpu_ = 0, tool_cpu_ = 0, in_mb_ = 0, end_mb_ = 0, cpu_share_ = 0, tool_share_ = 0;
};

// Bounds wide enough for every simulated client, which come from three per
// loopback address.
std::vector<std::string> ScaleFlags() {
  return {"--hash-cost", "minimal", "--log-level",       "WARN",   "--connection-burst",       "100000",
          "--max-users", "100000",  "--max-connections", "100000", "--connections-per-second", "100000",
          "--max-rooms", "100000"};
}

// One node at scale: N players arrive at a given rate (three per address),
// pair into N/2 rooms and play with `think` ms between moves for `seconds`.
void BM_ServerScale(benchmark::State& state) {
  for (auto _ : state) {
    LoadRun::ServerProcess server(ScaleFlags());
    PlaySample sample(server);
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = static_cast<int>(state.range(0));
    plan.source_addresses = plan.clients / 3 + 1;
    plan.play_time = std::chrono::seconds(state.range(1));
    plan.think = std::chrono::milliseconds(state.range(2));
    plan.connect_limit = std::chrono::seconds(600);
    plan.arrivals_per_second = static_cast<int>(state.range(3));
    plan.all_in = [&] { sample.AllIn(); };
    plan.before_leaving = [&] { sample.End(); };
    const auto start = std::chrono::steady_clock::now();
    const LoadRun::Figures figures = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    sample.Report(state, figures);
    state.counters["games"] = figures.peak_games;
  }
}

// Spectators and the quick-match queue: of N clients a tenth watch the games
// of the room pairs, a fifth play one round at a time through quick match
// (asking again after each), the rest play in rooms they made.
void BM_ServerWatchAndMatch(benchmark::State& state) {
  for (auto _ : state) {
    LoadRun::ServerProcess server(ScaleFlags());
    PlaySample sample(server);
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = static_cast<int>(state.range(0));
    plan.watchers = plan.clients / 10;
    plan.quick_match = plan.clients / 5;
    // New accounts are made at login: faster arrivals overflow the password
    // check queue (256 waiting) and are refused as "busy".
    plan.arrivals_per_second = 200;
    plan.source_addresses = plan.clients / 3 + 1;
    plan.play_time = std::chrono::seconds(state.range(1));
    plan.all_in = [&] { sample.AllIn(); };
    plan.before_leaving = [&] { sample.End(); };
    const auto start = std::chrono::steady_clock::now();
    const LoadRun::Figures figures = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    sample.Report(state, figures);
    state.counters["watches"] = figures.watches;
    state.counters["watched_p50_ms"] = LoadRun::Percentile(figures.watched_ms, 50);
    state.counters["watched_p99_ms"] = LoadRun::Percentile(figures.watched_ms, 99);
    state.counters["quick_matches"] = figures.matches;
    state.counters["peak_waiting"] = figures.peak_waiting;
  }
}

// (clients, seconds of play)
BENCHMARK(BM_ServerLoad)->Args({100, 5})->Args({1000, 20})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerIdle)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// (clients, seconds of play, think ms, arrivals a second)
BENCHMARK(BM_ServerScale)
    ->Args({100, 5, 2000, 200})
    ->Args({4000, 60, 2000, 200})
    ->Args({10000, 60, 2000, 200})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerWatchAndMatch)
    ->Args({100, 5})
    ->Args({1000, 60})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerResume)->Args({100, 8})->Args({1000, 20})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// Three nodes of a cluster on this machine: a Redis bus and a PostgreSQL of
// the run's own (scripts/test-postgres.sh), three zelvane-server processes,
// and N simulated players of whom half play in rooms of another node.
// Reported: the latency of the moves of games across nodes (sender to
// opponent, through the bus), all moves' latency, moves lost and doubled,
// and each node's memory and CPU.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoadClients.h"
#include "ServerProcess.h"

extern char** environ;

namespace {

using LoadRun::Accepts;
using LoadRun::CpuSeconds;
using LoadRun::FreePort;
using LoadRun::StatusMegabytes;

// A redis-server without persistence on a free loopback port.
class Redis {
 public:
  Redis()
      : port_(FreePort()),
        folder_(std::filesystem::temp_directory_path() / ("zelvane-bus-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::vector<std::string> args{"/usr/bin/redis-server",
                                  "--port",
                                  std::to_string(port_),
                                  "--bind",
                                  "127.0.0.1",
                                  "--save",
                                  "",
                                  "--appendonly",
                                  "no",
                                  "--dir",
                                  folder_.string(),
                                  "--loglevel",
                                  "warning"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("redis-server did not start");
    }
    for (int wait = 0; wait < 100 && !Accepts(port_); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Redis() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(folder_);
  }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  int Pid() const { return pid_; }

 private:
  int port_;
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

// The script's throw-away PostgreSQL, removed at destruction.
class Postgres {
 public:
  Postgres() : state_(std::filesystem::temp_directory_path() / ("zelvane-bench-pg-" + std::to_string(::getpid()))) {
    const std::string command = "bash " ZELVANE_POSTGRES_SCRIPT " start " + state_.string();
    FILE* output = ::popen(command.c_str(), "r");
    char line[512] = {};
    if (!output || !std::fgets(line, sizeof line, output)) throw std::runtime_error("PostgreSQL did not start");
    ::pclose(output);
    url_ = line;
    while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
  }
  ~Postgres() {
    const std::string command = "bash " ZELVANE_POSTGRES_SCRIPT " remove " + state_.string();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "PostgreSQL was not removed\n");
  }
  const std::string& Url() const { return url_; }

 private:
  std::filesystem::path state_;
  std::string url_;
};

// (clients, seconds of play)
void BM_ClusterLoad(benchmark::State& state) {
  for (auto _ : state) {
    Postgres postgres;
    Redis bus;
    std::vector<std::unique_ptr<LoadRun::ServerProcess>> nodes;
    for (int node = 0; node < 3; ++node) {
      nodes.push_back(std::make_unique<LoadRun::ServerProcess>(
          std::vector<std::string>{"--hash-cost", "minimal", "--log-level", "WARN", "--connection-burst", "100000",
                                   "--connections-per-second", "100000", "--max-users", "100000", "--cluster",
                                   bus.Url()},
          postgres.Url()));
    }
    LoadRun::Plan plan;
    for (const auto& node : nodes) plan.node_ports.push_back(node->Port());
    plan.clients = static_cast<int>(state.range(0));
    plan.source_addresses = plan.clients / 3 + 1;
    plan.play_time = std::chrono::seconds(state.range(1));
    plan.connect_limit = std::chrono::seconds(120);
    // Every login is news for every user of the cluster (N² packets in
    // all): players arrive at a pace that the nodes on this shared machine
    // absorb, so that the moves measure play, not the login storm.
    plan.arrivals_per_second = 200;
    const auto start = std::chrono::steady_clock::now();
    const LoadRun::Figures figures = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["clients_in"] = figures.logged_in;
    state.counters["peak_games"] = figures.peak_games;
    state.counters["moves"] = static_cast<double>(figures.moves_received);
    state.counters["cross_moves"] = static_cast<double>(figures.cross_ms.size());
    state.counters["lost_moves"] = static_cast<double>(figures.lost);
    state.counters["doubled_moves"] = static_cast<double>(figures.doubled);
    state.counters["refused_moves"] = static_cast<double>(figures.refused);
    state.counters["errors"] = static_cast<double>(figures.errors);
    state.counters["cross_p50_ms"] = LoadRun::Percentile(figures.cross_ms, 50);
    state.counters["cross_p99_ms"] = LoadRun::Percentile(figures.cross_ms, 99);
    state.counters["cross_max_ms"] = LoadRun::Percentile(figures.cross_ms, 100);
    state.counters["p50_ms"] = figures.Percentile(50);
    state.counters["p99_ms"] = figures.Percentile(99);
    double cpu = 0, peak = 0;
    for (const auto& node : nodes) {
      cpu += CpuSeconds(node->Pid());
      peak = std::max(peak, StatusMegabytes(node->Pid(), "VmHWM:"));
    }
    state.counters["nodes_cpu_s"] = cpu;
    state.counters["node_peak_MB"] = peak;
    state.counters["bus_cpu_s"] = CpuSeconds(bus.Pid());
    state.counters["tool_cpu_s"] = CpuSeconds(::getpid());
  }
}

BENCHMARK(BM_ClusterLoad)->Args({300, 10})->Args({3000, 40})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

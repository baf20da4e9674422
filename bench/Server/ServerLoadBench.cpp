// The server under load: a real zelvane-server process on loopback and N
// simulated players that log in, chat, make rooms and play whole games.
// Reported: move relay latency (sender to opponent), games in progress,
// lost moves, errors, and the server's resident memory.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "LoadClients.h"

extern char** environ;

namespace {

namespace asio = boost::asio;

int FreePort() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

bool Accepts(int port) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code error;
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, error);
  return !error;
}

// kB of a "VmHWM:" / "VmRSS:" line of /proc/<pid>/status.
double StatusMegabytes(int pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024;
  }
  return 0;
}

// Seconds of CPU (user and system) that process `pid` has used so far; its
// own figure, whatever else runs on the machine.
double CpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// zelvane-server with a fresh self-signed certificate and accounts file.
class ServerProcess {
 public:
  ServerProcess() : folder_(std::filesystem::temp_directory_path() / ("zelvane-load-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::string cert = (folder_ / "cert.pem").string();
    const std::string key = (folder_ / "key.pem").string();
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
        "-subj /CN=localhost -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
    port_ = FreePort();
    // Another build may be compared under the same load: ZELVANE_SERVER_PROGRAM.
    const char* program = std::getenv("ZELVANE_SERVER_PROGRAM");
    std::vector<std::string> args{program ? program : ZELVANE_SERVER_PROGRAM,
                                  "--address",
                                  "127.0.0.1",
                                  "--port",
                                  std::to_string(port_),
                                  "--cert",
                                  cert,
                                  "--key",
                                  key,
                                  "--database",
                                  (folder_ / "accounts.db").string(),
                                  "--hash-cost",
                                  "minimal",
                                  "--log-level",
                                  "WARN",
                                  "--connection-burst",
                                  "100000",
                                  "--connections-per-second",
                                  "100000",
                                  "--max-users",
                                  "100000"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("zelvane-server did not start");
    }
    for (int wait = 0; wait < 200 && !Accepts(port_); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~ServerProcess() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(folder_);
  }
  int Port() const { return port_; }
  int Pid() const { return pid_; }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// One run of `clients` players for `seconds` of play; every `cut_one_in`-th
// loses its connection once (0: none).
void RunLoad(benchmark::State& state, int cut_one_in) {
  for (auto _ : state) {
    ServerProcess server;
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = static_cast<int>(state.range(0));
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

// (clients, seconds of play)
BENCHMARK(BM_ServerLoad)->Args({100, 5})->Args({1000, 20})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerResume)->Args({100, 8})->Args({1000, 20})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

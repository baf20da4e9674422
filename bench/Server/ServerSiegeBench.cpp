// The server under attack: a real zelvane-server on loopback while hostile
// clients from many loopback addresses flood it, and real players and an
// account's logins measure what everyone else gets.
//   LoginFlood: 100 addresses, each sending a new name's login (1,000-byte
//     password) 0.43 times a second and leaving at once, at the default hash
//     cost, for 20 s; 100 players play meanwhile.
//   EmptyPacketFlood: 4 addresses sending frames of 21,000 "{}" packets,
//     logging in again whenever cut, for 20 s; 100 players play meanwhile.
//   Players: 1,000 players at once for 60 s.
// Reported: the players' relay p99, the account's login time (median and
// worst, and how many failed), the server's peak memory and its memory after
// the attack.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoadClients.h"
#include "ServerProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One synchronous TLS WebSocket client from a given loopback address.
class Raw {
 public:
  Raw(int port, const std::string& source) {
    tls_.set_verify_mode(asio::ssl::verify_none);
    auto& socket = beast::get_lowest_layer(ws_);
    socket.open(tcp::v4());
    socket.bind({asio::ip::make_address(source), 0});
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    ws_.next_layer().handshake(asio::ssl::stream_base::client);
    ws_.handshake("localhost", "/");
    ws_.binary(true);
  }
  bool Send(const std::string& bytes) {
    boost::system::error_code error;
    ws_.write(asio::buffer(bytes), error);
    return !error;
  }
  // The next frame, or nothing at the close.
  std::optional<std::string> Read() {
    beast::flat_buffer buffer;
    boost::system::error_code error;
    ws_.read(buffer, error);
    if (error) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
  }

 private:
  asio::io_context io_;
  asio::ssl::context tls_{asio::ssl::context::tls_client};
  beast::websocket::stream<asio::ssl::stream<tcp::socket>> ws_{io_, tls_};
};

std::string Login(const std::string& user, const std::string& password) {
  return R"({"login":{"pwd":")" + password + R"(","user":")" + user +
         R"(","uuid":"0","version":"1.0000","versionName":"siege"}})" + '\0';
}

// Seconds for `user` to be let in, or nothing when refused or cut.
std::optional<double> TimedLogin(int port, const std::string& user, const std::string& password) {
  const auto start = Clock::now();
  try {
    Raw raw(port, "127.0.0.1");
    raw.Send(Login(user, password));
    while (const auto frame = raw.Read()) {
      if (frame->find(R"("login":)") != std::string::npos) {
        return std::chrono::duration<double>(Clock::now() - start).count();
      }
      if (frame->find(R"("error":)") != std::string::npos) return std::nullopt;
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// What an attack leaves for everyone else, measured while it runs.
struct Watch {
  std::vector<double> login_seconds;
  int failed_logins = 0;
  double peak_mb = 0;
};

// Logs the account in once a second and samples the server's memory until
// `stop`.
void WatchServer(const LoadRun::ServerProcess& server, const std::atomic<bool>& stop, Watch& watch) {
  while (!stop) {
    const auto next = Clock::now() + 1s;
    if (const auto seconds = TimedLogin(server.Port(), "siege", "siege-pw")) {
      watch.login_seconds.push_back(*seconds);
    } else {
      ++watch.failed_logins;
    }
    watch.peak_mb = std::max(watch.peak_mb, LoadRun::StatusMegabytes(server.Pid(), "VmRSS:"));
    std::this_thread::sleep_until(next);
  }
}

void LoginFlood(int port, Clock::duration length, const std::atomic<bool>& stop) {
  constexpr int kAddresses = 100;
  const auto gap = std::chrono::duration_cast<Clock::duration>(1s / (0.43 * kAddresses));
  const auto end = Clock::now() + length;
  const std::string password(1000, 'p');
  for (int n = 0; Clock::now() < end && !stop; ++n) {
    const auto next = Clock::now() + gap;
    try {
      Raw raw(port, "127.0.200." + std::to_string(n % kAddresses + 1));
      raw.Send(Login("flood" + std::to_string(n), password));
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_until(next);
  }
}

void EmptyPacketFlood(int port, Clock::duration length, const std::atomic<bool>& stop) {
  std::string frame;
  for (int n = 0; n < 21000; ++n) frame += std::string("{}") + '\0';
  const auto end = Clock::now() + length;
  for (int n = 0; Clock::now() < end && !stop; ++n) {
    try {
      Raw raw(port, "127.0.201." + std::to_string(n % 4 + 1));
      raw.Send(Login("guest", "tawny"));
      while (Clock::now() < end && !stop && raw.Send(frame)) {
      }
    } catch (const std::exception&) {
      std::this_thread::sleep_for(10ms);
    }
  }
}

void Report(benchmark::State& state, const LoadRun::Figures& players, Watch watch,
            const LoadRun::ServerProcess& server) {
  state.counters["players_in"] = players.logged_in;
  state.counters["moves"] = static_cast<double>(players.moves_received);
  state.counters["player_errors"] = static_cast<double>(players.errors);
  state.counters["relay_p50_ms"] = players.Percentile(50);
  state.counters["relay_p99_ms"] = players.Percentile(99);
  state.counters["login_p50_s"] = LoadRun::Percentile(watch.login_seconds, 50);
  state.counters["login_max_s"] = LoadRun::Percentile(watch.login_seconds, 100);
  state.counters["logins_failed"] = watch.failed_logins;
  state.counters["server_peak_MB"] = std::max(watch.peak_mb, LoadRun::StatusMegabytes(server.Pid(), "VmHWM:"));
  // The attack is over: what the server keeps.
  std::this_thread::sleep_for(5s);
  state.counters["server_after_MB"] = LoadRun::StatusMegabytes(server.Pid(), "VmRSS:");
  state.counters["server_cpu_s"] = LoadRun::CpuSeconds(server.Pid());
}

// Players and an account's logins while `attack` runs against the server.
template <typename Attack>
void UnderAttack(benchmark::State& state, const std::vector<std::string>& flags, Attack attack) {
  for (auto _ : state) {
    LoadRun::ServerProcess server(flags);
    if (!TimedLogin(server.Port(), "siege", "siege-pw")) state.SkipWithError("the account was not made");
    std::atomic<bool> stop = false;
    Watch watch;
    std::thread watcher([&] { WatchServer(server, stop, watch); });
    std::thread attacker([&] { attack(server.Port(), std::chrono::seconds(20), stop); });
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = 100;
    plan.play_time = 15s;
    plan.source_addresses = 50;
    const auto start = Clock::now();
    const LoadRun::Figures players = LoadRun::Run(plan);
    stop = true;
    attacker.join();
    watcher.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Report(state, players, watch, server);
  }
}

void BM_LoginFlood(benchmark::State& state) {
  UnderAttack(state, {"--log-level", "WARN"}, LoginFlood);
}

void BM_EmptyPacketFlood(benchmark::State& state) {
  UnderAttack(state, {"--log-level", "WARN", "--hash-cost", "minimal"}, EmptyPacketFlood);
}

void BM_Players(benchmark::State& state) {
  for (auto _ : state) {
    LoadRun::ServerProcess server({"--log-level", "WARN", "--hash-cost", "minimal"});
    LoadRun::Plan plan;
    plan.port = server.Port();
    plan.clients = 1000;
    plan.play_time = 60s;
    plan.source_addresses = 334;
    const auto start = Clock::now();
    const LoadRun::Figures players = LoadRun::Run(plan);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Report(state, players, Watch{}, server);
  }
}

BENCHMARK(BM_LoginFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_EmptyPacketFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Players)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

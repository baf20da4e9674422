/*
 * Starts a server child process for load runs and reads its resource use from /proc. The
 * constructor makes a temporary folder for each instance, writes a self-signed P-256 certificate
 * there with openssl, picks a free loopback port, and spawns the server with its own flags
 * followed by the caller's and the environment's. It then polls the port until it accepts or about
 * ten seconds pass. The destructor sends SIGTERM, waits for the child to exit and deletes the
 * folder.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace LoadRun {

namespace asio = boost::asio;

// Binding to port 0 lets the kernel choose the port. The acceptor closes on return, so another
// process could take the port before the server binds it.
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

double StatusMegabytes(int pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // rfind(key, 0) == 0 is a prefix test. stod skips the leading spaces and stops before " kB".
    // For example, "VmRSS:   20480 kB" gives 20480 / 1024 = 20. A missing file or key gives 0.
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024;
  }
  return 0;
}

double CpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  // Skipping ") " makes the first field number 3. Fields 14 and 15 are utime and stime in clock
  // ticks, so 250 + 50 ticks at 100 per second gives 3 s.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

ServerProcess::ServerProcess(const std::vector<std::string>& flags, const std::string& database) {
  // The counter, together with the pid, keeps folders distinct when one process makes several
  // servers.
  static int made = 0;
  folder_ = std::filesystem::temp_directory_path() /
            ("zelvane-load-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  const std::string cert = (folder_ / "cert.pem").string();
  const std::string key = (folder_ / "key.pem").string();
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
      "-subj /CN=localhost -keyout " +
      key + " -out " + cert + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
  port_ = FreePort();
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
                                database.empty() ? (folder_ / "accounts.db").string() : database};
  args.insert(args.end(), flags.begin(), flags.end());
  // Extra flags for a comparison run, separated by spaces (not ones the run sets).
  if (const char* extra = std::getenv("ZELVANE_SERVER_FLAGS")) {
    std::istringstream words(extra);
    for (std::string word; words >> word;) args.push_back(word);
  }
  std::vector<char*> argv;
  // argv points into the strings in args, so args must not change before posix_spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("zelvane-server did not start");
  }
  // The loop makes at most 200 tries of 50 ms each. The constructor returns even if the port never
  // accepts.
  for (int wait = 0; wait < 200 && !Accepts(port_); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

ServerProcess::~ServerProcess() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  std::filesystem::remove_all(folder_);
}

}  // namespace LoadRun

// Helpers of the network tests: log capture, bounded waiting, a loopback
// listener, child processes for the independent peers and test certificates.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Support/LogCapture.h"

namespace NetTest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Records every log line while it lives; with `debug`, DEBUG lines too.
using TestSupport::LogCapture;

// Runs `step` until `done` holds or `timeout` passes, waiting a millisecond
// between rounds. Returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds timeout = 10s);

// A listening TCP socket on 127.0.0.1 with an ephemeral port.
// Connections that nobody accepts are completed by the system all the same,
// up to `backlog` of them.
class Listener {
 public:
  explicit Listener(int receive_buffer = 0, int backlog = 8);
  ~Listener();
  int Port() const { return port_; }
  // The next connection (blocking mode), or -1 after `timeout`.
  int Accept(std::chrono::milliseconds timeout = 10s);
  // Stops listening; connections not yet accepted are reset. May be called
  // from another thread while no other member runs.
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback listener whose accept queue is full: the system drops further
// connection attempts, so they hang in their SYN retries. Drain() accepts
// what waits; an attempt still running then connects on its next retry,
// about a second after it began. Not thread-safe except for Drain and Close,
// which may run on another thread while the test connects.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  int Port() const { return listener_.Port(); }
  void Drain();
  // Stops listening: the attempts still running are refused on their next
  // retry.
  void Close();

 private:
  Listener listener_{0, 0};
  std::vector<int> fillers_;
};

// Runs `action` on a thread of its own after `delay`, unless destroyed
// first. Keeps a test that would otherwise wait for ever finite.
class Later {
 public:
  Later(std::chrono::milliseconds delay, std::function<void()> action);
  ~Later();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool cancelled_ = false;
  std::thread thread_;
};

// A connected pair of stream sockets (both ends non-blocking when asked).
struct SocketPair {
  int ours = -1;
  int theirs = -1;
};
SocketPair MakeSocketPair(bool non_blocking);
// Writes all of `bytes` to a blocking or non-blocking descriptor.
void WriteAll(int fd, const std::string& bytes);
// Reads what is available without blocking.
std::string ReadAvailable(int fd);

// A child process whose standard output the test reads.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extra_env = {});
  ~ChildProcess();  // kills the child if it still runs
  // The next line of its output, or nothing after `timeout` or at its end.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = 10s);
  // Its exit code, or nothing when it has not ended within `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout = 10s);
  int Pid() const { return pid_; }

 private:
  int pid_ = -1;
  int out_ = -1;
  std::string buffered_;
  std::optional<int> exit_code_;
};

// The independent WebSocket peer (tests/Net/peers/ws_peer.py).
std::string PeerScript();
std::string Python();

// Certificates made by tests/Net/peers/make_certs.sh: those the CTest fixture
// net_certificates made for the whole run, or else once per test process.
// File(name) is the path of e.g. "ca.pem" or "good.key".
class Certificates {
 public:
  static const Certificates& Get();
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace NetTest

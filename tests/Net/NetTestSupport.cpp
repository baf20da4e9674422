/*
 * Implements the network test helpers on POSIX calls: a bounded polling loop, loopback listeners
 * including one with a full accept queue, a delayed action on its own thread, socket pairs with
 * raw reads and writes, spawned child processes read through a pipe, and the lookup of test
 * certificates. Tests combine them: a Listener takes the connection a client makes, and PumpUntil
 * drives both sides until a condition holds. ChildProcess runs the Python peer and reads the port
 * it prints. Certificates::Get picks the fixture's folder, or else makes one once per process.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

// Passed to posix_spawn, so children inherit the test's environment plus any extras.
extern char** environ;

namespace NetTest {

bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // `done` is tested before the deadline and again after each step, so a condition met by the last
  // step before the deadline still counts as success.
  for (;;) {
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    step();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
}

Listener::Listener(int receive_buffer, int backlog) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before bind and listen, so accepted connections start with this buffer size.
  if (receive_buffer > 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed port asks the system for an ephemeral one, which getsockname then reads back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, backlog) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
}

Listener::~Listener() {
  Close();
}

// Resetting fd_ makes a second Close, and the one in the destructor, do nothing.
void Listener::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int Listener::Accept(std::chrono::milliseconds timeout) {
  pollfd waiting{fd_, POLLIN, 0};
  // A timeout (0) or an error such as EINTR (-1) both give -1. The accepted socket is blocking,
  // since only SOCK_CLOEXEC is passed.
  if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

// listener_ has a backlog of 0. Each filler starts a non-blocking connect; if it becomes writable
// within 200 ms, the queue still had room. The first one that stays pending shows the queue is
// full and is kept, still retrying. More than 64 fillers without that is an error.
FullListener::FullListener() {
  // Fill the queue until an attempt no longer completes at once.
  for (;;) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(Port()));
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
    pollfd waiting{filler, POLLOUT, 0};
    if (::poll(&waiting, 1, 200) == 0) return;
    if (fillers_.size() > 64) throw std::runtime_error("the accept queue does not fill");
  }
}

FullListener::~FullListener() {
  for (const int filler : fillers_) ::close(filler);
}

void FullListener::Drain() {
  // The last filler still retries; it must not take the room made here.
  for (const int filler : fillers_) ::close(filler);
  fillers_.clear();
  for (;;) {
    // A zero timeout takes only what is already queued and stops at the first empty poll.
    const int accepted = listener_.Accept(0ms);
    if (accepted < 0) return;
    ::close(accepted);
  }
}

void FullListener::Close() {
  listener_.Close();
}

// The predicate makes an early cancel and spurious wakeups harmless: wait_for returns false only
// when the delay passed uncancelled, and only then does `action` run. Because it runs with mutex_
// held, the destructor waits for it to finish.
Later::Later(std::chrono::milliseconds delay, std::function<void()> action)
    : thread_([this, delay, action = std::move(action)] {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, delay, [this] { return cancelled_; })) action();
      }) {}

// Once the destructor returns, `action` has either run completely or not at all.
Later::~Later() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

SocketPair MakeSocketPair(bool non_blocking) {
  int fds[2];
  // SOCK_CLOEXEC keeps these descriptors out of spawned children.
  const int flags = SOCK_STREAM | SOCK_CLOEXEC | (non_blocking ? SOCK_NONBLOCK : 0);
  if (::socketpair(AF_UNIX, flags, 0, fds) != 0) throw std::runtime_error("socketpair failed");
  return {fds[0], fds[1]};
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t result = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (result > 0) {
      done += static_cast<std::size_t>(result);
    } else if (result < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd waiting{fd, POLLOUT, 0};
      ::poll(&waiting, 1, 1000);
    } else {
      throw std::runtime_error("write failed");
    }
  }
}

std::string ReadAvailable(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    // Stops as soon as nothing is waiting, so bytes still in flight are not included; recv
    // returning 0 at end of stream also stops it.
    if (::poll(&waiting, 1, 0) != 1) break;
    const ssize_t result = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (result <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(result));
  }
  return bytes;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extra_env) {
  int pipe_fds[2];
  // Both ends are close-on-exec; the dup2 in the child makes a copy without that flag, so only the
  // child's standard output stays open after exec.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // posix_spawn takes plain char pointers, so argv_text and env_text own the strings and must
  // outlive the call.
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** entry = environ; *entry; ++entry) env_text.emplace_back(*entry);
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (auto& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int result = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  out_ = pipe_fds[0];
  if (result != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() {
  // A child whose exit code is already known has been reaped and is left alone; otherwise it is
  // killed and reaped here.
  if (pid_ > 0 && !exit_code_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(out_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Output stays buffered across calls, and Wait also appends to buffered_, so lines read during
    // Wait remain available to ReadLine.
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed each round, so the whole call, not each read, is bounded by
    // `timeout`.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{out_, POLLIN, 0};
    if (left <= 0 || ::poll(&waiting, 1, static_cast<int>(left)) != 1) return std::nullopt;
    char buffer[1024];
    const ssize_t count = ::read(out_, buffer, sizeof buffer);
    // End of output: a final piece without a newline is never returned as a line.
    if (count <= 0) return std::nullopt;
    buffered_.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  // The code is cached because a child can be reaped only once.
  if (exit_code_) return exit_code_;
  // The child's end of the output pipe closes when it exits.
  const auto deadline = Clock::now() + timeout;
  char buffer[1024];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{out_, POLLIN, 0};
    if (left <= 0 || ::poll(&waiting, 1, static_cast<int>(left)) != 1) return std::nullopt;
    const ssize_t count = ::read(out_, buffer, sizeof buffer);
    if (count > 0) {
      buffered_.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    break;
  }
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
  // For example exit(3) gives 3, and death by SIGKILL (9) gives 128 + 9 = 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exit_code_;
}

std::string PeerScript() {
  return std::string(ZELVANE_NET_TEST_DIR) + "/peers/ws_peer.py";
}

// Debian's interpreter, which has python3-websockets (a python3 first on
// PATH may be another one without it).
std::string Python() {
  return "/usr/bin/python3";
}

namespace {

// The folder the CTest fixture made, when it is complete and young enough
// for its certificates (valid for two days) to be valid still.
bool SharedFolderIsFresh(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload makes a missing "complete" marker an error value rather than an
  // exception, so such a folder counts as not fresh.
  const auto made = std::filesystem::last_write_time(folder / "complete", error);
  // 24 hours is less than the certificates' two days, so they are still valid for the rest of the
  // run.
  return !error && std::filesystem::file_time_type::clock::now() - made < std::chrono::hours(24);
}

std::string MakeOwnFolder() {
  char pattern[] = "/tmp/zelvane-net-certs-XXXXXX";
  // mkdtemp replaces XXXXXX in place, so `pattern` then holds the new folder's path.
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  ChildProcess maker("/bin/bash", {std::string(ZELVANE_NET_TEST_DIR) + "/peers/make_certs.sh", pattern});
  // A script still running after 60 s gives an empty result, which is also not 0 and therefore
  // throws.
  if (maker.Wait(60s) != 0) throw std::runtime_error("make_certs.sh failed");
  // Kept apart from the static object, which is gone by the time atexit
  // handlers registered before its construction ended run.
  static const std::string* const folder = new std::string(pattern);
  // Removal happens only at process exit, so the folder serves every test in the process.
  std::atexit([] { std::filesystem::remove_all(*folder); });
  return pattern;
}

}  // namespace

const Certificates& Certificates::Get() {
  // A function-local static is initialised once, even under concurrent calls, so the folder is
  // chosen or made only once per process.
  static const Certificates certificates = [] {
    Certificates made;
    made.dir_ = SharedFolderIsFresh(ZELVANE_NET_CERT_DIR) ? std::string(ZELVANE_NET_CERT_DIR) : MakeOwnFolder();
    return made;
  }();
  return certificates;
}

}  // namespace NetTest

// A real zelvane-server for load runs: its own self-signed certificate and
// accounts file in a temporary folder, on a free loopback port; stopped with
// SIGTERM at destruction. ZELVANE_SERVER_PROGRAM (environment) runs another
// build instead of this one's; ZELVANE_SERVER_FLAGS adds flags after the
// run's own (e.g. "--list-window 0"; not one the run sets).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace LoadRun {

class ServerProcess {
 public:
  // `flags` follow the address, port, certificate, key and database flags;
  // `database` names the storage (empty: a new SQLite file of its own).
  // Throws std::runtime_error when the server cannot be started.
  explicit ServerProcess(const std::vector<std::string>& flags, const std::string& database = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  int Pid() const { return pid_; }

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A loopback port free at the time of the call.
int FreePort();
// Whether something accepts connections on loopback at `port`.
bool Accepts(int port);

// Megabytes of a "VmHWM:" (peak) or "VmRSS:" (now) line of process `pid`.
double StatusMegabytes(int pid, const std::string& key);
// Seconds of CPU (user and system) that process `pid` has used so far.
double CpuSeconds(int pid);

}  // namespace LoadRun

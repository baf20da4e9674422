// The game server: TLS WebSocket connections on one port, feeding one lobby.
//
// Use:
//   Accounts accounts(file, HashCost::Interactive());
//   Server server(settings, accounts);   // listens at once; throws on failure
//   server.Run();                        // until Stop() or a signal handler's Stop()
//
// Threads: Run drives every connection from the calling thread (no thread per
// connection). Stop and Port may be called from any thread.
// Signals: the constructor makes the process ignore SIGPIPE (a write to a
// connection its peer reset is an error, not the end of the process).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "Tovrel/Server/Accounts.h"
#include "Tovrel/Server/Lobby.h"

namespace Tovrel::Server {

struct ServerSettings {
  std::string address = "0.0.0.0";
  int port = 443;                // 0: any free port (see Port())
  std::string certificate_file;  // PEM chain, leaf first
  std::string key_file;          // PEM private key
  LobbySettings lobby;
  // From the TCP connection to the end of the WebSocket handshake; the
  // shorter one once three quarters of `max_connections` are taken.
  std::chrono::milliseconds handshake_limit{10'000};
  std::chrono::milliseconds crowded_handshake_limit{2'000};
  // A connection silent for this long is closed; halfway through, the server
  // pings it, and an answer (a pong) counts as not silent.
  std::chrono::milliseconds idle_limit{30 * 60 * 1000};
  // Bytes waiting for a reader too slow to take them; past it, the reader is
  // disconnected.
  std::size_t send_queue_bytes = 1 << 20;
  // The kernel's send buffer of each connection in bytes (0: the system's
  // own, which may grow to megabytes per connection; Linux doubles the value
  // for its own bookkeeping).
  int socket_send_buffer = 128 * 1024;
  // New connections per peer address: `connection_burst` at once, then this
  // many a second.
  double connection_burst = 20, connections_per_second = 2;
  std::size_t max_connections = 4000;
  // Per peer address: connections in all, and those still in their
  // handshakes (which cost memory before they prove anything).
  std::size_t connections_per_address = 40;
  std::size_t handshakes_per_address = 8;
  // Threads that hash passwords, so that logins never stall the I/O thread.
  int hash_threads = 2;
  // Whether the notices of the accounts' storage (see Notices) go to every
  // user.
  bool notices = false;
};

class Server {
 public:
  // Loads the certificate and key and starts listening. Throws
  // std::runtime_error (or boost's system_error as std::exception) when
  // either fails. `accounts` must outlive the server.
  Server(const ServerSettings& settings, Accounts& accounts);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The port listened on.
  int Port() const;
  // Serves until Stop; returns after every connection is closed.
  void Run();
  // Asks Run to return soon. Safe from any thread and from signal handlers'
  // threads (not from a signal handler itself).
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Tovrel::Server

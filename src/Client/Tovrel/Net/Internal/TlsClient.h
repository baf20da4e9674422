// A TLS client connection over a connected socket, verified against the
// system's trusted roots (and an optional extra CA file). Verification is
// never switched off.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Tovrel/Platform/Socket.h"

struct ssl_st;
struct ssl_ctx_st;

namespace Tovrel::Net::Internal {

class TlsClient {
 public:
  // Performs the handshake on the non-blocking `socket`, waiting at most
  // `timeout` for the peer in all, checking the peer's chain and that its
  // certificate names `host` (a DNS name, also sent as the server name, or
  // an IPv4 address). Logs the failure, a time-out included, at ERROR as
  // "SSL_connect to <host> failed: <reason>" and returns null when it fails.
  // `extra_ca_file` (PEM, may be empty) adds roots to the system's.
  static std::unique_ptr<TlsClient> Connect(Platform::SocketHandle socket, const std::string& host,
                                            const std::string& extra_ca_file, std::chrono::milliseconds timeout);
  ~TlsClient();  // frees the connection without telling the peer
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // Sends the close notification (one attempt, never blocks on a
  // non-blocking socket).
  void Shutdown();

  // Like send/recv: a count, 0 once the peer has closed the TLS stream, or a
  // negative value. Partial writes are allowed; a write that would block must
  // be retried with the same bytes at the front of the buffer.
  long Write(const void* data, std::size_t size);
  long Read(void* buffer, std::size_t size);

  // Whether the last Write or Read failed only because it would block.
  bool WouldBlock() const;
  // Why the last Write or Read failed.
  std::string LastErrorText() const;

 private:
  TlsClient(ssl_ctx_st* context, ssl_st* connection);
  // The handshake within `timeout`; on failure the reason, else nothing.
  std::optional<std::string> Handshake(Platform::SocketHandle socket, std::chrono::milliseconds timeout);
  void NoteResult(int result);

  ssl_ctx_st* context_;
  ssl_st* connection_;
  int last_error_ = 0;
  unsigned long last_reason_ = 0;
};

}  // namespace Tovrel::Net::Internal

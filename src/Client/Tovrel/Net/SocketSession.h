// A session over one connected TCP socket, optionally wrapped in TLS, that
// frames packets as NUL-terminated text. WebSocketSession derives from it and
// replaces only the framing.
//
// Everything after EnableTls is non-blocking. When the transport fails or the
// peer closes, the complete packets received before still come out of
// ReceivePacket, in order; IsClosed turns true once none is left. A packet
// longer than 1 MiB is refused: ERROR line, session closed.
//
// Threads: main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "Tovrel/Net/Session.h"
#include "Tovrel/Platform/Socket.h"

namespace Tovrel::Net {

namespace Internal {
class PacketBuffer;
class TlsClient;
}  // namespace Internal

class SocketSession : public Session {
 public:
  // Takes ownership of the connected `socket`; `ip` is the peer's dotted
  // address for GetIP.
  SocketSession(MessagesHandler handler, Platform::SocketHandle socket, std::string ip);
  ~SocketSession() override;

  std::string GetIP() const override;
  bool IsClosed() const override;
  void Close() override;
  // Queues the text and its NUL, then tries once to write.
  void SendPacket(const std::string& packet) override;
  std::string ReceivePacket() override;

  // One attempt to write what is queued. A failure other than would-block is
  // logged and closes the session.
  void TrySendData();

  // Turns the connected, non-blocking socket into a TLS client connection
  // to `host`, trusting the system's roots plus those of `extra_ca_file` (PEM,
  // optional). Blocks for the handshake, at most `timeout`. On failure logs
  // "SSL_connect to ..." (or the step that failed), closes the session and
  // returns false.
  bool EnableTls(const std::string& host, std::chrono::milliseconds timeout, const std::string& extra_ca_file = {});

  // The socket, for setting its options.
  Platform::SocketHandle GetSocket() const { return socket_; }

  // Bytes queued and not yet written.
  std::size_t PendingOutputSize() const { return pending_output_.size(); }

 protected:
  enum class ReadResult { WouldBlock, Full, PeerClosed, Failed };

  long RawSend(const void* data, std::size_t size);
  long RawRecv(void* buffer, std::size_t size);
  bool RawWouldBlock(long result) const;
  std::string LastIoErrorText() const;

  // Reads into `sink` until the socket would block, `sink` holds `limit`
  // bytes or has overflowed. Peer close and failures (logged with `error_prefix`) close the
  // transport only; what was read stays in `sink`.
  ReadResult ReadAvailable(Internal::PacketBuffer& sink, std::size_t limit, const char* error_prefix);

  // Ends the connection but keeps what was received for ReceivePacket.
  // `notify_peer` sends the TLS close notification first.
  void CloseTransport(bool notify_peer);
  bool TransportClosed() const { return socket_ == Platform::kInvalidSocket; }

  std::string& PendingOutput() { return pending_output_; }

  // The framing's received data: whether a complete packet waits, and
  // dropping all of it on Close.
  virtual bool HasReceivedPacket() const;
  virtual void DiscardReceived();

 private:
  std::string pending_output_;
  Platform::SocketHandle socket_;
  std::string ip_;
  std::unique_ptr<Internal::PacketBuffer> receive_buffer_;
  std::unique_ptr<Internal::TlsClient> tls_;
};

}  // namespace Tovrel::Net

// One client's TLS WebSocket connection: handshakes within a time limit,
// reads binary frames and cuts them into NUL-terminated packets, and writes
// the packets queued meanwhile together in one frame. Bounded: packets of at most kMaxPacketBytes,
// a send queue of at most the configured bytes.
//
// Threads: the server's I/O thread only.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Server/Internal/TlsStream.h"
#include "Tovrel/Server/Outbox.h"

namespace Tovrel::Server::Internal {

// What a connection reports; every call comes from a completion handler,
// never from inside Send or Close.
class IConnectionEvents {
 public:
  virtual ~IConnectionEvents() = default;
  virtual void Opened(ClientId id) = 0;
  virtual void Received(ClientId id, std::string_view packet) = 0;
  // The last call for `id`.
  virtual void Closed(ClientId id) = 0;
};

struct ConnectionLimits {
  std::chrono::milliseconds handshake;
  std::chrono::milliseconds idle;
  std::size_t send_queue_bytes;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // `tls` is the server's context (see TlsStream); it must outlive the
  // connection.
  Connection(boost::asio::ip::tcp::socket socket, SSL_CTX* tls, ClientId id, IConnectionEvents& events,
             ConnectionLimits limits);

  void Start();
  // Queues a packet; a full queue disconnects the (too slow) reader. A
  // packet sent with Bound::No is not counted (the lobby's lists at login).
  enum class Bound { Yes, No };
  void Send(const SharedPacket& packet, Bound bound = Bound::Yes);
  // Sends what is queued, then closes.
  void CloseAfterSending();
  // Closes at once; Closed follows from a later handler.
  void Abort();

 private:
  void OnTlsHandshake(const boost::system::error_code& error);
  void OnAccept(const boost::system::error_code& error);
  void Read();
  void OnRead(const boost::system::error_code& error);
  bool CutPackets();
  void Write();
  void OnWrite(const boost::system::error_code& error);
  // The WebSocket close, after everything queued has been written.
  void SendClose();
  void CloseSocket();
  void Finish();

  boost::asio::ip::tcp::socket& Socket() { return ws_.next_layer().next_layer(); }
  // Buffers that a burst grew are given back once it is over: an idle
  // connection keeps none.
  void ReleaseIdleBuffers();

  boost::beast::websocket::stream<TlsStream> ws_;
  // The TLS handshake's limit (the WebSocket's own timeouts take over after).
  boost::asio::steady_timer handshake_timer_;
  ClientId id_;
  IConnectionEvents& events_;
  ConnectionLimits limits_;
  boost::beast::flat_buffer read_buffer_;
  std::string inbox_;
  struct Queued {
    SharedPacket packet;
    std::size_t counted_bytes;  // what it adds to queued_bytes_
  };
  std::deque<Queued> queue_;
  // The buffers of the frame being written: packet, NUL, packet, NUL...
  std::vector<boost::asio::const_buffer> frame_;
  std::size_t queued_bytes_ = 0;
  bool writing_ = false;
  bool opened_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace Tovrel::Server::Internal

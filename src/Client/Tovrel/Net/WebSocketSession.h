// A session whose packets travel in WebSocket frames (RFC 6455) over the
// socket and optional TLS of SocketSession. Each outgoing frame is one final
// binary frame carrying one packet and its NUL; incoming data frames are
// joined and cut at NUL bytes, whatever their boundaries.
//
// Roles: after construction the session is a server waiting for a client's
// upgrade request; EnableClientMode makes it a client that sends the request
// on the first ReceivePacket and checks the server's Sec-WebSocket-Accept.
// Packets sent before the handshake completes wait and leave, in
// order, as soon as it does. A ping is answered with a pong carrying its
// payload (the latest ping of a poll only); pongs are dropped; a close frame
// ends the session (packets received before it are still returned). A frame
// or packet over 1 MiB, or an opening head over 16 KiB, closes the session
// with an ERROR, however its bytes arrive.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tovrel/Net/SocketSession.h"

namespace Tovrel::Net {

namespace Internal {
class FrameReader;
}

class WebSocketSession : public SocketSession {
 public:
  WebSocketSession(MessagesHandler handler, Platform::SocketHandle socket, std::string ip);
  ~WebSocketSession() override;

  // Switches to the client role for a server reached as `host`:`port`. Call
  // once, before the first ReceivePacket, on a non-blocking socket.
  void EnableClientMode(const std::string& host, int port);

  void SendPacket(const std::string& packet) override;
  // Drives the handshake, then returns the next packet or an empty string.
  std::string ReceivePacket() override;

 protected:
  bool HasReceivedPacket() const override;
  void DiscardReceived() override;

 private:
  enum class HandshakeState : std::uint8_t { Server = 0, Client = 1, Open = 2 };

  void QueueFrame(const std::string& packet);
  // The length of the opening head buffered, or nothing while it is
  // unfinished; HeadTooLong once it can no longer end within the bound.
  std::optional<std::size_t> HeadLength() const;
  bool HeadTooLong() const;
  // Both return false when they closed the session.
  bool FinishClientHandshake();
  bool AnswerClientHandshake();
  // Enters the open state and frames the packets that waited for it.
  void OpenAndFlush();
  std::string NextPacket();
  void AnswerPing();

  HandshakeState state_ = HandshakeState::Server;
  bool mask_ = false;
  std::string request_;
  std::string key_;
  bool request_handed_ = false;
  std::vector<std::string> waiting_packets_;
  std::unique_ptr<Internal::FrameReader> reader_;
};

}  // namespace Tovrel::Net

/*
 * Carries NUL-terminated packet text over one socket, and through the TLS client once EnableTls
 * has succeeded. Outgoing text collects in pending_output_, and each TrySendData makes one write
 * attempt. Incoming bytes go through ReadAvailable into receive_buffer_, from which ReceivePacket
 * cuts one packet at a time. CloseTransport ends only the connection and keeps received data for
 * draining, while Close also discards that data; the Raw helpers and ReadAvailable are shared with
 * the WebSocket subclass.
 */
#include "Tovrel/Net/SocketSession.h"

#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/PacketBuffer.h"
#include "Tovrel/Net/Internal/TlsClient.h"

namespace Tovrel::Net {

using Internal::kMaxPacketSize;

SocketSession::SocketSession(MessagesHandler handler, Platform::SocketHandle socket, std::string ip)
    : Session(std::move(handler)),
      socket_(socket),
      ip_(std::move(ip)),
      receive_buffer_(std::make_unique<Internal::PacketBuffer>(kMaxPacketSize)) {
  Platform::InitSockets();
}

// The TLS object is released before its socket is closed.
SocketSession::~SocketSession() {
  tls_.reset();
  Platform::CloseSocket(socket_);
}

std::string SocketSession::GetIP() const {
  return ip_;
}

bool SocketSession::IsClosed() const {
  // A session whose transport has ended still reports open while a complete packet waits, so
  // callers can drain it.
  return TransportClosed() && !HasReceivedPacket();
}

void SocketSession::Close() {
  CloseTransport(true);
  DiscardReceived();
}

void SocketSession::CloseTransport(bool notify_peer) {
  // socket_ equal to kInvalidSocket is the closed state, which also makes repeated calls do
  // nothing.
  if (TransportClosed()) return;
  if (tls_ && notify_peer) tls_->Shutdown();
  tls_.reset();
  Platform::CloseSocket(socket_);
  socket_ = Platform::kInvalidSocket;
}

bool SocketSession::HasReceivedPacket() const {
  return receive_buffer_->HasPacket();
}

void SocketSession::DiscardReceived() {
  receive_buffer_->Clear();
}

long SocketSession::RawSend(const void* data, std::size_t size) {
  // Every raw helper goes through tls_ when it exists and through the plain socket otherwise.
  return tls_ ? tls_->Write(data, size) : Platform::SendSocket(socket_, data, size);
}

long SocketSession::RawRecv(void* buffer, std::size_t size) {
  return tls_ ? tls_->Read(buffer, size) : Platform::RecvSocket(socket_, buffer, size);
}

bool SocketSession::RawWouldBlock(long /*result*/) const {
  return tls_ ? tls_->WouldBlock() : Platform::LastSocketErrorWouldBlock();
}

std::string SocketSession::LastIoErrorText() const {
  return tls_ ? tls_->LastErrorText() : Platform::SocketErrorText();
}

void SocketSession::SendPacket(const std::string& packet) {
  if (TransportClosed()) return;
  pending_output_ += packet;
  pending_output_ += '\0';
  TrySendData();
}

void SocketSession::TrySendData() {
  if (pending_output_.empty() || TransportClosed()) return;
  const long result = RawSend(pending_output_.data(), pending_output_.size());
  if (result > 0) {
    // A partial write leaves the rest at the front of pending_output_, which is what the TLS
    // client needs when it retries.
    pending_output_.erase(0, static_cast<std::size_t>(result));
    return;
  }
  // A zero count or a would-block keeps everything queued for the next attempt.
  if (result == 0 || RawWouldBlock(result)) return;
  LOGE("Failed to write to socket: {}", LastIoErrorText());
  Close();
}

SocketSession::ReadResult SocketSession::ReadAvailable(Internal::PacketBuffer& sink, std::size_t limit,
                                                       const char* error_prefix) {
  char buffer[16 * 1024];
  // A 16 KiB chunk may carry sink past `limit`; the bound only stops further reads.
  while (sink.Size() < limit && !sink.Overflowed()) {
    const long result = RawRecv(buffer, sizeof buffer);
    if (result > 0) {
      sink.Append(buffer, static_cast<std::size_t>(result));
      continue;
    }
    if (result == 0) {
      // A peer close sends the TLS close notification; the failure path below does not.
      CloseTransport(true);
      return ReadResult::PeerClosed;
    }
    if (RawWouldBlock(result)) return ReadResult::WouldBlock;
    LOGE("{}{}", error_prefix, LastIoErrorText());
    CloseTransport(false);
    return ReadResult::Failed;
  }
  return ReadResult::Full;
}

std::string SocketSession::ReceivePacket() {
  if (!TransportClosed()) {
    // Reading stops once a whole packet of the largest size could be
    // buffered; the socket holds the rest until the packets are taken.
    ReadAvailable(*receive_buffer_, kMaxPacketSize + 1, "Failed to read from socket: ");
  }
  // This is checked even after the transport closed, because the buffered data may already exceed
  // the bound.
  if (receive_buffer_->Overflowed()) {
    LOGE("{} - packet longer than {} bytes (disconnecting)", ip_, kMaxPacketSize);
    Close();
    return {};
  }
  if (auto packet = receive_buffer_->CutPacket()) return std::move(*packet);
  return {};
}

bool SocketSession::EnableTls(const std::string& host, std::chrono::milliseconds timeout,
                              const std::string& extra_ca_file) {
  if (TransportClosed()) return false;
  tls_ = Internal::TlsClient::Connect(socket_, host, extra_ca_file, timeout);
  // A failed handshake closes the whole session and discards anything buffered.
  if (!tls_) {
    Close();
    return false;
  }
  return true;
}

}  // namespace Tovrel::Net

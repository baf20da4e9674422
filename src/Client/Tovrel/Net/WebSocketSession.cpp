/*
 * Runs RFC 6455 sessions over SocketSession's transport by overriding packet sending, receiving
 * and the received-data hooks. state_ starts as Server, and EnableClientMode switches it to
 * Client. Each ReceivePacket then hands the client request over once, reads into the FrameReader's
 * frames and completes the handshake. Once the state is Open, it parses frames, answers the latest
 * ping and cuts one packet from the reader's messages. Packets sent before Open wait unframed in
 * waiting_packets_ until OpenAndFlush frames them; frames are masked only when mask_ is set, and
 * only client mode sets it.
 */
#include "Tovrel/Net/WebSocketSession.h"

#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/Internal/Handshake.h"
#include "Tovrel/Net/Internal/Limits.h"
#include "Tovrel/Net/Internal/WebSocketFrames.h"

namespace Tovrel::Net {

using Internal::FrameReader;

WebSocketSession::WebSocketSession(MessagesHandler handler, Platform::SocketHandle socket, std::string ip)
    : SocketSession(std::move(handler), socket, std::move(ip)), reader_(std::make_unique<FrameReader>()) {}

WebSocketSession::~WebSocketSession() = default;

void WebSocketSession::EnableClientMode(const std::string& host, int port) {
  state_ = HandshakeState::Client;
  mask_ = true;
  key_ = Internal::MakeClientKey();
  request_ = Internal::ClientRequest(host, port, key_);
}

void WebSocketSession::QueueFrame(const std::string& packet) {
  std::string payload = packet;
  payload += '\0';
  // A fresh key is drawn for every frame, but it is used only when mask_ is set.
  const Internal::MaskKey mask = Internal::RandomMaskKey();
  PendingOutput() += Internal::EncodeFrame(payload, mask_ ? &mask : nullptr);
}

void WebSocketSession::SendPacket(const std::string& packet) {
  if (TransportClosed()) return;
  if (state_ != HandshakeState::Open) {
    // The raw text waits here; the NUL and the framing are added when OpenAndFlush calls
    // QueueFrame.
    waiting_packets_.push_back(packet);
    return;
  }
  QueueFrame(packet);
  TrySendData();
}

bool WebSocketSession::HasReceivedPacket() const {
  return reader_->Messages().HasPacket();
}

void WebSocketSession::DiscardReceived() {
  reader_->Clear();
  // Dropping the waiting packets means a session closed before its handshake never sends them.
  waiting_packets_.clear();
}

std::string WebSocketSession::ReceivePacket() {
  if (TransportClosed()) return NextPacket();

  if (state_ == HandshakeState::Client && !request_handed_) {
    // Through the pending output, so that a request the socket takes only in
    // part still leaves whole.
    request_handed_ = true;
    PendingOutput() += request_;
    TrySendData();
    if (TransportClosed()) return {};
  }

  // Reading pauses while a whole frame of the largest size is buffered, or
  // while the packets already parsed fill the bound; the socket holds the rest.
  if (reader_->Messages().Size() <= Internal::kMaxPacketSize) {
    ReadAvailable(reader_->Frames(), FrameReader::MaxFrameSize(), "WebSocketSession recv error: ");
  }

  if (state_ == HandshakeState::Client && !FinishClientHandshake()) return {};
  if (state_ == HandshakeState::Server && !AnswerClientHandshake()) return {};
  if (state_ != HandshakeState::Open) {
    // The peer left during the handshake: Close discards what was buffered, so IsClosed turns
    // true.
    if (TransportClosed()) Close();
    return {};
  }

  switch (reader_->Parse()) {
    case FrameReader::Status::Ok:
      break;
    case FrameReader::Status::Closed:
      // Only the transport ends here, so packets parsed before the close frame still come out of
      // NextPacket.
      CloseTransport(true);
      break;
    case FrameReader::Status::TooLarge:
      LOGE("{} - WebSocket frame or packet longer than {} bytes (disconnecting)", GetIP(), Internal::kMaxPacketSize);
      Close();
      return {};
  }
  AnswerPing();
  return NextPacket();
}

void WebSocketSession::AnswerPing() {
  // The server tells idle players from gone ones by this answer.
  const auto ping = reader_->TakePing();
  if (!ping || TransportClosed()) return;
  const Internal::MaskKey mask = Internal::RandomMaskKey();
  PendingOutput() += Internal::EncodeFrame(*ping, mask_ ? &mask : nullptr, Internal::kOpcodePong);
  TrySendData();
}

std::string WebSocketSession::NextPacket() {
  if (auto packet = reader_->Messages().CutPacket()) return std::move(*packet);
  return {};
}

std::optional<std::size_t> WebSocketSession::HeadLength() const {
  return Internal::HeadLength(reader_->Frames().View(), Internal::kMaxHandshakeSize);
}

bool WebSocketSession::HeadTooLong() const {
  // Checked whether the head came in many reads or in one.
  return reader_->Frames().Size() >= Internal::kMaxHandshakeSize && !HeadLength();
}

bool WebSocketSession::FinishClientHandshake() {
  const auto head_length = HeadLength();
  // With neither a finished head nor an overlong one yet, the session keeps waiting in the Client
  // state.
  if (!head_length && !HeadTooLong()) return true;
  const std::string_view buffered = reader_->Frames().View();
  if (!head_length || !Internal::IsUpgradeAccepted(buffered.substr(0, *head_length), key_)) {
    LOGE("WebSocket: unexpected upgrade response");
    Close();
    return false;
  }
  // Only the head is consumed. Frame bytes the server sent right after it stay buffered and are
  // parsed in this same call, because the state is now Open.
  reader_->Frames().Consume(*head_length);
  OpenAndFlush();
  return true;
}

void WebSocketSession::OpenAndFlush() {
  state_ = HandshakeState::Open;
  // In the server role the answer was appended before this, so it leaves ahead of the queued
  // frames.
  for (const std::string& packet : waiting_packets_) QueueFrame(packet);
  waiting_packets_.clear();
  TrySendData();
}

bool WebSocketSession::AnswerClientHandshake() {
  // This is checked before looking for the end, so a head that never ends is refused once it
  // reaches the bound.
  if (HeadTooLong()) {
    LOGE("WebSocket: upgrade request longer than {} bytes", Internal::kMaxHandshakeSize);
    Close();
    return false;
  }
  const auto head_length = HeadLength();
  if (!head_length) return true;
  const std::string_view buffered = reader_->Frames().View();
  const auto answer = Internal::ServerAnswer(buffered.substr(0, *head_length));
  if (!answer) {
    LOGE("WebSocket: missing Sec-WebSocket-Key");
    Close();
    return false;
  }
  reader_->Frames().Consume(*head_length);
  PendingOutput() += *answer;
  OpenAndFlush();
  return true;
}

}  // namespace Tovrel::Net

#include "Tovrel/Net/ClientSessionManager.h"

#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Net/WebSocketSession.h"
#include "Tovrel/Platform/Socket.h"

namespace Tovrel::Net {

ClientSessionManager::ClientSessionManager() {
  Platform::InitSockets();
}

ClientSessionManager::~ClientSessionManager() = default;

bool ClientSessionManager::ConnectTo(std::string_view host, int port, bool tls) {
  Close();
  if (port <= 0 || port > 0xFFFF) {
    LOGE("Invalid port: {}", port);
    return false;
  }
  const auto address = Platform::ResolveIpv4(host, connect_timeout_);
  if (!address) {
    LOGE("Failed to resolve host: {}", host);
    return false;
  }
  const std::string ip = Platform::FormatIpv4(*address);

  const Platform::SocketHandle socket = Platform::CreateTcpSocket();
  if (socket == Platform::kInvalidSocket) {
    LOGE("Failed to create socket: {}", Platform::SocketErrorText());
    return false;
  }
  if (!Platform::ConnectSocket(socket, *address, static_cast<std::uint16_t>(port), connect_timeout_)) {
    LOGE("Connection Failed: {}", Platform::SocketErrorText());
    Platform::CloseSocket(socket);
    return false;
  }
  // Non-blocking from here on, so that the TLS handshake can be bounded.
  if (!Platform::SetNonBlocking(socket, true)) {
    LOGE("Failed to set non-blocking socket: {}", Platform::SocketErrorText());
    Platform::CloseSocket(socket);
    return false;
  }

  auto session = std::make_unique<WebSocketSession>(
      [this](Session* from, Action action, const ActionArgs& args) { Forward(from, action, args); }, socket, ip);
  const std::string host_name(host);
  if (tls && !session->EnableTls(host_name, connect_timeout_, extra_ca_file_)) return false;
  session->EnableClientMode(host_name, port);
  if (session_ && dispatching_) retired_.push_back(std::move(session_));
  session_ = std::move(session);
  return true;
}

void ClientSessionManager::Close() {
  if (!session_ || session_->IsClosed()) return;
  // Held apart while the handlers run, so that a handler calling Close or
  // Send meets a manager that is already closed.
  std::unique_ptr<SocketSession> session = std::move(session_);
  NotifyPacketReceived(session.get(), Action::Logout, {});
  session->Close();
  // A handler may close the manager while the session is still walking its
  // packet; the session then lives until that walk is over.
  if (dispatching_) retired_.push_back(std::move(session));
}

bool ClientSessionManager::IsClosed() const {
  return !session_ || session_->IsClosed();
}

void ClientSessionManager::Send(Action action, const ActionArgs& args) {
  if (IsClosed()) return;
  session_->Send(action, args);
}

void ClientSessionManager::Poll() {
  if (IsClosed()) return;
  session_->TrySendData();
  if (IsClosed()) return;
  const std::string packet = session_->ReceivePacket();
  if (packet.empty()) return;
  dispatching_ = true;
  session_->NotifyPacketReceived(packet);
  dispatching_ = false;
  retired_.clear();
}

HandlerId ClientSessionManager::AddMessagesHandler(MessagesHandler handler) {
  return handlers_.insert(handlers_.end(), std::move(handler));
}

void ClientSessionManager::RemoveMessagesHandler(HandlerId id) {
  if (id == handlers_.end()) {
    LOGE("Failed to remove the message handler");
    return;
  }
  handlers_.erase(id);
}

void ClientSessionManager::NotifyPacketReceived(Session* session, Action action, const ActionArgs& args) {
  for (const MessagesHandler& handler : handlers_) handler(session, action, args);
}

void ClientSessionManager::Forward(Session* from, Action action, const ActionArgs& args) {
  // A session whose transport ended still delivers its last packets; only a
  // close during this action ends the walk.
  const bool was_open = !from->IsClosed();
  for (const MessagesHandler& handler : handlers_) {
    if (session_.get() != from || (was_open && from->IsClosed())) return;
    handler(from, action, args);
  }
}

}  // namespace Tovrel::Net

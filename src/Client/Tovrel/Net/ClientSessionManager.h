// The client's single connection to the game server and the list of parts
// of the program that receive its actions.
//
// Use:
//   auto net = std::make_shared<ClientSessionManager>();
//   net->SetExtraCaFile(path);                    // optional, before ConnectTo
//   HandlerId id = net->AddMessagesHandler(fn);   // fn(session, action, args)
//   if (net->ConnectTo("example.org", 443, true)) net->Send(Action::Login, args);
//   each frame: net->Poll();                      // sends, dispatches <= 1 packet
//   net->RemoveMessagesHandler(id);
//
// Threads: main thread only. Handlers run synchronously inside Poll and
// Close; a handler must neither add nor remove handlers.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Net/Action.h"
#include "Tovrel/Net/ChatBudget.h"
#include "Tovrel/Net/IConnection.h"
#include "Tovrel/Net/Session.h"

namespace Tovrel::Net {

class SocketSession;

// How long ConnectTo waits for the TCP connection, and again for the TLS
// handshake, before it gives up.
inline constexpr std::chrono::milliseconds kConnectTimeout = std::chrono::seconds(10);

// A registered handler; stays valid while other handlers come and go.
using HandlerId = std::list<MessagesHandler>::iterator;

class ClientSessionManager : public IConnection {
 public:
  ClientSessionManager();
  // Drops the session without telling the handlers.
  ~ClientSessionManager() override;
  ClientSessionManager(const ClientSessionManager&) = delete;
  ClientSessionManager& operator=(const ClientSessionManager&) = delete;

  // A PEM file of extra trusted roots (for a self-hosted server), added to
  // the system's on the next ConnectTo; empty for none.
  void SetExtraCaFile(std::string path) { extra_ca_file_ = std::move(path); }
  const std::string& GetExtraCaFile() const { return extra_ca_file_; }

  // Replaces kConnectTimeout for the next ConnectTo.
  void SetConnectTimeout(std::chrono::milliseconds limit) { connect_timeout_ = limit; }

  // Closes an open session (the handlers get "logout"), then resolves `host`
  // (IPv4), connects to `port` and, with `tls`, performs a verified TLS
  // handshake; all of that blocks, the connection and the handshake each at
  // most the connect timeout. Then queues the WebSocket handshake, which
  // completes during later polls; Send may be used at once. Returns false
  // (logged at ERROR, no session open) on any failure. May be called from a
  // handler: the rest of the packet being dispatched is then dropped.
  bool ConnectTo(std::string_view host, int port, bool tls) override;

  // When a session is open: every handler gets (session, "logout", {}), in
  // order, then the session is closed and destroyed. Otherwise nothing.
  void Close() override;

  // True with no session, or once the session is closed.
  bool IsClosed() const override;

  // Sends on an open session; otherwise drops the action silently.
  void Send(Action action, const ActionArgs& args) override;

  // On an open session: one attempt to write what is queued, then at most
  // one received packet dispatched to the handlers. Once a handler closes or
  // replaces the session, the rest of that packet reaches nobody.
  void Poll();

  // Appends `handler` (copied) to the list; handlers get each action in the
  // order of their registration.
  HandlerId AddMessagesHandler(MessagesHandler handler);
  // Erases a registered handler. NoHandler() is logged at ERROR and ignored.
  void RemoveMessagesHandler(HandlerId id);
  // The id of no handler, for ids not (or no longer) registered.
  HandlerId NoHandler() { return handlers_.end(); }

  // The chat lines this client may still send; shared by every chat.
  ChatBudget& GetChatBudget() override { return chat_budget_; }

  // Calls every handler, in order, with these values.
  void NotifyPacketReceived(Session* session, Action action, const ActionArgs& args);

 private:
  // NotifyPacketReceived for what `from` received, while `from` is still the
  // current session.
  void Forward(Session* from, Action action, const ActionArgs& args);

  std::unique_ptr<SocketSession> session_;
  // Sessions closed by a handler during Poll's dispatch, kept until it ends.
  std::vector<std::unique_ptr<SocketSession>> retired_;
  bool dispatching_ = false;
  std::list<MessagesHandler> handlers_;
  std::string extra_ca_file_;
  std::chrono::milliseconds connect_timeout_ = kConnectTimeout;
  ChatBudget chat_budget_;
};

}  // namespace Tovrel::Net

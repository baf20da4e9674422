// A server-side session of the test's own on loopback (no TLS): it sends
// whatever a test asks, as a hostile server could, to a client session
// manager that the parts under test share.
#pragma once

#include <memory>

#include "../Net/NetTestSupport.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Net/WebSocketSession.h"

namespace ChatTest {

class ScriptedServer {
 public:
  // Connects `net`; false (with a test failure noted by the caller) when the
  // loopback connection cannot be made.
  bool Connect();
  // One round on both ends; the server side answers the client's handshake.
  void Pump();
  // Sends the action and waits until the client has dispatched it.
  bool Deliver(Tovrel::Net::Action action, const Tovrel::Net::ActionArgs& args);
  // Sends without waiting.
  void Send(Tovrel::Net::Action action, const Tovrel::Net::ActionArgs& args) { server_->Send(action, args); }
  // How many actions the client has dispatched.
  std::size_t Seen() const { return seen_; }
  // What the client sent, by wire name, in order.
  const std::vector<std::string>& Received() const { return received_; }

  const std::shared_ptr<Tovrel::Net::ClientSessionManager> net = std::make_shared<Tovrel::Net::ClientSessionManager>();

 private:
  NetTest::Listener listener_;
  std::size_t seen_ = 0;
  std::vector<std::string> received_;
  Tovrel::Net::HandlerId counter_ =
      net->AddMessagesHandler([this](auto*, Tovrel::Net::Action, const Tovrel::Net::ActionArgs&) { ++seen_; });
  std::unique_ptr<Tovrel::Net::WebSocketSession> server_;
};

}  // namespace ChatTest

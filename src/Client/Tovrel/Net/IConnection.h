// The client's connection to the game server as the screens' logic uses it:
// open, send, close, and the chat budget every chat draws on. The session
// manager implements it; the logic that only talks through it needs neither
// sockets nor TLS to build.
//
// Threads: main thread only, as the implementation.
#pragma once

#include <string_view>

#include "Tovrel/Net/Action.h"
#include "Tovrel/Net/ChatBudget.h"

namespace Tovrel::Net {

class IConnection {
 public:
  virtual ~IConnection() = default;

  // Closes an open connection, then opens one to `host`:`port` (verified
  // TLS with `tls`); false, with nothing open, on any failure. Blocks.
  virtual bool ConnectTo(std::string_view host, int port, bool tls) = 0;
  // Closes an open connection (its listeners get "logout"); else nothing.
  virtual void Close() = 0;
  // True with no connection, or once it is closed.
  virtual bool IsClosed() const = 0;
  // Sends on an open connection; otherwise drops the action silently.
  virtual void Send(Action action, const ActionArgs& args) = 0;
  // The chat lines this client may still send; shared by every chat.
  virtual ChatBudget& GetChatBudget() = 0;
};

}  // namespace Tovrel::Net

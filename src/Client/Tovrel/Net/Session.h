// A connection to the game server (or, in the server role, to a client) that
// turns actions into packets and packets into handler calls.
//
// Packet form: one JSON object per packet; each member is an action, named by
// its wire name, whose value is an object of string arguments, for example
// {"ready":{"value":"yes"}}.
//
// Threads: main thread only. The handler runs synchronously inside
// NotifyPacketReceived.
#pragma once

#include <functional>
#include <string>

#include "Tovrel/Net/Action.h"

namespace Tovrel::Net {

class Session;

// Receives every action of a packet: (receiving session, action, arguments).
using MessagesHandler = std::function<void(Session*, Action, const ActionArgs&)>;

class Session {
 public:
  explicit Session(MessagesHandler handler);
  virtual ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The peer's address as dotted IPv4 text (for log lines).
  virtual std::string GetIP() const = 0;
  // True once the connection is gone and nothing received remains to be read.
  virtual bool IsClosed() const = 0;
  // Closes the connection and drops whatever was received and not yet read;
  // no effect when already closed.
  virtual void Close() = 0;
  // Queues one packet's text for sending. Never blocks.
  virtual void SendPacket(const std::string& packet) = 0;
  // The text of the next complete packet, or an empty string when none is
  // complete yet. Never blocks.
  virtual std::string ReceivePacket() = 0;

  // Encodes `action` with `args` and queues it. Only for an open session.
  // The DEBUG line of a "login" shows its "pwd" as "***".
  void Send(Action action, const ActionArgs& args);

  // Decodes one received packet and calls the handler for each action in it,
  // in ascending order of the wire names, until a handler closes the
  // session. Invalid JSON, and JSON nested deeper than a real packet ever is,
  // is answered with {"error":{"errno":"100"}} and closes the session (the
  // WARN line shows a short, escaped excerpt); a well-formed packet of the
  // wrong shape, or a handler that throws, is logged at ERROR and ends the
  // walk with the session kept open.
  void NotifyPacketReceived(const std::string& packet);

 private:
  MessagesHandler handler_;
};

}  // namespace Tovrel::Net

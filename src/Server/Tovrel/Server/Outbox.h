// Where the lobby's packets go: the connections, or a test's record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Tovrel/Server/ClusterMessage.h"

namespace Tovrel::Server {

using ClientId = std::uint64_t;
using SharedPacket = std::shared_ptr<const std::string>;

class IOutbox {
 public:
  virtual ~IOutbox() = default;
  // Queues one packet's text (without its NUL) for the client, or several
  // packets joined by NULs (without the last one); unknown or closing clients
  // drop it.
  virtual void Send(ClientId client, const SharedPacket& packet) = 0;
  // As Send, for the lobby's whole user or room list given to a newcomer:
  // it grows with the lobby (over 1 MiB with 5,000 rooms), so it does not
  // count against the connection's bound on a slow reader's queue.
  virtual void SendList(ClientId client, const SharedPacket& packet) { Send(client, packet); }
  // Sends what is queued for the client, then closes its connection. The
  // lobby has already forgotten the client.
  virtual void Close(ClientId client) = 0;

  // In a cluster: news of this node's own users and rooms ("users" and
  // "rooms" changes) and its public chat lines, for the users of the other
  // nodes (the packet as this node's users got it). Alone: nothing.
  virtual void Share(const SharedPacket& packet) { (void)packet; }
  // In a cluster: a message about the user `user_key` (its name key) for the
  // node `node`: by default one packet for that user there; the other kinds
  // are the seats of players in rooms of another node (ClusterMessage.h).
  // Messages to one node arrive in the order sent. Alone: nothing.
  virtual void SendToNode(const std::string& node, const std::string& user_key, const SharedPacket& packet,
                          ClusterMessage::Kind kind = ClusterMessage::Kind::Deliver) {
    (void)node, (void)user_key, (void)packet, (void)kind;
  }
};

}  // namespace Tovrel::Server

// The lobby's packets for players who sit in one of its rooms from another
// node of the cluster (stand-ins: clients of this lobby without a connection)
// go to that player's node as "deliver" messages; everything else passes
// through to the outbox beneath.
// Threads: the lobby's, one call at a time.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include "Tovrel/Server/Outbox.h"

namespace Tovrel::Server {

class SeatRouter : public IOutbox {
 public:
  // `outbox` must outlive this.
  explicit SeatRouter(IOutbox& outbox) : outbox_(outbox) {}

  // Packets for `client` go to the user `user_key` of `node` from now on.
  void Add(ClientId client, std::string node, std::string user_key);
  void Remove(ClientId client) { remote_.erase(client); }

  void Send(ClientId client, const SharedPacket& packet) override;
  void SendList(ClientId client, const SharedPacket& packet) override;
  // A stand-in has no connection to close: its player's node says when it goes.
  void Close(ClientId client) override;
  void Share(const SharedPacket& packet) override { outbox_.Share(packet); }
  void SendToNode(const std::string& node, const std::string& user_key, const SharedPacket& packet,
                  ClusterMessage::Kind kind = ClusterMessage::Kind::Deliver) override {
    outbox_.SendToNode(node, user_key, packet, kind);
  }

 private:
  IOutbox& outbox_;
  std::unordered_map<ClientId, std::pair<std::string, std::string>> remote_;  // client -> node, user key
};

}  // namespace Tovrel::Server

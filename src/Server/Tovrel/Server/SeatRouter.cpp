/*
 * Routes by the remote_ map: clients added there get their packets through SendToNode as Deliver
 * messages for their node and user key, and all others go to the wrapped outbox unchanged.
 */
#include "Tovrel/Server/SeatRouter.h"

namespace Tovrel::Server {

void SeatRouter::Add(ClientId client, std::string node, std::string user_key) {
  remote_[client] = {std::move(node), std::move(user_key)};
}

void SeatRouter::Send(ClientId client, const SharedPacket& packet) {
  const auto remote = remote_.find(client);
  if (remote == remote_.end()) return outbox_.Send(client, packet);
  outbox_.SendToNode(remote->second.first, remote->second.second, packet);
}

void SeatRouter::SendList(ClientId client, const SharedPacket& packet) {
  if (remote_.contains(client)) return Send(client, packet);
  outbox_.SendList(client, packet);
}

void SeatRouter::Close(ClientId client) {
  if (!remote_.contains(client)) outbox_.Close(client);
}

}  // namespace Tovrel::Server

// Holds back the "users" and "rooms" list changes bound for each connection
// for a short window and keeps only the newest change of each user or room,
// so that a storm of logins and rooms costs a connection one packet per
// changed entry rather than one per change. Any other packet for a
// connection first sends what is held for it: every connection still sees
// the lobby's packets in the order they were sent, except for list changes
// that a newer change of the same entry replaced.
//
// A change held as "add" and then changed keeps the word "add" (a client
// must hear of a newcomer as one); "add" then "remove" sends nothing.
// Threads: the lobby's, one call at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tovrel/Server/Outbox.h"

namespace Tovrel::Server {

class ListCoalescer : public IOutbox {
 public:
  enum class Change { Add, Set, Remove };

  // `outbox` must outlive this. With `hold` false every change goes out at
  // once (no window).
  ListCoalescer(IOutbox& outbox, bool hold);

  // `key` names the entry ("u:" + user key, "r:" + room id); `as_add` gives
  // the same change worded as "add", made only when a held "add" needs it.
  void SendChange(ClientId client, const std::string& key, Change change, const SharedPacket& packet,
                  const std::function<SharedPacket()>& as_add);
  // Sends what is held for the client first.
  void Send(ClientId client, const SharedPacket& packet) override;
  void SendList(ClientId client, const SharedPacket& packet) override;
  void Close(ClientId client) override;
  // Straight through: list changes for other nodes are not held here.
  void Share(const SharedPacket& packet) override { outbox_.Share(packet); }
  void SendToNode(const std::string& node, const std::string& user_key, const SharedPacket& packet,
                  ClusterMessage::Kind kind = ClusterMessage::Kind::Deliver) override {
    outbox_.SendToNode(node, user_key, packet, kind);
  }
  // The connection is gone: what was held for it is dropped.
  void Drop(ClientId client);
  // Sends everything held (the window's end).
  void Flush();
  bool Holding() const { return !held_.empty(); }
  // Called when the first change is held after an empty window, so that the
  // owner can schedule Flush.
  void OnFirstHeld(std::function<void()> wake) { wake_ = std::move(wake); }

 private:
  struct Entry {
    Change first;
    SharedPacket packet;  // null: nothing to send (added, then removed)
  };
  struct Held {
    std::vector<Entry> order;
    std::unordered_map<std::string, std::size_t> index;  // key -> order
  };
  void SendHeld(ClientId client);

  IOutbox& outbox_;
  bool hold_;
  std::unordered_map<ClientId, Held> held_;
  std::function<void()> wake_;
};

}  // namespace Tovrel::Server

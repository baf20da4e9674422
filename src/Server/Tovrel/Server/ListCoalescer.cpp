/*
 * Implements the per-client hold. SendChange records each list change in a Held, an
 * insertion-ordered vector plus a key-to-position index. Every other send to that client first
 * drains the Held through SendHeld, so the order is kept. Flush drains every client at the
 * window's end, and Drop discards without sending.
 */
#include "Tovrel/Server/ListCoalescer.h"

#include <utility>

namespace Tovrel::Server {

ListCoalescer::ListCoalescer(IOutbox& outbox, bool hold) : outbox_(outbox), hold_(hold) {}

void ListCoalescer::SendChange(ClientId client, const std::string& key, Change change, const SharedPacket& packet,
                               const std::function<SharedPacket()>& as_add) {
  // Without a window the change goes straight out, and nothing is held or woken.
  if (!hold_) return outbox_.Send(client, packet);
  const bool first_held = held_.empty();
  Held& held = held_[client];
  // A new key takes the next position, and a known key keeps its first position. Example: add u:a,
  // add u:b, set u:a sends a's newest packet first, then b's.
  const auto [where, fresh] = held.index.try_emplace(key, held.order.size());
  if (fresh) {
    held.order.push_back({change, packet});
  } else {
    Entry& entry = held.order[where->second];
    // An entry first held as Set or Remove just takes the newest packet.
    if (entry.first != Change::Add) {
      entry.packet = packet;
    } else if (change == Change::Remove) {
      // The client never heard of it: a later "add" starts afresh.
      entry.packet = nullptr;
      // Left in order with a null packet so that the positions stored for other keys stay valid; a
      // later change of this key takes a new slot at the end.
      held.index.erase(where);
    } else {
      // Held as add: a later add keeps its own packet, and a set is reworded through as_add.
      entry.packet = change == Change::Add ? packet : as_add();
    }
  }
  // wake_ fires only when the whole map goes from empty to non-empty, once per window.
  if (first_held && wake_) wake_();
}

void ListCoalescer::SendHeld(ClientId client) {
  const auto found = held_.find(client);
  if (found == held_.end()) return;
  // Taken out first: the outbox may not call back, but the map must not
  // change under the loop whatever it does.
  const Held held = std::move(found->second);
  held_.erase(found);
  for (const Entry& entry : held.order) {
    if (entry.packet) outbox_.Send(client, entry.packet);
  }
}

void ListCoalescer::Send(ClientId client, const SharedPacket& packet) {
  SendHeld(client);
  outbox_.Send(client, packet);
}

void ListCoalescer::SendList(ClientId client, const SharedPacket& packet) {
  SendHeld(client);
  outbox_.SendList(client, packet);
}

void ListCoalescer::Close(ClientId client) {
  SendHeld(client);
  outbox_.Close(client);
}

void ListCoalescer::Drop(ClientId client) {
  // Nothing is sent, since the connection is gone.
  held_.erase(client);
}

void ListCoalescer::Flush() {
  while (!held_.empty()) SendHeld(held_.begin()->first);
}

}  // namespace Tovrel::Server

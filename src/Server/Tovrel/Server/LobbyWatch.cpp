// The lobby's watchers: clients that announced "watch" follow a game in
// progress read-only. They get the position so far with both clocks
// ("whiteTime", "blackTime": milliseconds left in the turn, or in the round,
// as the rules limit them; 0 without a limit), then every move, round
// time-out and the game's end ("unwatch" with "result": "white", "black" or
// "draw", and "reason": "score", "resigned", "left", "timeOut",
// "illegalMove" or "lostConnection"); their public chat reaches the other watchers
// of that game only, and they hear no other public chat meanwhile.
#include <algorithm>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/Lobby.h"

namespace Tovrel::Server {
namespace {

using Net::Action;
using Net::ActionArgs;

}  // namespace

void Lobby::OnWatch(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* id_text = Arg(args, "id");
  if (!id_text) return SendError(id, ErrorCode::Malformed, "\"watch\" needs the \"id\" of a room.");
  const auto room_id = ToNumber<int>(*id_text);
  if (!room_id) return SendError(id, ErrorCode::Malformed, "A room's \"id\" is a whole number.");
  if (client.room != 0) return SendError(id, ErrorCode::AlreadyInRoom, "Leave your room before watching a game.");
  const auto found = rooms_.find(*room_id);
  if (found == rooms_.end() || !found->second.game) {
    return SendError(id, ErrorCode::NoSuchRoom, "No game is being played in this room.");
  }
  Room& room = found->second;
  if (client.watching == room.id) return;
  if (room.watchers.size() >= settings_.max_watchers_per_game) {
    return SendError(id, ErrorCode::WatchersFull, "This game has as many watchers as it may have.");
  }
  StopWatching(id, client);
  room.watchers.push_back(id);
  client.watching = room.id;
  LOGI("{} watches the game in room {}", client.name, room.id);
  ActionArgs state = GameStateArgs(room);
  state["watchers"] = std::to_string(room.watchers.size());
  // The clocks as they stand, so that the watcher's run on from there.
  const auto left = room.game->TimeLeft(now);
  state["whiteTime"] = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(left[0]).count());
  state["blackTime"] = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(left[1]).count());
  Send(id, Action::Watch, state);
  SendWatcherCount(room);
}

void Lobby::OnUnwatch(ClientId id, Client& client, const ActionArgs&, Clock::time_point) {
  // Also after the game's end crossed the request: nothing to refuse.
  StopWatching(id, client);
}

void Lobby::StopWatching(ClientId id, Client& client) {
  const auto found = rooms_.find(std::exchange(client.watching, 0));
  if (found == rooms_.end()) return;
  std::erase(found->second.watchers, id);
  SendWatcherCount(found->second);
}

void Lobby::EndWatch(Room& room, ClientId loser, const char* reason) {
  const std::vector<ClientId> watchers = std::move(room.watchers);
  room.watchers.clear();
  const ActionArgs end{{"id", std::to_string(room.id)}, {"result", ResultOf(room, loser)}, {"reason", reason}};
  for (ClientId watcher : watchers) {
    clients_.at(watcher).watching = 0;
    Send(watcher, Action::Unwatch, end);
  }
  if (!watchers.empty()) SendWatcherCount(room);
}

void Lobby::SendToWatchers(const Room& room, Action action, const ActionArgs& args) {
  if (room.watchers.empty()) return;
  const auto packet = std::make_shared<const std::string>(EncodePacket(action, args));
  for (ClientId watcher : room.watchers) outbox_.Send(watcher, packet);
}

void Lobby::SendWatcherCount(const Room& room) {
  const ActionArgs args{{"id", std::to_string(room.id)}, {"count", std::to_string(room.watchers.size())}};
  SendToWatchers(room, Action::Watchers, args);
  for (ClientId player : room.seats) {
    const auto found = clients_.find(player);
    if (found != clients_.end() && Has(found->second, kExtWatch)) Send(player, Action::Watchers, args);
  }
}

void Lobby::WatcherChat(ClientId id, const Client& client, const std::string& text) {
  const auto found = rooms_.find(client.watching);
  if (found == rooms_.end()) return;
  const auto packet =
      std::make_shared<const std::string>(EncodePacket(Action::Chat, {{"message", text}, {"from", client.name}}));
  for (ClientId watcher : found->second.watchers) {
    if (watcher != id) outbox_.Send(watcher, packet);
  }
}

}  // namespace Tovrel::Server

// The lobby's side of a cluster: the users and rooms of the other nodes in
// the lists, their public chat, private lines to this node's users, and the
// later login of a name winning over an earlier one on another node. The
// other nodes' rooms are listed; their games stay on their nodes.
#include <algorithm>
#include <set>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/Lobby.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

using Net::Action;
using Net::ActionArgs;

// Calls `each` with every action of the NUL-joined packets; malformed ones
// are logged and skipped (a node of another version may say more).
template <typename Each>
void ForEachAction(const std::string& node, std::string_view packets, Each each) {
  while (!packets.empty()) {
    const std::size_t end = std::min(packets.find('\0'), packets.size());
    const auto actions = ParsePacket(packets.substr(0, end));
    if (!actions) LOGW("Cluster: a malformed packet from node {}", node);
    for (const ReceivedAction& action : actions ? *actions : std::vector<ReceivedAction>{}) each(action);
    packets.remove_prefix(std::min(end + 1, packets.size()));
  }
}

SharedPacket Encoded(Action action, const ActionArgs& args) {
  return std::make_shared<const std::string>(EncodePacket(action, args));
}

// The same arguments with another "action" word.
ActionArgs As(const char* what, ActionArgs args) {
  args["action"] = what;
  return args;
}

}  // namespace

void Lobby::ClusterNews(const std::string& node, std::string_view packets) {
  ForEachAction(node, packets, [&](const ReceivedAction& received) {
    switch (received.action) {
      case Action::Users:
        return RemoteUser(node, received.args);
      case Action::Rooms:
        return RemoteRoom(node, received.args);
      case Action::Chat:
        return RemoteChat(received.args);
      default:
        LOGW("Cluster: unexpected \"{}\" from node {}", received.name, node);
    }
  });
}

void Lobby::ClusterState(const std::string& node, std::string_view packets) {
  std::set<std::string> users;
  std::set<std::string> rooms;
  ForEachAction(node, packets, [&](const ReceivedAction& received) {
    const std::string* user = Arg(received.args, "user");
    const std::string* room = Arg(received.args, "id");
    if (received.action == Action::Users && user) users.insert(NameKey(*user));
    if (received.action == Action::Rooms && room) rooms.insert(*room);
  });
  std::vector<ActionArgs> gone_users, gone_rooms;
  for (const auto& [key, remote] : remote_users_) {
    if (remote.node == node && !users.contains(key)) gone_users.push_back({{"action", "remove"}, {"user", key}});
  }
  for (const auto& [id, remote] : remote_rooms_) {
    if (remote.node == node && !rooms.contains(std::to_string(id))) {
      gone_rooms.push_back({{"action", "remove"}, {"id", std::to_string(id)}});
    }
  }
  for (const ActionArgs& args : gone_rooms) RemoteRoom(node, args);
  for (const ActionArgs& args : gone_users) RemoteUser(node, args);
  ClusterNews(node, packets);
}

void Lobby::ClusterNodeGone(const std::string& node) {
  EndRemoteSeats(node);
  ClusterState(node, {});
}

void Lobby::ClusterNodeJoined(const std::string& node) {
  EndRemoteSeats(node);
}

std::string Lobby::ClusterSnapshot() {
  std::string snapshot;
  const auto add = [&snapshot](Action action, const ActionArgs& args) {
    if (!snapshot.empty()) snapshot += '\0';
    snapshot += EncodePacket(action, args);
  };
  for (const auto& [key, id] : users_) add(Action::Users, UserArgs("add", clients_.at(id)));
  for (const auto& [id, room] : rooms_) add(Action::Rooms, RoomArgs("add", room));
  return snapshot;
}

void Lobby::ClusterDeliver(const std::string& user_key, std::string_view packet) {
  if (const auto user = users_.find(user_key); user != users_.end()) {
    outbox_.Send(user->second, std::make_shared<const std::string>(packet));
  }
}

void Lobby::RemoteUser(const std::string& node, const ActionArgs& args) {
  const std::string* what = Arg(args, "action");
  const std::string* name = Arg(args, "user");
  if (!what || !name || name->empty()) return;
  const std::string key = NameKey(*name);
  const auto known = remote_users_.find(key);
  if (*what == "remove") {
    // A name that moved on to another node since is not that node's to remove.
    if (known == remote_users_.end() || known->second.node != node) return;
    const ActionArgs removed{{"action", "remove"}, {"user", known->second.args["user"]}};
    remote_users_.erase(known);
    return Relay(Action::Users, removed, Encoded(Action::Users, removed));
  }
  if (const auto local = users_.find(key); local != users_.end()) {
    // "set" of a name logged in here is older news than our own login.
    if (*what != "add") return;
    LOGI("{} logged in on node {}: putting it out here", *name, node);
    Refuse(local->second, ErrorCode::AlreadyLoggedIn, "You logged in from elsewhere.");
  }
  const bool listed = known != remote_users_.end();
  remote_users_[key] = Remote{node, As("add", args)};
  const ActionArgs relayed = As(listed ? "set" : "add", args);
  Relay(Action::Users, relayed, Encoded(Action::Users, relayed));
}

void Lobby::RemoteRoom(const std::string& node, const ActionArgs& args) {
  const std::string* what = Arg(args, "action");
  const std::string* id_text = Arg(args, "id");
  const auto id = id_text ? ToNumber<int>(*id_text) : std::nullopt;
  if (!what || !id || rooms_.contains(*id)) return;
  const auto known = remote_rooms_.find(*id);
  if (*what == "remove") {
    if (known == remote_rooms_.end() || known->second.node != node) return;
    remote_rooms_.erase(known);
    return Relay(Action::Rooms, args, Encoded(Action::Rooms, args));
  }
  const bool listed = known != remote_rooms_.end();
  remote_rooms_[*id] = Remote{node, As("add", args)};
  const ActionArgs relayed = As(listed ? "set" : "add", args);
  Relay(Action::Rooms, relayed, Encoded(Action::Rooms, relayed));
}

void Lobby::RemoteChat(const ActionArgs& args) {
  const std::string* message = Arg(args, "message");
  const std::string* from = Arg(args, "from");
  // Private lines come through ClusterDeliver, never as news.
  if (!message || !from || Arg(args, "to")) return;
  ChatHere(Encoded(Action::Chat, {{"message", CleanChatText(*message, settings_.max_chat_bytes)}, {"from", *from}}));
}

}  // namespace Tovrel::Server

// Playing in a room of another node of the cluster. The room, its game, grid
// and clocks stay on the room's node, so moves are checked and timed once,
// as for its own players. There the player of another node sits as a
// stand-in: a client of the lobby without a connection, whose packets go to
// the player's node over the bus (SeatRouter) in the order sent, and whose
// status goes there too ("seat"), since that node owns the player's entry in
// the lists. The player's node forwards the player's room actions ("play")
// and says when the player is gone ("gone"). A node that dies or rejoins
// ends the seats between it and the others: its players' games end as at a
// lost connection, and the games in its rooms end for the players elsewhere
// with error 330.
//
//   player's node -> room's node         room's node -> player's node
//   play: "joinRoom" {id, user, ext}     deliver: every packet for the player
//   play: "ready", "dropCounter", ...    seat: "inRoom" | "playing" | "chatting"
//   play: "chat" {message}               rated: the player's new rating
//   gone
#include <charconv>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/Lobby.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

using Kind = ClusterMessage::Kind;
using Net::Action;
using Net::ActionArgs;

// The actions of a player in a room that its room's node handles.
bool ForRoom(Action action) {
  switch (action) {
    case Action::LeaveRoom:
    case Action::Ready:
    case Action::LeaveGame:
    case Action::DropCounter:
    case Action::RoundTimeOut:
    case Action::Score:
    case Action::StartRound:
    case Action::Resign:
    case Action::Rematch:
      return true;
    default:
      return false;
  }
}

std::string ExtensionNames(unsigned bits) {
  std::string names;
  for (const auto& [bit, name] : {std::pair{kExtResume, "resume"}, std::pair{kExtResign, "resign"},
                                  std::pair{kExtWatch, "watch"}, std::pair{kExtRatings, "ratings"}}) {
    if ((bits & bit) == 0) continue;
    if (!names.empty()) names += ',';
    names += name;
  }
  return names;
}

SharedPacket Text(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

// "variant:rating:deviation:volatility:games:updated" (variants hold no ":").
std::string RatingText(const StoredRating& rating) {
  return rating.variant + ':' + std::to_string(rating.rating) + ':' + std::to_string(rating.deviation) + ':' +
         std::to_string(rating.volatility) + ':' + std::to_string(rating.games) + ':' + std::to_string(rating.updated);
}

template <typename Number>
bool ReadField(std::string_view& text, Number& value) {
  const std::size_t end = std::min(text.find(':'), text.size());
  const std::string_view field = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  const auto number = ToNumber<Number>(field);
  if (number) value = *number;
  return number.has_value();
}

std::optional<StoredRating> ParseRating(std::string_view text) {
  StoredRating rating;
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  rating.variant = std::string(text.substr(0, colon));
  text.remove_prefix(colon + 1);
  const bool read = ReadField(text, rating.rating) && ReadField(text, rating.deviation) &&
                    ReadField(text, rating.volatility) && ReadField(text, rating.games) &&
                    ReadField(text, rating.updated);
  return read ? std::optional(rating) : std::nullopt;
}

}  // namespace

// --- The player's node -------------------------------------------------------

void Lobby::JoinRemoteRoom(ClientId id, Client& client, int room_id, const std::string& node) {
  // In the room from now on, so that no second join goes anywhere; the
  // room's node answers with the "joinRoom" or an error, then the seat.
  client.room = room_id;
  client.room_node = node;
  client.remote_playing = false;
  StopWaiting(id);
  const ActionArgs args{
      {"id", std::to_string(room_id)}, {"user", client.name}, {"ext", ExtensionNames(client.extensions)}};
  outbox_.SendToNode(node, NameKey(client.name), Text(EncodePacket(Action::JoinRoom, args)), Kind::Play);
}

bool Lobby::ForwardToRoom(Client& client, const ReceivedAction& received) {
  if (client.room_node.empty() || !ForRoom(received.action)) return false;
  outbox_.SendToNode(client.room_node, NameKey(client.name), Text(EncodePacket(received.action, received.args)),
                     Kind::Play);
  return true;
}

void Lobby::LeaveRemoteRoom(Client& client) {
  if (client.room_node.empty()) return;
  outbox_.SendToNode(client.room_node, NameKey(client.name), Text({}), Kind::Gone);
  client.room = 0;
  client.room_node.clear();
  client.remote_playing = false;
}

void Lobby::ClusterSeat(const std::string& node, const std::string& user_key, std::string_view seat) {
  const std::size_t colon = seat.find(':');
  const std::string_view status = seat.substr(0, colon);
  const auto room = colon == std::string_view::npos ? std::nullopt : ToNumber<int>(seat.substr(colon + 1));
  const auto user = users_.find(user_key);
  if (user == users_.end() || !room) return;
  Client& client = clients_.at(user->second);
  // News of a seat it has left since.
  if (client.room_node != node || client.room != *room) return;
  if (status == "chatting") {
    client.room = 0;
    client.room_node.clear();
    client.remote_playing = false;
  } else {
    client.remote_playing = status == "playing";
  }
  BroadcastUser(client);
}

void Lobby::ClusterRated(const std::string& user_key, std::string_view text) {
  const auto rating = ParseRating(text);
  const auto user = users_.find(user_key);
  if (!rating) LOGW("Cluster: a malformed rating for {}", user_key);
  if (!rating || user == users_.end()) return;
  Client& client = clients_.at(user->second);
  client.ratings[rating->variant] = *rating;
  client.ratings[rating->variant].key = user_key;
  BroadcastUser(client);
}

void Lobby::EndRemoteSeats(const std::string& node) {
  std::vector<ClientId> ours;
  for (const auto& [key, id] : users_) {
    if (clients_.at(id).room_node == node) ours.push_back(id);
  }
  for (ClientId id : ours) {
    Client& client = clients_.at(id);
    LOGW("{} was in room {} of node {}, which is gone; the game is over", client.name, client.room, node);
    SendError(id, ErrorCode::RoomServerGone, "The server of your room stopped; the room and its game are gone.");
    if (client.remote_playing) Send(id, Action::LeaveGame, {});
    Send(id, Action::LeaveRoom, {});
    client.room = 0;
    client.room_node.clear();
    client.remote_playing = false;
    BroadcastUser(client);
  }
  std::vector<ClientId> theirs;
  for (const auto& [who, id] : stand_ins_) {
    if (who.first == node) theirs.push_back(id);
  }
  const auto now = Clock::now();
  for (ClientId id : theirs) {
    // As a dropped connection whose seat was not kept.
    clients_.at(id).away_until = now;
    Forget(id, now);
  }
}

// --- The room's node ---------------------------------------------------------

ClientId Lobby::StandIn(const std::string& node, const std::string& user_key, const ReceivedAction& received,
                        Clock::time_point now) {
  if (const auto known = stand_ins_.find({node, user_key}); known != stand_ins_.end()) {
    if (clients_.at(known->second).room != 0) return known->second;
    // Out of its room (its node has heard so): one stand-in, one room.
    Forget(known->second, now);
  }
  // An action after the seat ended (its node has heard of the end already).
  const std::string* user = Arg(received.args, "user");
  const std::string* room = Arg(received.args, "id");
  const auto room_id = room ? ToNumber<int>(*room) : std::nullopt;
  if (received.action != Action::JoinRoom || !user || NameKey(*user) != user_key || !room_id) return 0;
  const ClientId id = next_stand_in_++;
  Client& client = clients_.try_emplace(id, NewClient(now, {})).first->second;
  client.name = *user;
  client.home = node;
  client.seat_room = *room_id;
  const std::string* extensions = Arg(received.args, "ext");
  client.extensions = extensions ? ParseExtensions(*extensions) : 0;
  stand_ins_[{node, user_key}] = id;
  seats_.Add(id, node, user_key);
  return id;
}

void Lobby::ClusterPlay(const std::string& node, const std::string& user_key, std::string_view packet,
                        Clock::time_point now) {
  const auto actions = ParsePacket(packet);
  if (!actions || actions->size() != 1) {
    LOGW("Cluster: a malformed game action from node {}", node);
    return;
  }
  const ReceivedAction& received = actions->front();
  const ClientId id = StandIn(node, user_key, received, now);
  if (!id) return;
  Client& client = clients_.at(id);
  if (received.action == Action::Chat) {
    StandInChat(id, client, received.args);
  } else if (received.action == Action::JoinRoom || ForRoom(received.action)) {
    (this->*HandlerFor(received.action))(id, client, received.args, now);
  } else {
    LOGW("Cluster: unexpected \"{}\" for a room from node {}", received.name, node);
  }
  // A join refused (its node has not heard of the seat yet), or the room
  // left (it has): the seat is over.
  const auto stand_in = clients_.find(id);
  if (stand_in != clients_.end() && stand_in->second.room == 0) {
    if (received.action == Action::JoinRoom) TellSeat(stand_in->second);
    Forget(id, now);
  }
}

void Lobby::ClusterGone(const std::string& node, const std::string& user_key) {
  if (const auto known = stand_ins_.find({node, user_key}); known != stand_ins_.end()) {
    Forget(known->second, Clock::now());
  }
}

void Lobby::TellSeat(const Client& stand_in) {
  outbox_.SendToNode(stand_in.home, NameKey(stand_in.name),
                     Text(std::string(Status(stand_in)) + ':' + std::to_string(stand_in.seat_room)), Kind::Seat);
}

void Lobby::StandInChat(ClientId id, Client& stand_in, const ActionArgs& args) {
  const std::string* message = Arg(args, "message");
  const ClientId opponent = OpponentOf(id, stand_in);
  if (!message || !opponent) return;
  Send(opponent, Action::Chat,
       {{"message", CleanChatText(*message, settings_.max_chat_bytes)}, {"from", stand_in.name}});
}

void Lobby::DropIdleStandIns() {
  std::vector<ClientId> idle;
  for (const auto& [who, id] : stand_ins_) {
    if (clients_.at(id).room == 0) idle.push_back(id);
  }
  for (ClientId id : idle) Forget(id, Clock::now());
}

void Lobby::TellRating(const StoredRating& rating) {
  if (const auto remote = remote_users_.find(rating.key); remote != remote_users_.end()) {
    outbox_.SendToNode(remote->second.node, rating.key, Text(RatingText(rating)), Kind::Rated);
  }
}

}  // namespace Tovrel::Server

// The lobby's rooms and games.
#include <limits>
#include <utility>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/Lobby.h"

namespace Tovrel::Server {
namespace {

using Net::Action;
using Net::ActionArgs;

}  // namespace

// Null when no stored room has the id in client.room.
Lobby::Room* Lobby::RoomOf(const Client& client) {
  const auto found = rooms_.find(client.room);
  return found == rooms_.end() ? nullptr : &found->second;
}

// The room only while a game runs in it. The id is not used.
Lobby::Room* Lobby::GameOf(ClientId, const Client& client) {
  Room* room = RoomOf(client);
  return room && room->game ? room : nullptr;
}

// 0 when the client has no running game.
ClientId Lobby::OpponentOf(ClientId id, const Client& client) {
  const Room* room = GameOf(id, client);
  if (!room) return 0;
  return room->seats[0] == id ? room->seats[1] : room->seats[0];
}

// Seat 0 is White. Any other id gives Black, even an id that is not in the room.
PlayerColour Lobby::SeatOf(const Room& room, ClientId id) {
  return room.seats[0] == id ? PlayerColour::White : PlayerColour::Black;
}

// The checks run in this order: already in a room, the "rated" value (read only from clients with
// kExtRatings), the total room limit, the per-address limit (skipped for an empty address), then
// the rules. A refusal stops before any room exists.
void Lobby::OnCreateRoom(ClientId id, Client& client, const ActionArgs& args, Clock::time_point) {
  if (client.room != 0) return SendError(id, ErrorCode::AlreadyInRoom, "You are already in a room.");
  StopWatching(id, client);
  const std::string* rated = Has(client, kExtRatings) ? Arg(args, "rated") : nullptr;
  if (rated && *rated != "yes" && *rated != "no") {
    return SendError(id, ErrorCode::Malformed, "\"rated\" is \"yes\" or \"no\".");
  }
  if (rooms_.size() >= settings_.max_rooms) {
    return SendError(id, ErrorCode::TooManyRooms, "There are too many rooms; join one or try again later.");
  }
  if (!client.address.empty() && rooms_by_address_.Count(client.address) >= settings_.max_rooms_per_address) {
    return SendError(id, ErrorCode::TooManyRooms, "Your address has too many rooms; join one or try again later.");
  }
  const std::string* text = Arg(args, "rules");
  std::string refusal;
  const auto rules = text ? Zelvane::GameRules::Parse(*text, &refusal) : std::nullopt;
  if (!rules) {
    return SendError(
        id, ErrorCode::BadRules,
        refusal.empty() ? "These game rules are not valid." : "These game rules are not valid: " + refusal + ".");
  }
  // The room takes the current next id, and next_room_id_ then advances by room_id_step.
  Room& room = rooms_[next_room_id_];
  room.id = next_room_id_;
  // Ids start again rather than overflow; a room that old is long gone.
  next_room_id_ = next_room_id_ > std::numeric_limits<int>::max() - settings_.room_id_step
                      ? settings_.room_id_first
                      : next_room_id_ + settings_.room_id_step;
  room.rules = *rules;
  room.rules_text = rules->Dump();
  room.seats[0] = id;
  room.address = client.address;
  // A room is rated unless the creator sent "no". Clients without kExtRatings always create rated
  // rooms.
  room.rated = !rated || *rated == "yes";
  rooms_by_address_.Add(room.address);
  client.room = room.id;
  StopWaiting(id);
  LOGI("{} created room {}", client.name, room.id);
  Broadcast(Action::Rooms, RoomArgs("add", room), RoomArgs("add", room, true));
  Send(id, Action::JoinRoom, {{"id", std::to_string(room.id)}});
  BroadcastUser(client);
}

void Lobby::OnJoinRoom(ClientId id, Client& client, const ActionArgs& args, Clock::time_point) {
  if (client.room != 0) return SendError(id, ErrorCode::AlreadyInRoom, "You are already in a room.");
  StopWatching(id, client);
  const std::string* id_text = Arg(args, "id");
  const auto room_id = id_text ? ToNumber<int>(*id_text) : std::nullopt;
  const auto found = room_id ? rooms_.find(*room_id) : rooms_.end();
  // A stand-in joins only rooms here: its node saw this one elsewhere.
  if (const auto remote = room_id ? remote_rooms_.find(*room_id) : remote_rooms_.end();
      found == rooms_.end() && remote != remote_rooms_.end() && client.home.empty()) {
    return JoinRemoteRoom(id, client, *room_id, remote->second.node);
  }
  if (found == rooms_.end()) return SendError(id, ErrorCode::NoSuchRoom, "This room does not exist any more.");
  Room& room = found->second;
  // 0 if seat 0 is empty, else 1 if seat 1 is empty, else 2 for a full room. For example, seats
  // {5, 0} give 1.
  const auto free_seat = room.seats[0] == 0 ? 0u : room.seats[1] == 0 ? 1u : 2u;
  if (free_seat == 2) return SendError(id, ErrorCode::RoomFull, "This room is full.");
  room.seats[free_seat] = id;
  // Ready flags are cleared so that both players confirm again with the newcomer.
  room.ready = {};
  client.room = room.id;
  StopWaiting(id);
  BroadcastRoom(room);
  Send(id, Action::JoinRoom, {{"id", std::to_string(room.id)}});
  // After a join both seats are taken, because a room whose seats are both empty is removed. So
  // each player hears "no" for both players.
  for (ClientId player : room.seats) {
    for (ClientId to : room.seats) Send(to, Action::Ready, {{"user", clients_.at(player).name}, {"value", "no"}});
  }
  BroadcastUser(client);
}

// During a game, leaving ends the game for both players and removes the room.
void Lobby::OnLeaveRoom(ClientId id, Client& client, const ActionArgs&, Clock::time_point) {
  Room* room = RoomOf(client);
  if (!room) return SendError(id, ErrorCode::NotInRoom, "You are not in a room.");
  if (room->game) return EndGame(*room, id, true, "left");
  LeaveRoom(*room, id, true);
}

// stays is false when the client has no connection to tell. Ready, rematch and swap flags reset,
// so a newcomer starts fresh. The last player out removes the room; otherwise the one who remains
// hears its own ready reset to "no".
void Lobby::LeaveRoom(Room& room, ClientId id, bool stays) {
  room.seats[Seat(SeatOf(room, id))] = 0;
  room.ready = {};
  room.rematch = {};
  room.swap_colours = false;
  Client& client = clients_.at(id);
  client.room = 0;
  if (stays) {
    Send(id, Action::LeaveRoom, {});
    BroadcastUser(client);
  }
  if (room.seats[0] == 0 && room.seats[1] == 0) return RemoveRoom(room.id);
  BroadcastRoom(room);
  const ClientId remaining = room.seats[0] ? room.seats[0] : room.seats[1];
  Send(remaining, Action::Ready, {{"user", clients_.at(remaining).name}, {"value", "no"}});
}

// The address count drops only for a room that exists, but the removal is broadcast either way.
void Lobby::RemoveRoom(int id) {
  if (const auto found = rooms_.find(id); found != rooms_.end()) rooms_by_address_.Remove(found->second.address);
  rooms_.erase(id);
  Broadcast(Action::Rooms, {{"action", "remove"}, {"id", std::to_string(id)}});
}

// Any value other than "yes" counts as not ready. Values are checked but ignored while a game
// runs. The game starts only when both seats are taken and both players are ready.
void Lobby::OnReady(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  Room* room = RoomOf(client);
  if (!room) return SendError(id, ErrorCode::NotInRoom, "You are not in a room.");
  const std::string* value = Arg(args, "value");
  if (!value) return SendError(id, ErrorCode::Malformed, "\"ready\" needs a \"value\".");
  if (room->game) return;
  const bool ready = *value == "yes";
  room->ready[Seat(SeatOf(*room, id))] = ready;
  for (ClientId to : room->seats) {
    if (to) Send(to, Action::Ready, {{"user", client.name}, {"value", ready ? "yes" : "no"}});
  }
  if (room->seats[0] && room->seats[1] && room->ready[0] && room->ready[1]) StartGame(*room, now);
}

// std::exchange both reads and clears swap_colours, so a swap happens at most once per request.
void Lobby::StartGame(Room& room, Clock::time_point now) {
  if (std::exchange(room.swap_colours, false)) std::swap(room.seats[0], room.seats[1]);
  room.game = std::make_unique<Game>(room.rules, settings_.game_timing, now);
  LOGI("Game in room {}: {} against {}", room.id, clients_.at(room.seats[0]).name, clients_.at(room.seats[1]).name);
  for (ClientId player : room.seats) BroadcastUser(clients_.at(player));
  BroadcastRoom(room);
  for (ClientId player : room.seats) Send(player, Action::StartGame, {});
}

// The leaver counts as the loser, except that leaving with no move yet in round 2 or later is
// recorded as "score" with no loser (0). For example, "left" in round 3 before any move gives
// "score". An illegal move at that point still costs the leaver, and leaving in round 1 before any
// move does too.
void Lobby::EndGame(Room& room, ClientId leaver, bool leaver_stays, const char* reason) {
  const ClientId other = room.seats[0] == leaver ? room.seats[1] : room.seats[0];
  const int id = room.id;
  // Leaving between two rounds ends the game as the scores stand; leaving
  // during a round forfeits it.
  const bool between_rounds = room.game->RoundMoves().empty() && room.game->Round() > 1;
  const bool by_score = between_rounds && std::string_view(reason) == "left";
  EndWatch(room, by_score ? 0 : leaver, by_score ? "score" : reason);
  KeepGame(room, by_score ? 0 : leaver, by_score ? "score" : reason);
  Send(other, Action::LeaveGame, {});
  for (ClientId player : room.seats) {
    if (player == leaver && !leaver_stays) continue;
    Send(player, Action::LeaveRoom, {});
  }
  LOGI("Game in room {} over", id);
  // Room ids are cleared before the room goes, so the broadcasts below show both players outside
  // any room.
  for (ClientId player : room.seats) clients_.at(player).room = 0;
  RemoveRoom(id);
  // A leaver that does not stay is not broadcast.
  for (ClientId player : {leaver, other}) {
    if (player != leaver || leaver_stays) BroadcastUser(clients_.at(player));
  }
}

void Lobby::OnLeaveGame(ClientId id, Client& client, const ActionArgs&, Clock::time_point) {
  // A game already over (the opponent left first) leaves nothing to do.
  if (Room* room = GameOf(id, client)) EndGame(*room, id, true, "left");
}

// A missing type or column counts as an illegal move. An illegal move or a move out of turn ends
// the game as the mover's loss. An accepted move goes to the opponent in the opposite seat and to
// the watchers.
void Lobby::OnDropCounter(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  Room* room = GameOf(id, client);
  if (!room) return;  // the game ended while the move travelled
  const std::string* type = Arg(args, "type");
  const std::string* column = Arg(args, "column");
  const PlayerColour colour = SeatOf(*room, id);
  const auto move = type && column ? room->game->Drop(colour, *type, *column, now) : Game::Move::Illegal;
  if (move == Game::Move::NotYourTurn || move == Game::Move::Illegal) {
    const bool turn = move == Game::Move::NotYourTurn;
    LOGW("Room {}: {} from {}; the game ends", room->id, turn ? "move out of turn" : "illegal move", client.name);
    SendError(id, turn ? ErrorCode::NotYourTurn : ErrorCode::IllegalMove,
              turn ? "It was not your turn; the game is over." : "This move is not allowed; the game is over.");
    return EndGame(*room, id, true, "illegalMove");
  }
  LOGD("Room {}: {} drops type {} in column {}", room->id, client.name, *type, *column);
  const ClientId other = room->seats[1 - Seat(colour)];
  const ActionArgs relayed{{"type", *type}, {"column", *column}};
  Send(other, Action::DropCounter, relayed);
  SendToWatchers(*room, Action::DropCounter, relayed);
}

// An accepted time-out goes to the watchers and the opponent. An echo is ignored. A time-out
// claimed too early is refused with NoTimeOut.
void Lobby::OnRoundTimeOut(ClientId id, Client& client, const ActionArgs&, Clock::time_point now) {
  Room* room = GameOf(id, client);
  if (!room) return;
  const PlayerColour colour = SeatOf(*room, id);
  switch (room->game->RoundTimeOut(colour, now)) {
    case Game::TimeOut::Accepted:
      SendToWatchers(*room, Action::RoundTimeOut, {});
      return Send(room->seats[1 - Seat(colour)], Action::RoundTimeOut, {});
    case Game::TimeOut::Echo:
      return;
    case Game::TimeOut::Refused:
      return SendError(id, ErrorCode::NoTimeOut, "Your time has not run out yet.");
  }
}

// A matching score gets no answer. A missing value or a mismatch gets ScoreMismatch with the
// server's count, and the game goes on.
void Lobby::OnScore(ClientId id, Client& client, const ActionArgs& args, Clock::time_point) {
  Room* room = GameOf(id, client);
  if (!room) return;
  const std::string* whites = Arg(args, "whites");
  const std::string* blacks = Arg(args, "blacks");
  if (whites && blacks && room->game->ScoreMatches(*whites, *blacks)) return;
  const Game& game = *room->game;
  LOGW("Room {}: {} reports another score than {} to {}", room->id, client.name, game.Score(PlayerColour::White),
       game.Score(PlayerColour::Black));
  SendError(id, ErrorCode::ScoreMismatch,
            "The server counts " + std::to_string(game.Score(PlayerColour::White)) + " for White and " +
                std::to_string(game.Score(PlayerColour::Black)) + " for Black.");
}

}  // namespace Tovrel::Server

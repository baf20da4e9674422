// The lobby's extensions: seats kept through a dropped connection, resume
// tokens, resignation and rematch.
#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/Lobby.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

using Net::Action;
using Net::ActionArgs;

// Joins the moves as "type:column" pairs with commas between them. For example, moves of type 1 in
// column 3 and type 0 in column 5 give "1:3,0:5". An empty list gives an empty string.
std::string Moves(const std::vector<Game::Played>& moves) {
  std::string text;
  for (const Game::Played& move : moves) {
    if (!text.empty()) text += ',';
    text += std::to_string(move.type) + ':' + std::to_string(move.column);
  }
  return text;
}

// Rounds up, so a grace of 1.2 s is announced as 2 s and never looks shorter than it is. Zero
// stays 0.
long long WholeSeconds(Clock::duration duration) {
  return std::chrono::ceil<std::chrono::seconds>(duration).count();
}

}  // namespace

// Tells whether the client announced the extension that the action belongs to. Resign and Rematch
// share kExtResign. Actions tied to no extension pass for every client.
bool Lobby::Announced(const Client& client, Action action) {
  switch (action) {
    case Action::Resign:
    case Action::Rematch:
      return Has(client, kExtResign);
    case Action::Watch:
    case Action::Unwatch:
      return Has(client, kExtWatch);
    case Action::Leaderboard:
    case Action::Games:
    case Action::Record:
    case Action::QuickMatch:
      return Has(client, kExtRatings);
    default:
      return true;
  }
}

// A client that announced the extension gets the action itself. Any other client gets the notice
// as a chat message instead. Resign and Rematch need kExtResign; every other action needs
// kExtResume. An id no longer in clients_ gets nothing.
void Lobby::Tell(ClientId to, Action action, const ActionArgs& args, const std::string& notice) {
  const auto found = clients_.find(to);
  if (found == clients_.end()) return;
  const unsigned needed = action == Action::Resign || action == Action::Rematch ? kExtResign : kExtResume;
  if (Has(found->second, needed)) return Send(to, action, args);
  Send(to, Action::Chat, {{"message", notice}});
}

// The token is issued under the key of the player's name. The grace is sent in whole seconds,
// rounded up, so the client knows how long a resume can wait.
void Lobby::GiveToken(ClientId id, const Client& client) {
  Send(id, Action::ResumeToken,
       {{"token", tokens_.Issue(NameKey(client.name))},
        {"grace", std::to_string(WholeSeconds(settings_.resume_grace))}});
}

// Only Accepted marks the connection as resuming and returns true. Each refusal sends
// ResumeRefused with its own reason and returns false.
bool Lobby::SpendToken(ClientId id, Client& client, const std::string& token, const std::string& user,
                       Clock::time_point now) {
  const char* refusal = nullptr;
  switch (tokens_.Spend(token, NameKey(user), now)) {
    case ResumeTokens::Use::Accepted:
      client.resuming = true;
      return true;
    case ResumeTokens::Use::Unknown:
      refusal = "This resume token is unknown or already used.";
      break;
    case ResumeTokens::Use::OtherPlayer:
      refusal = "This resume token belongs to another player.";
      break;
    case ResumeTokens::Use::Expired:
      refusal = "This resume token has expired.";
      break;
  }
  // The user name came with the resume request and is logged only after CleanChatText with a limit
  // of 12.
  LOGI("Client {}: resume refused for {}", id, CleanChatText(user, 12));
  // The connection stays: the client may log in afresh.
  SendError(id, ErrorCode::ResumeRefused, refusal);
  return false;
}

// A second call while the client is already away does nothing. The first call sets away_until,
// puts the client in held_, stops its waiting and passes the hold's end to tokens_.Expire for its
// name's key. Only a seat in a running game here is kept; the game is then paused and the opponent
// is told.
void Lobby::Hold(ClientId id, Client& client, Clock::time_point now) {
  if (client.away_until) return;
  client.away_until = now + settings_.resume_grace;
  held_.insert(id);
  StopWaiting(id);
  tokens_.Expire(NameKey(client.name), *client.away_until);
  // A seat in another node's room is not kept: that node ends its game.
  if (!client.room_node.empty()) {
    LeaveRemoteRoom(client);
    BroadcastUser(client);
  }
  Room* room = RoomOf(client);
  // With no game running there is nothing to hold, so the seat is given up at once. stays is false
  // because there is no connection to send LeaveRoom to.
  if (room && !room->game) {
    LeaveRoom(*room, id, false);
    room = nullptr;
  }
  LOGI("{} lost the connection; the seat is kept for {} s", client.name, WholeSeconds(settings_.resume_grace));
  if (!room) return;
  room->game->Pause(now);
  // A room with a game has both seats taken, so the other seat is the opponent.
  const ClientId other = room->seats[0] == id ? room->seats[1] : room->seats[0];
  const std::string seconds = std::to_string(WholeSeconds(settings_.resume_grace));
  Tell(other, Action::Away, {{"user", client.name}, {"seconds", seconds}},
       client.name + " lost the connection; waiting " + seconds + " s.");
}

// Expired ids are gathered first and forgotten afterwards, so held_ is not walked while Forget
// runs. A hold that starts at t with a 60 s grace expires at the first call with now at or after t
// + 60 s.
void Lobby::ForfeitExpiredHolds(Clock::time_point now) {
  std::vector<ClientId> expired;
  for (ClientId id : held_) {
    if (now >= *clients_.at(id).away_until) expired.push_back(id);
  }
  for (ClientId id : expired) {
    Client& client = clients_.at(id);
    // Only a player who was still in a game forfeits to the opponent. Every expired client is
    // forgotten either way.
    if (Room* room = GameOf(id, client)) {
      const ClientId other = room->seats[0] == id ? room->seats[1] : room->seats[0];
      LOGI("Room {}: {} did not come back and forfeits", room->id, client.name);
      Tell(other, Action::Forfeit, {{"user", client.name}}, client.name + " did not come back; you win by forfeit.");
    }
    Forget(id, now);
  }
}

// The old client's name, afk flag, ratings and room move to the new connection id, and the old
// entry is erased. The user map and the room's seats then point at the new id. Only after that
// does the client get its lists, a new token and, if in a game, the game state.
void Lobby::Resume(ClientId old, ClientId id, Clock::time_point now) {
  Client& client = clients_.at(id);
  {
    Client& before = clients_.at(old);
    const bool dropped = before.away_until.has_value();
    StopWatching(old, before);
    LeaveRemoteRoom(before);
    // As in Hold, a room without a game is left rather than kept.
    if (Room* room = RoomOf(before); room && !room->game) LeaveRoom(*room, old, false);
    client.name = std::move(before.name);
    client.afk = before.afk;
    client.ratings = std::move(before.ratings);
    client.room = before.room;
    // The address count moves from the old connection's address to the new one's.
    users_by_address_.Remove(before.address);
    users_by_address_.Add(client.address);
    clients_.erase(old);
    held_.erase(old);
    // The old connection may not know yet that it is dead.
    if (!dropped) outbox_.Close(old);
  }
  client.resuming = false;
  pending_.erase(id);
  // The name's key now leads to the new id, so lookups by name find the resumed connection.
  users_[NameKey(client.name)] = id;
  Room* room = RoomOf(client);
  if (room) {
    // The seats still hold the old id, because the room was copied from before and not updated.
    for (ClientId& seat : room->seats) {
      if (seat == old) seat = id;
    }
  }
  LOGI("Client {} resumed as {}", id, client.name);
  Send(id, Action::Login, {{"user", client.name}});
  SendLists(id, client);
  GiveToken(id, client);
  if (!room) return;
  const ClientId other = room->seats[0] == id ? room->seats[1] : room->seats[0];
  // The opponent may have dropped too; the clocks wait for both.
  if (!clients_.at(other).away_until) room->game->Resume(now);
  SendGameState(id, *room);
  Tell(other, Action::Back, {{"user", client.name}}, client.name + " is back.");
}

// The watcher count goes only to clients that announced kExtWatch.
void Lobby::SendGameState(ClientId id, const Room& room) {
  Send(id, Action::ResumeGame, GameStateArgs(room));
  if (Has(clients_.at(id), kExtWatch)) SendWatcherCount(room);
}

// Needs a running game and both seats taken. seats[0] is White and seats[1] is Black, and both
// move lists use the "type:column" form of Moves.
ActionArgs Lobby::GameStateArgs(const Room& room) const {
  const Game& game = *room.game;
  return {{"id", std::to_string(room.id)},
          {"rules", room.rules_text},
          {"white", clients_.at(room.seats[0]).name},
          {"black", clients_.at(room.seats[1]).name},
          {"round", std::to_string(game.Round())},
          {"whitesStart", game.WhitesStartRound() ? "yes" : "no"},
          {"moves", Moves(game.RoundMoves())},
          {"previous", Moves(game.PreviousRoundMoves())},
          {"whites", std::to_string(game.Score(PlayerColour::White))},
          {"blacks", std::to_string(game.Score(PlayerColour::Black))}};
}

// Against an opponent without kExtResign, the game simply ends through EndGame. Otherwise the game
// is recorded as resigned and both stay in a room with no game, their ready and rematch flags
// cleared, ready to play again.
void Lobby::OnResign(ClientId id, Client& client, const ActionArgs&, Clock::time_point) {
  Room* room = GameOf(id, client);
  if (!room) return SendError(id, ErrorCode::NotPlaying, "You are not playing a game.");
  const ClientId other = room->seats[0] == id ? room->seats[1] : room->seats[0];
  LOGI("Room {}: {} resigns", room->id, client.name);
  Send(id, Action::Resign, {{"user", client.name}});
  if (!Has(clients_.at(other), kExtResign)) {
    Send(other, Action::Chat, {{"message", client.name + " resigned."}});
    return EndGame(*room, id, true, "resigned");
  }
  KeepGame(*room, id, "resigned");
  Send(other, Action::Resign, {{"user", client.name}});
  // Both stay in the room for a rematch.
  EndWatch(*room, id, "resigned");
  room->game.reset();
  room->ready = {};
  room->rematch = {};
  // StartGame swaps the seats once for the next game, so the colours change.
  room->swap_colours = true;
  // An opponent away meanwhile has no game to come back to.
  if (clients_.at(other).away_until) LeaveRoom(*room, other, false);
  for (ClientId player : room->seats) {
    if (player) BroadcastUser(clients_.at(player));
  }
  // LeaveRoom removes a room whose seats are both empty; then there is nothing left to broadcast.
  if (!rooms_.contains(room->id)) return;
  BroadcastRoom(*room);
  // Ready from both, or "rematch" from both, starts the next game.
  for (ClientId player : room->seats) {
    for (ClientId to : room->seats) {
      if (player && to) Send(to, Action::Ready, {{"user", clients_.at(player).name}, {"value", "no"}});
    }
  }
}

// The value must be "yes" or "no", and the room must have both seats taken and no game. For
// example, White "yes" then Black "no" starts nothing. If Black then sends "yes", the flags clear
// and StartGame runs.
void Lobby::OnRematch(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* value = Arg(args, "value");
  if (!value || (*value != "yes" && *value != "no")) {
    return SendError(id, ErrorCode::Malformed, "\"rematch\" needs a \"value\" of \"yes\" or \"no\".");
  }
  Room* room = RoomOf(client);
  if (!room || room->game || !room->seats[0] || !room->seats[1]) {
    return SendError(id, ErrorCode::NotPlaying, "There is no finished game to play again.");
  }
  room->rematch[Seat(SeatOf(*room, id))] = *value == "yes";
  // Both players hear each choice, the sender included.
  for (ClientId to : room->seats) Send(to, Action::Rematch, {{"user", client.name}, {"value", *value}});
  if (!room->rematch[0] || !room->rematch[1]) return;
  room->rematch = {};
  room->ready = {};
  StartGame(*room, now);
}

}  // namespace Tovrel::Server

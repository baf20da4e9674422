// Everything the server knows of its users, rooms and games, and the rules of
// the protocol. It does no I/O: packets come in through Receive and leave
// through the outbox, so that the same code runs behind the network, in the
// tests and in the fuzzer.
//
// Threads: one at a time (the server's I/O thread). Times are the caller's
// steady clock.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tovrel/Net/Action.h"
#include "Tovrel/Server/Accounts.h"
#include "Tovrel/Server/AddressCounts.h"
#include "Tovrel/Server/CheckQueue.h"
#include "Tovrel/Server/ErrorCode.h"
#include "Tovrel/Server/Extensions.h"
#include "Tovrel/Server/Game.h"
#include "Tovrel/Server/ListCoalescer.h"
#include "Tovrel/Server/LoginGuard.h"
#include "Tovrel/Server/Outbox.h"
#include "Tovrel/Server/Packet.h"
#include "Tovrel/Server/RateLimiter.h"
#include "Tovrel/Server/Rating.h"
#include "Tovrel/Server/ResumeTokens.h"
#include "Tovrel/Server/SeatRouter.h"
#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server {

struct LobbySettings {
  double min_version = 1.0;
  std::size_t max_users = 2000;
  std::size_t max_rooms = 1000;
  // Per peer address, so that one machine cannot take every place.
  std::size_t max_users_per_address = 16;
  std::size_t max_rooms_per_address = 8;
  // Longer passwords are refused before any hashing.
  std::size_t max_password_bytes = 1024;
  CheckQueueLimits checks;
  LoginGuardSettings login_guard;
  // A free name's first login creates the account.
  bool registration = true;
  std::string guest_password = "tawny";
  Clock::duration login_limit = std::chrono::seconds(30);
  GameTiming game_timing;
  // Every action a client sends, and its chat lines apart.
  double action_burst = 100, actions_per_second = 30;
  double chat_burst = 5, chat_lines_per_second = 1;
  // Chat lines refused for flooding before the client is put out, and how
  // fast that count is forgiven (an ordinary talker refused now and then
  // over a long session stays).
  double flood_strikes = 10, flood_strikes_forgiven_per_second = 0.05;
  std::size_t max_chat_bytes = 512;
  // How long the seat of a player whose connection dropped is kept (clocks
  // stopped) before the opponent wins by forfeit; only for clients that
  // announced "resume".
  Clock::duration resume_grace = std::chrono::seconds(60);
  // Watchers of one game (clients that announced "watch").
  std::size_t max_watchers_per_game = 64;
  // How long "users" and "rooms" changes may wait for newer changes of the
  // same entry before they go out (0: each at once). The owner flushes them
  // (FlushLists) this long after ListsHeld's wake-up.
  Clock::duration list_window = Clock::duration::zero();
  // Room ids are first, first + step, ...: the nodes of a cluster take
  // different firsts below a common step, so that ids never collide.
  int room_id_first = 1, room_id_step = 1;
  // Where guest numbers start; nodes of a cluster take different seeds.
  unsigned guest_seed = 0x5eed;
  // Leaderboards, game lists and records a client may ask for: a burst,
  // then this many a second.
  double request_burst = 5, requests_per_second = 0.5;
  // Players waiting for a quick match at once.
  std::size_t max_waiting = 500;
  // Two waiting players are paired when their ratings differ by at most
  // the start window, widened by the growth for every second the longer
  // waiting of them has waited.
  double match_window = 100, match_window_growth = 25;
  RatingSettings rating;
};

// Runs `work` (a password check) somewhere, then `done` on the lobby's own
// thread, after `work` has finished. `done` may be dropped when the lobby goes
// away first. The default runs both at once on the calling thread.
using Offload = std::function<void(std::function<void()> work, std::function<void()> done)>;

class Lobby {
 public:
  // `accounts` and `outbox` must outlive the lobby; `accounts` must allow
  // calls from the threads `offload` runs work on.
  Lobby(LobbySettings settings, Accounts& accounts, IOutbox& outbox, Offload offload = {});

  // A connection finished its handshakes; it must log in within the limit.
  // `address` is the peer's ("" when unknown: then no per-address limit
  // applies to it).
  void Connect(ClientId client, Clock::time_point now, std::string address = {});
  // One packet's text, without its NUL.
  void Receive(ClientId client, std::string_view packet, Clock::time_point now);
  // The connection is gone; its user leaves everything it was in.
  void Disconnect(ClientId client, Clock::time_point now);
  // Enforces the login limit and the movers' silence limit; call about once
  // a second.
  void Tick(Clock::time_point now);

  // `wake` is called when a list change is held after none was: the caller
  // calls FlushLists once the settings' list window has passed.
  void OnListsHeld(std::function<void()> wake) { outbox_.OnFirstHeld(std::move(wake)); }
  void FlushLists() { outbox_.Flush(); }

  // Sends "message" with `text` (an operator's notice) to every user.
  void Notify(const std::string& text);

  // A cluster (see Outbox's Share and SendToNode): what the other nodes say,
  // by their node names. `packets` are packets joined by NULs.
  // News: changes of that node's users and rooms, public chat lines. A user
  // logged in here and added by another node was logged in again there:
  // it is put out here (the later login wins).
  void ClusterNews(const std::string& node, std::string_view packets);
  // The node's whole state (its ClusterSnapshot): its users and rooms not in
  // it are gone.
  void ClusterState(const std::string& node, std::string_view packets);
  // One packet for this node's user `user_key`; dropped when it left.
  void ClusterDeliver(const std::string& user_key, std::string_view packet);
  // The node stopped or cannot be reached: its users and rooms are gone.
  void ClusterNodeGone(const std::string& node);
  // This node's own users and rooms as "add" packets joined by NULs.
  std::string ClusterSnapshot();
  // The node (re)joined the cluster: it knows of no seats between us any
  // more. Ours in its rooms lose their game, its players in ours leave.
  void ClusterNodeJoined(const std::string& node);

  // Playing in a room of another node (LobbyRemotePlay.cpp). The room, its
  // game and clocks stay on the room's node; a player of another node sits
  // in it as a stand-in. Room's node: one packet (one action) of that
  // node's user `user_key` for its room here ("joinRoom" carries the
  // player's "user" and "ext").
  void ClusterPlay(const std::string& node, const std::string& user_key, std::string_view packet,
                   Clock::time_point now);
  // Room's node: that node's user left it; its seat here goes, as at a lost
  // connection.
  void ClusterGone(const std::string& node, const std::string& user_key);
  // Player's node: the status of this node's user `user_key` in its room on
  // `node`: "inRoom", "playing" or "chatting" (out of it), a colon and the
  // room's id.
  void ClusterSeat(const std::string& node, const std::string& user_key, std::string_view status);
  // Player's node: the user's new rating after a game stored elsewhere.
  void ClusterRated(const std::string& user_key, std::string_view rating);

  std::size_t UserCount() const { return users_.size(); }
  std::size_t RoomCount() const { return rooms_.size(); }

 private:
  struct Client {
    Clock::time_point connected;
    std::string name;  // empty until logged in
    bool afk = false;
    int room = 0;  // 0: none
    RateLimiter actions;
    RateLimiter chat;
    RateLimiter strikes;    // refusals still allowed
    bool checking = false;  // its password is being checked
    std::string address;
    unsigned extensions = 0;                        // Extension bits announced at login
    bool resuming = false;                          // its login carried a valid resume token
    std::optional<Clock::time_point> away_until{};  // dropped, seat kept until then
    int watching = 0;                               // the room whose game it watches; 0: none
    RateLimiter requests{0, 0};                     // leaderboards, game lists, records
    std::map<std::string, StoredRating> ratings{};  // by variant; none: a newcomer's
    // A stand-in: the node where its player is connected ("": a client here).
    std::string home{};
    int seat_room = 0;  // a stand-in: the room it came to sit in (it sits in no other)
    // A client here in a room of another node: that node ("": none); `room`
    // is then that room's id.
    std::string room_node{};
    bool remote_playing = false;  // in that room's game
  };
  struct Waiting {
    ClientId id = 0;
    std::string rules_text;
    Zelvane::GameRules rules;
    double rating = 1500;
    Clock::time_point since;
  };
  // A user or room of another node, kept as its "add" arguments.
  struct Remote {
    std::string node;
    Net::ActionArgs args;
  };
  struct Room {
    int id = 0;
    Zelvane::GameRules rules;
    std::string rules_text;
    std::array<ClientId, 2> seats{};  // 0: free
    std::array<bool, 2> ready{};
    std::unique_ptr<Game> game;
    std::array<bool, 2> rematch{};   // after a resignation
    bool swap_colours = false;       // the next game is a rematch
    std::string address;             // its creator's
    bool rated = true;               // when both players have accounts
    std::vector<ClientId> watchers;  // while its game runs, in arrival order
  };
  using Handler = void (Lobby::*)(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);

  Client NewClient(Clock::time_point now, std::string address) const;

  void Dispatch(ClientId id, const ReceivedAction& action, Clock::time_point now);
  // Takes a token of the client's action budget; without one the client is
  // put out and false returned.
  bool AllowAction(ClientId id, Client& client, Clock::time_point now);
  static Handler HandlerFor(Net::Action action);

  // Sending.
  void Send(ClientId id, Net::Action action, const Net::ActionArgs& args);
  // To every user here; a list change or chat line also to the cluster.
  void Broadcast(Net::Action action, const Net::ActionArgs& args, ClientId except = 0);
  // To every user here (a list change keeps the lists current).
  void Relay(Net::Action action, const Net::ActionArgs& args, const SharedPacket& packet, ClientId except = 0);
  void SendError(ClientId id, ErrorCode code, const std::string& message);
  // "error" and "logout" in one packet, then the connection closes.
  void Refuse(ClientId id, ErrorCode code, const std::string& message);
  void Forget(ClientId id, Clock::time_point now);

  // Lists.
  // `extended`: with the members of the "ratings" extension.
  Net::ActionArgs UserArgs(const char* what, const Client& client, bool extended = false) const;
  Net::ActionArgs RoomArgs(const char* what, const Room& room, bool extended = false) const;
  const char* Status(const Client& client) const;
  // `extended` goes to the clients that announced "ratings" instead of `args`.
  void Broadcast(Net::Action action, const Net::ActionArgs& args, const Net::ActionArgs& extended, ClientId except = 0);
  void BroadcastUser(const Client& client) {
    // A stand-in's player is listed by its own node, which hears the status.
    if (!client.home.empty()) return TellSeat(client);
    Broadcast(Net::Action::Users, UserArgs("set", client), UserArgs("set", client, true));
  }
  void BroadcastRoom(const Room& room) {
    Broadcast(Net::Action::Rooms, RoomArgs("set", room), RoomArgs("set", room, true));
  }
  // Every user's or room's "add" packet, joined by NULs; made again only
  // after a change. `extended`: the lists of the "ratings" extension.
  const SharedPacket& UserList(bool extended);
  const SharedPacket& RoomList(bool extended);
  void SendLists(ClientId id, const Client& client);
  // Keeps the lists current after a broadcast of `packet`.
  void UpdateLists(Net::Action action, const Net::ActionArgs& args, const SharedPacket& packet,
                   const SharedPacket& extended);

  // Actions.
  void OnLogin(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnLogout(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnChat(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnAfk(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnCreateRoom(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnJoinRoom(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnLeaveRoom(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnReady(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnLeaveGame(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnDropCounter(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnRoundTimeOut(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnScore(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnIgnored(ClientId, Client&, const Net::ActionArgs&, Clock::time_point) {}
  void OnServerOnly(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnResign(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnRematch(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnWatch(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnUnwatch(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);

  // Watching (LobbyWatch.cpp).
  // Takes `client` off the watchers of its game; no-op when it watches none.
  void StopWatching(ClientId id, Client& client);
  // The game of `room` ends: every watcher hears "unwatch" with its result
  // and reason (as KeepGame's) and watches no more.
  void EndWatch(Room& room, ClientId loser, const char* reason);
  void SendToWatchers(const Room& room, Net::Action action, const Net::ActionArgs& args);
  // "watchers" with the count, to the watchers and to the players that announced "watch".
  void SendWatcherCount(const Room& room);
  // A watcher's public chat line: to the other watchers of its game only.
  void WatcherChat(ClientId id, const Client& client, const std::string& text);
  // The position so far, as "resumeGame" and "watch" carry it.
  Net::ActionArgs GameStateArgs(const Room& room) const;
  void OnLeaderboard(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnGames(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnRecord(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);
  void OnQuickMatch(ClientId, Client&, const Net::ActionArgs&, Clock::time_point);

  // Ratings and records.
  // Stores the game of `room` (before it is dropped) and rates it: `loser`
  // lost (0: the scores decide); `reason` as GameArchive.h lists them.
  void KeepGame(const Room& room, ClientId loser, const char* reason);
  // "white", "black" or "draw": `loser` lost, or (0) the scores decide.
  const char* ResultOf(const Room& room, ClientId loser) const;
  void RatingsStored(const std::pair<StoredRating, StoredRating>& ratings);
  // "rating" and "provisional" (Classic) and "ratings" (every variant played:
  // "Variant:rating:provisional" joined by ",").
  static void AddRatingArgs(Net::ActionArgs& args, const std::map<std::string, StoredRating>& ratings,
                            const RatingSettings& settings);
  // A request's token; without one an error (the connection stays).
  bool AllowRequest(ClientId id, Client& client, Clock::time_point now);
  // Runs `work` on the storage off this thread, then `done` here (with the
  // client still connected); a storage failure is logged and answered.
  void Query(ClientId id, std::function<std::function<void()>(IStorage&)> work);
  // Quick match.
  void StopWaiting(ClientId id);
  void PairWaiting(Clock::time_point now);
  void StartMatch(const Waiting& white, const Waiting& black, Clock::time_point now);

  // Login steps.
  void Authenticate(ClientId id, Client& client, const Net::ActionArgs& args, Clock::time_point now);
  // A refusal's reason for a login that may not be checked (yet), or "".
  std::string LoginObstacle(const Client& client, const std::string& user, const std::string& password,
                            Clock::time_point now);
  void CheckPassword(ClientId id, Client& client, const std::string& user, const std::string& password);
  void Checked(ClientId id, const std::string& user, const std::string& address, const Accounts::LoginOutcome& outcome);
  bool Full(ClientId id);
  std::string GuestName();
  void Welcome(ClientId id, Client& client, std::string name);

  // Seats kept through a dropped connection.
  static bool Has(const Client& client, unsigned extension) { return (client.extensions & extension) != 0; }
  // Whether `client` may send `action` (extension actions need their
  // extension announced; to the others they are unknown).
  static bool Announced(const Client& client, Net::Action action);
  void GiveToken(ClientId id, const Client& client);
  // Spends a login's resume token; false (and error 206) when refused.
  bool SpendToken(ClientId id, Client& client, const std::string& token, const std::string& user,
                  Clock::time_point now);
  void Hold(ClientId id, Client& client, Clock::time_point now);
  // `id` takes over the place of `old` (dropped or not yet noticed dropped).
  void Resume(ClientId old, ClientId id, Clock::time_point now);
  void SendGameState(ClientId id, const Room& room);
  void ForfeitExpiredHolds(Clock::time_point now);
  // A line for the opponent: the extension's action for those who announced
  // it, a server notice in the chat for the others.
  void Tell(ClientId to, Net::Action action, const Net::ActionArgs& args, const std::string& notice);

  // Cluster news, one action each.
  void RemoteUser(const std::string& node, const Net::ActionArgs& args);
  void RemoteRoom(const std::string& node, const Net::ActionArgs& args);
  void RemoteChat(const Net::ActionArgs& args);
  // A public chat line to every user here not playing but `except`.
  void ChatHere(const SharedPacket& packet, ClientId except = 0);

  // Playing across nodes (LobbyRemotePlay.cpp).
  // Player's node: `client` joins the room `room_id` of `node`.
  void JoinRemoteRoom(ClientId id, Client& client, int room_id, const std::string& node);
  // Player's node: a room action of a client in a room elsewhere goes there;
  // false when it is not for the room.
  bool ForwardToRoom(Client& client, const ReceivedAction& received);
  // Player's node: the client leaves its room elsewhere (gone, put out).
  void LeaveRemoteRoom(Client& client);
  // Both: the seats between this node and `node` end (it is gone or rejoined).
  void EndRemoteSeats(const std::string& node);
  // Room's node.
  ClientId StandIn(const std::string& node, const std::string& user_key, const ReceivedAction& received,
                   Clock::time_point now);
  void TellSeat(const Client& stand_in);
  // The stand-in's player's public chat line: to its opponent here.
  void StandInChat(ClientId id, Client& stand_in, const Net::ActionArgs& args);
  // Takes stand-ins out of the lobby that sit in no room any more.
  void DropIdleStandIns();
  // The new rating of a player of another node: to that node.
  void TellRating(const StoredRating& rating);

  // Rooms and games.
  Room* RoomOf(const Client& client);
  Room* GameOf(ClientId id, const Client& client);
  static PlayerColour SeatOf(const Room& room, ClientId id);
  // The index of a colour's place in a room's per-seat arrays.
  static std::size_t Seat(PlayerColour colour) { return static_cast<std::size_t>(colour); }
  // The other player of `id`'s game in progress; 0 outside a game.
  ClientId OpponentOf(ClientId id, const Client& client);
  // Takes `id` out of a room without a game; `stays`: it is still connected.
  void LeaveRoom(Room& room, ClientId id, bool stays);
  void StartGame(Room& room, Clock::time_point now);
  // Ends the game of `room` because of `leaver`: "leaveGame" to the other
  // player, "leaveRoom" to both (to the leaver only when `leaver_stays`),
  // the room removed.
  // `reason` for the record (see GameArchive.h).
  void EndGame(Room& room, ClientId leaver, bool leaver_stays, const char* reason);
  void RemoveRoom(int id);

  LobbySettings settings_;
  Accounts& accounts_;
  SeatRouter seats_;  // beneath outbox_
  ListCoalescer outbox_;
  Offload offload_;
  SharedPacket user_list_, room_list_;  // null: to be made
  SharedPacket rated_user_list_, rated_room_list_;
  std::vector<Waiting> waiting_;  // oldest first
  std::unordered_map<ClientId, Client> clients_;
  std::unordered_set<ClientId> pending_;   // connected, not logged in
  std::map<std::string, ClientId> users_;  // name key -> client
  std::map<int, Room> rooms_;
  ResumeTokens tokens_;
  std::unordered_set<ClientId> held_;           // dropped, seat kept
  std::map<std::string, Remote> remote_users_;  // name key -> another node's user
  std::map<int, Remote> remote_rooms_;          // id -> another node's room
  // (node, name key) -> the stand-in of another node's player in a room here.
  std::map<std::pair<std::string, std::string>, ClientId> stand_ins_;
  // Stand-ins' ids lie far above the connections'.
  ClientId next_stand_in_ = ClientId{1} << 62;
  int next_room_id_ = 1;
  unsigned guest_seed_ = 0x5eed;
  CheckQueue checks_;
  LoginGuard login_guard_;
  Clock::time_point last_prune_{};
  // Name keys of the accounts known to exist: their logins go ahead of
  // registrations.
  std::unordered_set<std::string> known_accounts_;
  AddressCounts users_by_address_, rooms_by_address_;
};

}  // namespace Tovrel::Server

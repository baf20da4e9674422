/*
 * Runs the lobby's protocol. Receive rate-limits and parses each packet, and Dispatch routes each
 * action to its handler, while Connect, Disconnect and Tick drive each connection's life, login
 * deadline, resume holds and game timeouts. A login passes through Authenticate, which checks
 * version, extensions, resume token, capacity and the login guard, then queues the password
 * through checks_ to offload_; Checked takes the outcome and Welcome lists the user. List changes
 * go through outbox_, a ListCoalescer over seats_, and UpdateLists keeps the cached full user and
 * room lists in step.
 */
#include "Tovrel/Server/Lobby.h"

#include <cmath>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

// The same arguments with another "action" word.
Net::ActionArgs As(const char* what, Net::ActionArgs args) {
  // args is taken by value, so the caller's map is left unchanged.
  args["action"] = what;
  return args;
}

using Net::Action;
using Net::ActionArgs;

}  // namespace

Lobby::Lobby(LobbySettings settings, Accounts& accounts, IOutbox& outbox, Offload offload)
    : settings_(std::move(settings)),
      accounts_(accounts),
      seats_(outbox),
      outbox_(seats_, settings_.list_window > Clock::duration::zero()),
      offload_(std::move(offload)),
      checks_(settings_.checks),
      login_guard_(settings_.login_guard) {
  next_room_id_ = settings_.room_id_first;
  guest_seed_ = settings_.guest_seed;
  // known_accounts_ starts from every stored name, so a login can be told from a registration
  // without asking storage.
  for (const std::string& name : accounts_.Names()) known_accounts_.insert(NameKey(name));
  // Without an offload the check runs inline: work and then done, within the same call on the
  // lobby's thread.
  if (!offload_) {
    offload_ = [](std::function<void()> work, std::function<void()> done) {
      work();
      done();
    };
  }
}

Lobby::Client Lobby::NewClient(Clock::time_point now, std::string address) const {
  // The braced list fills Client's members in declaration order, so any change to Client's members
  // must be mirrored here.
  Client client{now,
                {},
                false,
                0,
                RateLimiter(settings_.action_burst, settings_.actions_per_second),
                RateLimiter(settings_.chat_burst, settings_.chat_lines_per_second),
                RateLimiter(settings_.flood_strikes, settings_.flood_strikes_forgiven_per_second),
                false,
                std::move(address)};
  client.requests = RateLimiter(settings_.request_burst, settings_.requests_per_second);
  return client;
}

void Lobby::Connect(ClientId id, Clock::time_point now, std::string address) {
  // try_emplace leaves an existing entry with this id untouched. pending_ marks the client as not
  // logged in yet, and Tick refuses it once login_limit passes.
  clients_.try_emplace(id, NewClient(now, std::move(address)));
  pending_.insert(id);
}

void Lobby::Receive(ClientId id, std::string_view packet, Clock::time_point now) {
  const auto found = clients_.find(id);
  if (found == clients_.end()) return;
  // Every packet costs a token, with or without actions: reading one is
  // work for the server too.
  if (!AllowAction(id, found->second, now)) return;
  // One packet may carry several actions; a malformed packet refuses the client outright.
  const auto actions = ParsePacket(packet);
  if (!actions) {
    LOGW("Client {}: malformed packet (disconnecting)", id);
    Refuse(id, ErrorCode::Malformed, "Malformed packet.");
    return;
  }
  for (std::size_t index = 0; index < actions->size(); ++index) {
    // A handler may put the client out; the rest of its packet is dropped.
    const auto client = clients_.find(id);
    if (client == clients_.end()) return;
    // The first action is paid for by the packet's token, and each further one takes its own. A
    // packet of 5 actions costs 5 tokens, and an empty one costs 1.
    if (index > 0 && !AllowAction(id, client->second, now)) return;
    Dispatch(id, (*actions)[index], now);
  }
}

bool Lobby::AllowAction(ClientId id, Client& client, Clock::time_point now) {
  // Refuse removes the client, so callers must stop on false.
  if (client.actions.Take(now)) return true;
  LOGW("Client {}: too many actions (disconnecting)", id);
  Refuse(id, ErrorCode::Flooding, "Too many messages; you are disconnected.");
  return false;
}

void Lobby::Dispatch(ClientId id, const ReceivedAction& received, Clock::time_point now) {
  Client& client = clients_.at(id);
  // Before login only Login passes. Watch and Unwatch get an error, and any other action closes
  // the connection.
  if (client.name.empty() && received.action != Action::Login) {
    // The extensions' requests came after the plain protocol's rule: they
    // are refused without closing the connection.
    const bool extension = received.action == Action::Watch || received.action == Action::Unwatch;
    if (extension) return SendError(id, ErrorCode::NotLoggedIn, "Log in first.");
    Refuse(id, ErrorCode::NotLoggedIn, "Log in first.");
    return;
  }
  // An action that Announced rejects is treated as unknown: it gets an error and the connection
  // stays.
  const Handler handler = Announced(client, received.action) ? HandlerFor(received.action) : nullptr;
  if (!handler) {
    // The echoed name goes through CleanChatText with a limit of 32.
    SendError(id, ErrorCode::Malformed, "Unknown action \"" + CleanChatText(received.name, 32) + "\".");
    return;
  }
  // When ForwardToRoom takes the action, the local handler does not run.
  if (ForwardToRoom(client, received)) return;
  (this->*handler)(id, client, received.args, now);
}

// The return after the switch is reached only for a value outside the enumerators.
Lobby::Handler Lobby::HandlerFor(Action action) {
  switch (action) {
    case Action::Login:
      return &Lobby::OnLogin;
    case Action::Logout:
      return &Lobby::OnLogout;
    case Action::Chat:
      return &Lobby::OnChat;
    case Action::Afk:
      return &Lobby::OnAfk;
    case Action::CreateRoom:
      return &Lobby::OnCreateRoom;
    case Action::JoinRoom:
      return &Lobby::OnJoinRoom;
    case Action::LeaveRoom:
      return &Lobby::OnLeaveRoom;
    case Action::Ready:
      return &Lobby::OnReady;
    case Action::LeaveGame:
      return &Lobby::OnLeaveGame;
    case Action::DropCounter:
      return &Lobby::OnDropCounter;
    case Action::RoundTimeOut:
      return &Lobby::OnRoundTimeOut;
    case Action::Score:
      return &Lobby::OnScore;
    // The client's "error" only precedes its closing; "startRound" tells
    // nothing that the server's own grid does not know.
    case Action::Error:
    case Action::StartRound:
      return &Lobby::OnIgnored;
    case Action::Resign:
      return &Lobby::OnResign;
    case Action::Rematch:
      return &Lobby::OnRematch;
    case Action::Watch:
      return &Lobby::OnWatch;
    case Action::Unwatch:
      return &Lobby::OnUnwatch;
    case Action::Leaderboard:
      return &Lobby::OnLeaderboard;
    case Action::Games:
      return &Lobby::OnGames;
    case Action::Record:
      return &Lobby::OnRecord;
    case Action::QuickMatch:
      return &Lobby::OnQuickMatch;
    case Action::Message:
    case Action::Users:
    case Action::Rooms:
    case Action::StartGame:
    case Action::ResumeToken:
    case Action::Away:
    case Action::Back:
    case Action::ResumeGame:
    case Action::Forfeit:
    case Action::Watchers:
      // Actions a client must not send: answered with an error, and the connection is kept.
      return &Lobby::OnServerOnly;
    case Action::Unknown:
      // Null makes Dispatch report an unknown action.
      return nullptr;
  }
  return nullptr;
}

void Lobby::OnServerOnly(ClientId id, Client&, const ActionArgs&, Clock::time_point) {
  SendError(id, ErrorCode::Malformed, "Only the server sends this action.");
}

void Lobby::Disconnect(ClientId id, Clock::time_point now) {
  const auto found = clients_.find(id);
  if (found == clients_.end()) return;
  Client& client = found->second;
  // Held list changes are dropped first, since the connection can no longer receive them.
  outbox_.Drop(id);
  StopWatching(id, client);
  // A logged-in client that announced resume is held for resume_grace instead of being forgotten
  // at once.
  if (!client.name.empty() && Has(client, kExtResume) && settings_.resume_grace > Clock::duration::zero()) {
    Hold(id, client, now);
  } else {
    Forget(id, now);
  }
}

void Lobby::Tick(Clock::time_point now) {
  // Login-guard entries are pruned at most once a minute.
  if (now - last_prune_ > std::chrono::minutes(1)) {
    login_guard_.Prune(now);
    last_prune_ = now;
  }
  // Collected first, because Refuse erases from pending_ and would change it under the loop.
  std::vector<ClientId> late;
  for (ClientId id : pending_) {
    if (now - clients_.at(id).connected > settings_.login_limit) late.push_back(id);
  }
  for (ClientId id : late) Refuse(id, ErrorCode::TimeLimit, "No login in time.");
  ForfeitExpiredHolds(now);
  PairWaiting(now);
  DropIdleStandIns();

  // Gathered before any game is ended, so rooms_ is not touched while it is iterated. Mover()
  // indexes the seats, where 0 is white and 1 is black.
  std::vector<std::pair<int, ClientId>> silent;
  for (auto& [room_id, room] : rooms_) {
    if (room.game && room.game->MoverIsSilent(now)) {
      silent.emplace_back(room_id, room.seats[static_cast<std::size_t>(room.game->Mover())]);
    }
  }
  for (const auto& [room_id, mover] : silent) {
    SendError(mover, ErrorCode::TimeLimit, "You did not move in time; the game is over.");
    EndGame(rooms_.at(room_id), mover, true, "timeOut");
  }
}

// --- Sending ---------------------------------------------------------------

void Lobby::Send(ClientId id, Action action, const ActionArgs& args) {
  // Each call encodes a fresh packet for a single client.
  outbox_.Send(id, std::make_shared<const std::string>(EncodePacket(action, args)));
}

void Lobby::Broadcast(Action action, const ActionArgs& args, ClientId except) {
  Broadcast(action, args, args, except);
}

void Lobby::Broadcast(Action action, const ActionArgs& args, const ActionArgs& extended_args, ClientId except) {
  const auto packet = std::make_shared<const std::string>(EncodePacket(action, args));
  // Clients with the ratings extension get extended_args; when both forms are equal, one packet
  // serves everyone.
  const bool differs = extended_args != args;
  const auto extended = differs ? std::make_shared<const std::string>(EncodePacket(action, extended_args)) : packet;
  const std::string* what = Arg(args, "action");
  const std::string* name = Arg(args, action == Action::Users ? "user" : "id");
  // Only Users and Rooms packets with both an action word and a name go through the coalescer. Any
  // other broadcast goes straight to every listed user except `except`.
  const bool list = (action == Action::Users || action == Action::Rooms) && what && name;
  if (!list) {
    for (const auto& [key, id] : users_) {
      if (id != except) outbox_.Send(id, packet);
    }
    return;
  }
  // Any word other than add or remove counts as Set.
  const auto change = *what == "add"      ? ListCoalescer::Change::Add
                      : *what == "remove" ? ListCoalescer::Change::Remove
                                          : ListCoalescer::Change::Set;
  // User entries are keyed by the NameKey of the name and rooms by their id text, using the u: and
  // r: prefixes the coalescer's keys follow.
  const std::string entry = action == Action::Users ? "u:" + NameKey(*name) : "r:" + *name;
  SharedPacket as_add, extended_as_add;
  // Builds the add-worded packet at most once per broadcast, and only when a coalescer asks for
  // it, caching it in `made`.
  const auto adding = [&](const ActionArgs& from, SharedPacket& made) {
    if (!made) {
      ActionArgs added = from;
      added["action"] = "add";
      made = std::make_shared<const std::string>(EncodePacket(action, added));
    }
    return made;
  };
  const auto make_add = [&] { return adding(args, as_add); };
  const auto make_extended_add = [&] { return adding(extended_args, extended_as_add); };
  for (const auto& [key, id] : users_) {
    if (id == except) continue;
    if (differs && Has(clients_.at(id), kExtRatings)) {
      outbox_.SendChange(id, entry, change, extended, make_extended_add);
    } else {
      outbox_.SendChange(id, entry, change, packet, make_add);
    }
  }
  // Only list broadcasts reach Share, with the plain form rather than the extended one.
  UpdateLists(action, args, packet, extended);
  outbox_.Share(packet);
}

// The list half of Broadcast for a packet encoded elsewhere: it has no extended form and no Share,
// and args lacking an action word or a name are dropped.
void Lobby::Relay(Action action, const ActionArgs& args, const SharedPacket& packet, ClientId except) {
  const std::string* what = Arg(args, "action");
  const std::string* name = Arg(args, action == Action::Users ? "user" : "id");
  if (!what || !name) return;
  const auto change = *what == "add"      ? ListCoalescer::Change::Add
                      : *what == "remove" ? ListCoalescer::Change::Remove
                                          : ListCoalescer::Change::Set;
  const std::string entry = action == Action::Users ? "u:" + NameKey(*name) : "r:" + *name;
  SharedPacket as_add;
  const auto make_add = [&] {
    if (!as_add) as_add = std::make_shared<const std::string>(EncodePacket(action, As("add", args)));
    return as_add;
  };
  for (const auto& [key, id] : users_) {
    if (id != except) outbox_.SendChange(id, entry, change, packet, make_add);
  }
  // Both cached forms get the same packet, since only one form exists.
  UpdateLists(action, args, packet, packet);
}

void Lobby::SendError(ClientId id, ErrorCode code, const std::string& message) {
  Send(id, Action::Error, {{"errno", std::to_string(static_cast<int>(code))}, {"msg", message}});
}

void Lobby::Refuse(ClientId id, ErrorCode code, const std::string& message) {
  // Both in one packet: the client handles "error" before "logout" (byte
  // order of the names), whatever it does with the rest of a closing stream.
  outbox_.Send(id, std::make_shared<const std::string>(EncodePacket(
                       {{Action::Error, {{"errno", std::to_string(static_cast<int>(code))}, {"msg", message}}},
                        {Action::Logout, {}}})));
  // Forget runs before Close, so the client is off every list by the time its connection closes;
  // callers must not touch the client after Refuse.
  Forget(id, Clock::now());
  outbox_.Close(id);
}

void Lobby::Forget(ClientId id, Clock::time_point) {
  // id must be in clients_, since at() throws otherwise.
  Client& client = clients_.at(id);
  pending_.erase(id);
  held_.erase(id);
  checks_.Drop(id);
  StopWatching(id, client);
  LeaveRemoteRoom(client);
  if (Room* room = RoomOf(client)) {
    if (room->game) {
      // A game in progress ends against this player, as lostConnection when away_until is set and
      // as left otherwise.
      EndGame(*room, id, false, client.away_until ? "lostConnection" : "left");
    } else {
      LeaveRoom(*room, id, false);
    }
  }
  if (!client.home.empty()) {
    // A stand-in: its player stays listed by its own node.
    stand_ins_.erase({client.home, NameKey(client.name)});
    seats_.Remove(id);
  } else if (!client.name.empty()) {
    // A listed player loses its token, its entry and its address count, and then everyone hears
    // the remove.
    tokens_.Revoke(NameKey(client.name));
    users_.erase(NameKey(client.name));
    users_by_address_.Remove(client.address);
    Broadcast(Action::Users, {{"action", "remove"}, {"user", client.name}});
    StopWaiting(id);
    LOGI("{} left", client.name);
  }
  clients_.erase(id);
}

// --- Lists -----------------------------------------------------------------

const char* Lobby::Status(const Client& client) const {
  // Room 0 means no room. A remote room's status comes from remote_playing, and a local player is
  // playing while its room has a game.
  if (client.room == 0) return "chatting";
  if (!client.room_node.empty()) return client.remote_playing ? "playing" : "inRoom";
  const auto room = rooms_.find(client.room);
  return room != rooms_.end() && room->second.game ? "playing" : "inRoom";
}

ActionArgs Lobby::UserArgs(const char* what, const Client& client, bool extended) const {
  ActionArgs args{
      {"action", what}, {"user", client.name}, {"status", Status(client)}, {"afk", client.afk ? "yes" : "no"}};
  // Guests are never rated: they have no rating to show.
  if (extended && !IsReservedName(NameKey(client.name))) AddRatingArgs(args, client.ratings, settings_.rating);
  return args;
}

ActionArgs Lobby::RoomArgs(const char* what, const Room& room, bool extended) const {
  ActionArgs args{{"action", what}, {"id", std::to_string(room.id)}, {"rules", room.rules_text}};
  // A seat value of 0 means empty, and seated names are read from their clients.
  if (room.seats[0]) args["white"] = clients_.at(room.seats[0]).name;
  if (room.seats[1]) args["black"] = clients_.at(room.seats[1]).name;
  if (extended) args["rated"] = room.rated ? "yes" : "no";
  return args;
}

namespace {

// Joins with a NUL separator, the same one UserList puts between entries. A missing or empty list
// gives the packet alone; for example, list A and packet B give A, NUL, B.
SharedPacket Joined(const SharedPacket& list, const SharedPacket& packet) {
  if (!list || list->empty()) return packet;
  std::string joined;
  joined.reserve(list->size() + 1 + packet->size());
  joined.append(*list).append(1, '\0').append(*packet);
  return std::make_shared<const std::string>(std::move(joined));
}

}  // namespace

const SharedPacket& Lobby::UserList(bool extended) {
  // Built lazily and cached per form, local users first and then remote ones with their stored
  // args.
  SharedPacket& cached = extended ? rated_user_list_ : user_list_;
  if (!cached) {
    std::string list;
    for (const auto& [key, id] : users_) {
      if (!list.empty()) list += '\0';
      list += EncodePacket(Action::Users, UserArgs("add", clients_.at(id), extended));
    }
    for (const auto& [key, remote] : remote_users_) {
      if (!list.empty()) list += '\0';
      list += EncodePacket(Action::Users, remote.args);
    }
    cached = std::make_shared<const std::string>(std::move(list));
  }
  return cached;
}

const SharedPacket& Lobby::RoomList(bool extended) {
  // Same scheme as UserList: local rooms first, then remote ones, cached until UpdateLists resets
  // it.
  SharedPacket& cached = extended ? rated_room_list_ : room_list_;
  if (!cached) {
    std::string list;
    for (const auto& [room_id, room] : rooms_) {
      if (!list.empty()) list += '\0';
      list += EncodePacket(Action::Rooms, RoomArgs("add", room, extended));
    }
    for (const auto& [room_id, remote] : remote_rooms_) {
      if (!list.empty()) list += '\0';
      list += EncodePacket(Action::Rooms, remote.args);
    }
    cached = std::make_shared<const std::string>(std::move(list));
  }
  return cached;
}

void Lobby::SendLists(ClientId id, const Client& client) {
  const bool extended = Has(client, kExtRatings);
  outbox_.SendList(id, UserList(extended));
  // No room list is sent while there are no rooms anywhere.
  if (!rooms_.empty() || !remote_rooms_.empty()) outbox_.SendList(id, RoomList(extended));
}

void Lobby::UpdateLists(Action action, const ActionArgs& args, const SharedPacket& packet,
                        const SharedPacket& extended) {
  if (action != Action::Users && action != Action::Rooms) return;
  const bool users = action == Action::Users;
  // A newcomer's packet is the list's next entry; any other change makes the
  // list again when it is next needed.
  const std::string* what = Arg(args, "action");
  const bool add = what && *what == "add";
  // Each pass pairs one cached list with its packet: the plain list with packet, and the rated
  // list with extended.
  for (auto [list, entry] : {std::pair{users ? &user_list_ : &room_list_, &packet},
                             std::pair{users ? &rated_user_list_ : &rated_room_list_, &extended}}) {
    // An add extends a built list, and a null cache stays null until it is built whole on demand;
    // any other change resets it. For example, removing a user clears both cached user lists.
    if (*list && add) {
      *list = Joined(*list, *entry);
    } else {
      list->reset();
    }
  }
}

// --- Login -----------------------------------------------------------------

void Lobby::OnLogin(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  // checking covers a password check in flight, so a second login cannot start another one.
  if (!client.name.empty() || client.checking) {
    SendError(id, ErrorCode::AlreadyLoggedIn, "You are already logged in.");
    return;
  }
  Authenticate(id, client, args, now);
}

bool Lobby::Full(ClientId id) {
  const std::string& address = clients_.at(id).address;
  // An empty address is not counted against the per-address limit.
  if (!address.empty() && users_by_address_.Count(address) >= settings_.max_users_per_address) {
    LOGW("Client {}: too many users from {}", id, address);
    Refuse(id, ErrorCode::ServerFull, "Too many users from your address; please try again later.");
    return true;
  }
  if (users_.size() < settings_.max_users) return false;
  Refuse(id, ErrorCode::ServerFull, "The server is full; please try again later.");
  return true;
}

void Lobby::Authenticate(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* version_text = Arg(args, "version");
  // A missing or unparsable version is refused.
  const auto version = version_text ? ToNumber<double>(*version_text) : std::nullopt;
  // "nan" and "inf" read as numbers too, and no comparison would refuse them.
  if (!version || !std::isfinite(*version) || *version + 1e-9 < settings_.min_version) {
    Refuse(id, ErrorCode::VersionTooOld, "Your game is too old for this server; please update it.");
    return;
  }
  const std::string* user = Arg(args, "user");
  const std::string* password = Arg(args, "pwd");
  if (!user || !password) {
    Refuse(id, ErrorCode::Malformed, "The login needs a user name and a password.");
    return;
  }
  const std::string* extensions = Arg(args, "ext");
  // Parsed before the token, so Has(kExtResume) sees this login's extensions.
  client.extensions = extensions ? ParseExtensions(*extensions) : 0;
  const std::string* token = Has(client, kExtResume) ? Arg(args, "token") : nullptr;
  // When SpendToken returns false, the login stops here.
  if (token && !SpendToken(id, client, *token, *user, now)) return;
  const std::string key = NameKey(*user);
  // A resumed player's place is already counted.
  if (!client.resuming && Full(id)) return;
  // A resumed reserved name keeps the exact name of the client listed under that key; users_.at
  // expects it to still be listed.
  if (client.resuming && IsReservedName(key)) {
    Welcome(id, client, clients_.at(users_.at(key)).name);
    return;
  }
  // The key guest logs in under a fresh GuestName when the guest password matches.
  if (key == "guest") {
    if (*password == settings_.guest_password) {
      Welcome(id, client, GuestName());
    } else {
      Refuse(id, ErrorCode::BadCredentials, "Wrong password for the guest login.");
    }
    return;
  }
  if (!IsValidUserName(*user) || IsReservedName(key)) {
    Refuse(id, ErrorCode::BadUserName,
           "User names have 2 to 12 letters, digits, \"_\", \".\" or \"-\" and do not look like a guest's.");
    return;
  }
  // An empty obstacle means nothing stands in the way; otherwise its text goes to the client as
  // the reason.
  if (const std::string obstacle = LoginObstacle(client, key, *password, now); !obstacle.empty()) {
    LOGI("Client {}: login refused for {} from {} ({})", id, *user, client.address, obstacle);
    Refuse(id, ErrorCode::BadCredentials, obstacle);
    return;
  }
  CheckPassword(id, client, *user, *password);
}

std::string Lobby::LoginObstacle(const Client& client, const std::string& key, const std::string& password,
                                 Clock::time_point now) {
  if (password.empty()) return "The password is empty.";
  // Hashing costs the same whatever the length; a long one only burns time.
  if (password.size() > settings_.max_password_bytes) {
    return "Passwords have at most " + std::to_string(settings_.max_password_bytes) + " bytes.";
  }
  // ceil rounds up, so a 1.2 s wait reads 2 s and never 0.
  if (const auto wait = login_guard_.Wait(key, client.address, now); wait > Clock::duration::zero()) {
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    return "Too many wrong passwords; try again in " + std::to_string(seconds) + " s.";
  }
  // Only a would-be registration, with registration enabled, counts against the per-address
  // allowance for new accounts.
  if (!known_accounts_.contains(key) && settings_.registration &&
      !login_guard_.AllowRegistration(client.address, now)) {
    return "Too many new accounts from your address; try again later.";
  }
  return {};
}

void Lobby::CheckPassword(ClientId id, Client& client, const std::string& user, const std::string& password) {
  // State shared between the offloaded work and its completion. outcome starts as Failed, so work
  // that writes nothing reports failure.
  auto outcome = std::make_shared<Accounts::LoginOutcome>(Accounts::LoginOutcome{Accounts::Result::Failed, {}});
  auto ratings = std::make_shared<std::vector<StoredRating>>();
  const bool registration = !known_accounts_.contains(NameKey(user));
  PasswordCheck check{id, client.address, registration, {}};
  // checks_ invokes start when the check's turn comes; Login keeps going only while *cancelled is
  // false.
  check.start = [this, id, user, password, address = client.address, outcome, ratings,
                 registration](CheckCancelled cancelled) {
    offload_(
        [&accounts = accounts_, outcome, ratings, user, password, create = settings_.registration, cancelled] {
          try {
            *outcome = accounts.Login(user, password, create, [&cancelled] { return !*cancelled; });
            // Ratings are loaded only for an accepted login, because a created account has none
            // yet.
            if (outcome->result == Accounts::Result::Accepted) *ratings = accounts.Storage().RatingsOf(NameKey(user));
          } catch (const std::exception& error) {
            // Any exception is reported as Unavailable.
            LOGE("Password check failed: {}", error.what());
            *outcome = {Accounts::Result::Unavailable, {}};
          }
        },
        [this, id, user, address, outcome, ratings, registration] {
          // Finished is called whether or not the client is still here.
          checks_.Finished(id, registration);
          if (const auto found = clients_.find(id); found != clients_.end()) {
            for (StoredRating& rating : *ratings) found->second.ratings[rating.variant] = std::move(rating);
          }
          Checked(id, user, address, *outcome);
        });
  };
  // Set before Add, because an inline offload finishes the check, including Checked, within Add
  // itself.
  client.checking = true;
  if (checks_.Add(std::move(check))) return;
  // Add refused the check because too many are waiting.
  client.checking = false;
  LOGW("Client {}: too many password checks waiting; refused {} from {}", id, user, client.address);
  Refuse(id, ErrorCode::ServerFull, "The server is busy; please try again in a moment.");
}

void Lobby::Checked(ClientId id, const std::string& user, const std::string& address,
                    const Accounts::LoginOutcome& outcome) {
  const std::string key = NameKey(user);
  const auto found = clients_.find(id);
  // The client may have gone, or been put out, while its password was checked.
  const bool waiting = found != clients_.end() && found->second.checking;
  switch (outcome.result) {
    case Accounts::Result::Accepted:
    case Accounts::Result::Created:
      // Accepted or created: the key becomes known and its failures are cleared, even when the
      // client has left.
      known_accounts_.insert(key);
      login_guard_.Succeeded(key);
      if (outcome.result == Accounts::Result::Created) {
        LOGI("New account {} for client {} from {}{}", outcome.canonical_name, id, address,
             waiting ? "" : " (the client had left)");
      }
      if (!waiting) return;
      found->second.checking = false;
      // Others may have logged in while the password was checked; a player
      // coming back has its place already.
      if (found->second.resuming || !Full(id)) Welcome(id, found->second, outcome.canonical_name);
      return;
    case Accounts::Result::Unknown:
    case Accounts::Result::WrongPassword:
      // A wrong password counts against both the key and the address.
      login_guard_.Failed(key, address, Clock::now());
      LOGI("Client {}: login refused for {} from {} (wrong password)", id, user, address);
      if (!waiting) return;
      found->second.checking = false;
      Refuse(id, ErrorCode::BadCredentials, "Unknown user name or wrong password.");
      return;
    case Accounts::Result::Unavailable:
      if (!waiting) return;
      found->second.checking = false;
      Refuse(id, ErrorCode::ServerFull, "The accounts database cannot be reached; please try again in a moment.");
      return;
    case Accounts::Result::Failed:
      // Failed falls through to the refusal below.
      break;
  }
  if (!waiting) return;
  found->second.checking = false;
  Refuse(id, ErrorCode::BadCredentials, "The account could not be created.");
}

std::string Lobby::GuestName() {
  // With digits 10000 the number is 1000 + r % 9000, a four-digit name. After 20 taken draws,
  // digits grows to 100000 for five digits, and so on.
  for (unsigned digits = 10000;; digits *= 10) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      // A linear congruential step; unsigned wrap-around keeps it defined, and the low 8 bits are
      // dropped before the modulo.
      guest_seed_ = guest_seed_ * 1103515245u + 12345u;
      const unsigned number = digits / 10 + (guest_seed_ >> 8) % (digits - digits / 10);
      std::string name = "Guest" + std::to_string(number);
      if (!users_.contains(NameKey(name)) && !remote_users_.contains(NameKey(name))) return name;
    }
  }
}

void Lobby::Welcome(ClientId id, Client& client, std::string name) {
  const std::string key = NameKey(name);
  if (const auto previous = users_.find(key); previous != users_.end()) {
    const ClientId old = previous->second;
    // A resuming client takes over its old connection's place through Resume.
    if (client.resuming) return Resume(old, id, Clock::now());
    // Otherwise the older session is refused, and Refuse forgets it, which removes the key from
    // users_.
    Refuse(old, ErrorCode::AlreadyLoggedIn, "You logged in from elsewhere.");
  }
  // Logged in on another node until now: the news of this login puts it out
  // there; here it leaves the lists before it comes back.
  if (const auto remote = remote_users_.find(key); remote != remote_users_.end()) {
    ActionArgs removed{{"action", "remove"}, {"user", remote->second.args["user"]}};
    remote_users_.erase(remote);
    Relay(Action::Users, removed, std::make_shared<const std::string>(EncodePacket(Action::Users, removed)));
  }
  // The client leaves the login deadline.
  pending_.erase(id);
  client.name = std::move(name);
  users_[key] = id;
  users_by_address_.Add(client.address);
  LOGI("Client {} logged in as {}", id, client.name);
  // The others first: their "add" also completes the cached list, which the
  // newcomer then gets (itself included).
  Broadcast(Action::Users, UserArgs("add", client), UserArgs("add", client, true), id);
  Send(id, Action::Login, {{"user", client.name}});
  SendLists(id, client);
  // Only clients that announced resume get a token.
  if (Has(client, kExtResume)) GiveToken(id, client);
}

void Lobby::OnLogout(ClientId id, Client&, const ActionArgs&, Clock::time_point now) {
  // Forgotten before its connection closes, with no error sent.
  Forget(id, now);
  outbox_.Close(id);
}

// --- Lobby -----------------------------------------------------------------

void Lobby::OnChat(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* message = Arg(args, "message");
  if (!message) {
    SendError(id, ErrorCode::Malformed, "A chat line needs a \"message\".");
    return;
  }
  // Over the chat rate a line costs a strike. The client is put out only once its strikes run out;
  // before that it gets a warning.
  if (!client.chat.Take(now)) {
    if (!client.strikes.Take(now)) {
      Refuse(id, ErrorCode::Flooding, "You kept flooding the chat; you are disconnected.");
    } else {
      SendError(id, ErrorCode::Flooding, "You are sending chat lines too fast.");
    }
    return;
  }
  const std::string text = CleanChatText(*message, settings_.max_chat_bytes);
  // A line that cleans to nothing is dropped without a reply.
  if (text.empty()) return;
  // A watcher's public line goes to its game's watchers, while a line with to still goes to its
  // recipient.
  if (client.watching && !Arg(args, "to")) return WatcherChat(id, client, text);
  if (const std::string* to = Arg(args, "to")) {
    const std::string key = NameKey(*to);
    // Recipients are looked up by NameKey, local users first and then users on other nodes; names
    // are shown as stored.
    if (const auto recipient = users_.find(key); recipient != users_.end()) {
      Send(recipient->second, Action::Chat,
           {{"message", text}, {"from", client.name}, {"to", clients_.at(recipient->second).name}});
    } else if (const auto remote = remote_users_.find(key); remote != remote_users_.end()) {
      outbox_.SendToNode(
          remote->second.node, key,
          std::make_shared<const std::string>(EncodePacket(
              Action::Chat, {{"message", text}, {"from", client.name}, {"to", remote->second.args["user"]}})));
    } else {
      Send(id, Action::Chat, {{"message", "No user named \"" + CleanChatText(*to, 32) + "\" is here."}});
    }
    return;
  }
  const auto packet =
      std::make_shared<const std::string>(EncodePacket(Action::Chat, {{"message", text}, {"from", client.name}}));
  ChatHere(packet, id);
  // Players in a game hear no public chat but their opponent's.
  if (const ClientId opponent = OpponentOf(id, client)) outbox_.Send(opponent, packet);
  // A player in a room on another node also sends the line there as a Play message.
  if (client.remote_playing) {
    outbox_.SendToNode(client.room_node, NameKey(client.name),
                       std::make_shared<const std::string>(EncodePacket(Action::Chat, {{"message", text}})),
                       ClusterMessage::Kind::Play);
  }
  outbox_.Share(packet);
}

void Lobby::ChatHere(const SharedPacket& packet, ClientId except) {
  for (const auto& [key, other] : users_) {
    const Client& listener = clients_.at(other);
    // Watchers and players are skipped; playing covers both local and remote games.
    if (other != except && !listener.watching && std::string_view(Status(listener)) != "playing") {
      outbox_.Send(other, packet);
    }
  }
}

void Lobby::OnAfk(ClientId id, Client& client, const ActionArgs& args, Clock::time_point) {
  const std::string* value = Arg(args, "value");
  if (!value) {
    SendError(id, ErrorCode::Malformed, "\"afk\" needs a \"value\".");
    return;
  }
  // An unchanged state would cost one packet per user for nothing.
  if (client.afk == (*value == "yes")) return;
  client.afk = *value == "yes";
  BroadcastUser(client);
}

}  // namespace Tovrel::Server

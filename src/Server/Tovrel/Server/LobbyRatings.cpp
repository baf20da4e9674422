// The lobby's "ratings" extension: rated games and their records,
// leaderboards, players' game lists and quick matches.
//
//   client -> server                       server -> client
//   "createRoom" + "rated": "yes"|"no"     "rooms" + "rated"; "users" + "rating",
//                                          "provisional", "ratings"
//   "leaderboard" {variant}                "leaderboard" {variant, players:
//                                            "Name:rating:provisional:games;..."}
//   "games" {user}                         "games" {user, games:
//                                            "id:variant:white:black:result:finished;..."}
//   "record" {id}                          "record" {id, record: lines (GameArchive.h)}
//   "quickMatch" {value: "yes", rules}     "quickMatch" {value: "waiting"}, later the
//                                            room's "joinRoom" and "startGame"
//   "quickMatch" {value: "no"}             "quickMatch" {value: "no"}
// Names, variants and results hold no ":" or ";", so the lists need no quoting.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Args.h"
#include "Tovrel/Server/GameArchive.h"
#include "Tovrel/Server/Lobby.h"
#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

using Net::Action;
using Net::ActionArgs;
using Zelvane::GameRule;
using Zelvane::GameRules;

// TopRatings gets this as its count. kGamesListed is the count for GamesOf. Record ids outside
// 1..kMaxGameId (2^53, the limit up to which every integer is exact in a double) are refused with
// NoSuchGame and no query is made.
constexpr int kLeaderboardSize = 100;
constexpr int kGamesListed = 20;
constexpr long long kMaxGameId = 1LL << 53;

// Seconds since the Unix epoch from the system clock. This is the game's "finished" time, which
// goes into the record and into RateGame.
long long UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest whole number, with halves going away from zero: 1499.5 gives "1500" and
// -0.5 gives "-1".
std::string Whole(double value) {
  return std::to_string(std::llround(value));
}

// Only rating, deviation and volatility are carried over; the stored key, name, variant and game
// count are dropped.
Rating ToRating(const StoredRating& stored) {
  return {stored.rating, stored.deviation, stored.volatility};
}

// Tries each integer from 0 up to GameRule::Special and returns the first rule whose system name
// equals `name` exactly.
std::optional<GameRule> VariantNamed(std::string_view name) {
  for (int rule = 0; rule <= static_cast<int>(GameRule::Special); ++rule) {
    if (name == GameRules::GetGameRuleSystemName(static_cast<GameRule>(rule))) return static_cast<GameRule>(rule);
  }
  return std::nullopt;
}

}  // namespace

// "rating" and "provisional" come from the Classic entry, or from a default Rating{} when there is
// none. "ratings" lists every variant in map order as "variant:rating:yes|no", joined by commas.
// For example, one classic entry of 1523.4 that is still provisional gives "classic:1523:yes".
void Lobby::AddRatingArgs(ActionArgs& args, const std::map<std::string, StoredRating>& ratings,
                          const RatingSettings& settings) {
  const auto classic = ratings.find(GameRules::GetGameRuleSystemName(GameRule::Classic));
  const Rating shown = classic == ratings.end() ? Rating{} : ToRating(classic->second);
  args["rating"] = Whole(shown.rating);
  args["provisional"] = IsProvisional(shown, settings) ? "yes" : "no";
  std::string all;
  for (const auto& [variant, stored] : ratings) {
    if (!all.empty()) all += ',';
    all += variant + ':' + Whole(stored.rating) + ':' + (IsProvisional(ToRating(stored), settings) ? "yes" : "no");
  }
  args["ratings"] = all;
}

// --- Rated games -------------------------------------------------------------

void Lobby::KeepGame(const Room& room, ClientId loser, const char* reason) {
  // seats[0] is white and seats[1] is black. Both seated clients must still be in clients_ (at()
  // throws otherwise), and room.game must be set.
  const Game& game = *room.game;
  const Client& white = clients_.at(room.seats[0]);
  const Client& black = clients_.at(room.seats[1]);
  FinishedGame finished;
  finished.rules = room.rules;
  finished.white_key = NameKey(white.name);
  finished.white = white.name;
  finished.black_key = NameKey(black.name);
  finished.black = black.name;
  // Guests have no account to keep a rating in.
  finished.rated = room.rated && !IsReservedName(finished.white_key) && !IsReservedName(finished.black_key);
  finished.result = ResultOf(room, loser);
  finished.reason = reason;
  finished.rounds = game.Rounds();
  finished.finished = UnixNow();
  // The score from white's side: 1 for a white win, 0 for a black win, 0.5 for a draw.
  const double white_score = finished.result == "white" ? 1 : finished.result == "black" ? 0 : 0.5;
  // The two callables given to offload_ share these through shared pointers. The first fills them
  // while touching only its captures (the storage reference, the archived game, a copy of the
  // settings). The second reads them and updates the lobby through `this`.
  auto stored = std::make_shared<AddedGame>();
  auto failed = std::make_shared<bool>(false);
  offload_(
      [&storage = accounts_.Storage(), game = ArchiveGame(finished), white_score, stored, failed,
       settings = settings_.rating] {
        try {
          *stored = storage.AddGame(game, [&](const StoredRating& white, const StoredRating& black) {
            return RateGame(white, black, white_score, game.finished, settings);
          });
        } catch (const std::exception& error) {
          LOGE("The game of {} and {} could not be stored: {}", game.white, game.black, error.what());
          *failed = true;
        }
      },
      [this, stored, failed] {
        if (*failed) return;
        LOGI("Game {} stored", stored->id);
        // ratings is optional; when AddGame gave none, logging the id is all that happens.
        if (stored->ratings) RatingsStored(*stored->ratings);
      });
}

// With a loser, the other colour wins: a loser in seats[0] gives "black", and any other non-zero
// loser gives "white". With no loser the scores decide, so 5 against 3 gives "white" and equal
// scores give "draw".
const char* Lobby::ResultOf(const Room& room, ClientId loser) const {
  if (loser) return loser == room.seats[0] ? "black" : "white";
  const int whites = room.game->Score(PlayerColour::White), blacks = room.game->Score(PlayerColour::Black);
  return whites > blacks ? "white" : whites < blacks ? "black" : "draw";
}

void Lobby::RatingsStored(const std::pair<StoredRating, StoredRating>& ratings) {
  // A player logged in here gets the new rating in their client's map for that variant and a fresh
  // user broadcast. Anyone else is passed to TellRating.
  for (const StoredRating* rating : {&ratings.first, &ratings.second}) {
    const auto user = users_.find(rating->key);
    if (user == users_.end()) {
      TellRating(*rating);
      continue;
    }
    Client& client = clients_.at(user->second);
    client.ratings[rating->variant] = *rating;
    BroadcastUser(client);
  }
}

// --- Requests ----------------------------------------------------------------

bool Lobby::AllowRequest(ClientId id, Client& client, Clock::time_point now) {
  // The client's request budget decides; on refusal the client gets TooManyRequests and the caller
  // must stop.
  if (client.requests.Take(now)) return true;
  SendError(id, ErrorCode::TooManyRequests, "Too many requests; please wait a moment.");
  return false;
}

// `work` runs against storage and returns the reply to send. The completion calls that reply if it
// is set. If `work` threw or returned an empty function, the client gets ServerFull instead.
void Lobby::Query(ClientId id, std::function<std::function<void()>(IStorage&)> work) {
  auto answer = std::make_shared<std::function<void()>>();
  offload_(
      [&storage = accounts_.Storage(), work = std::move(work), answer] {
        try {
          *answer = work(storage);
        } catch (const std::exception& error) {
          LOGE("A request could not be answered: {}", error.what());
        }
      },
      [this, id, answer] {
        // The client may have left while the query ran; then the answer is dropped.
        if (!clients_.contains(id)) return;
        if (*answer) return (*answer)();
        SendError(id, ErrorCode::ServerFull, "The database cannot be reached; please try again in a moment.");
      });
}

void Lobby::OnLeaderboard(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  // Malformed or unknown variants are refused before a request token is spent. The echoed name is
  // cleaned and cut to 32 bytes.
  const std::string* variant = Arg(args, "variant");
  if (!variant) return SendError(id, ErrorCode::Malformed, "\"leaderboard\" needs a \"variant\".");
  if (!VariantNamed(*variant)) {
    return SendError(id, ErrorCode::UnknownVariant, "There is no variant \"" + CleanChatText(*variant, 32) + "\".");
  }
  if (!AllowRequest(id, client, now)) return;
  // Builds "name:rating:provisional:games" entries joined by ";", e.g.
  // "Ann:1620:no:42;Bo:1500:yes:3". The variant and settings are copied so that the work needs
  // nothing else from the lobby.
  Query(id, [this, id, variant = *variant, settings = settings_.rating](IStorage& storage) {
    std::string players;
    for (const StoredRating& rating : storage.TopRatings(variant, kLeaderboardSize)) {
      if (!players.empty()) players += ';';
      players += rating.name + ':' + Whole(rating.rating) + ':' +
                 (IsProvisional(ToRating(rating), settings) ? "yes" : "no") + ':' + std::to_string(rating.games);
    }
    return [this, id, variant, players] {
      Send(id, Action::Leaderboard, {{"variant", variant}, {"players", players}});
    };
  });
}

void Lobby::OnGames(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* user = Arg(args, "user");
  // Invalid names are refused before the rate limit. The lookup uses NameKey(user), but the reply
  // echoes the name as sent.
  if (!user || !IsValidUserName(*user)) {
    return SendError(id, ErrorCode::Malformed, "\"games\" needs the \"user\" name of a player.");
  }
  if (!AllowRequest(id, client, now)) return;
  Query(id, [this, id, user = *user](IStorage& storage) {
    std::string games;
    for (const StoredGame& game : storage.GamesOf(NameKey(user), kGamesListed)) {
      if (!games.empty()) games += ';';
      // "finished" here is the stored Unix second count, so an entry reads like
      // "17:classic:Ann:Bo:draw:1700000000".
      games += std::to_string(game.id) + ':' + game.variant + ':' + game.white + ':' + game.black + ':' + game.result +
               ':' + std::to_string(game.finished);
    }
    return [this, id, user, games] { Send(id, Action::Games, {{"user", user}, {"games", games}}); };
  });
}

void Lobby::OnRecord(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* id_text = Arg(args, "id");
  // A non-numeric id is Malformed. A number outside 1..kMaxGameId is NoSuchGame and is checked
  // before the rate limit.
  const auto game_id = id_text ? ToNumber<long long>(*id_text) : std::nullopt;
  if (!game_id) return SendError(id, ErrorCode::Malformed, "\"record\" needs the \"id\" of a game.");
  if (*game_id <= 0 || *game_id > kMaxGameId) {
    return SendError(id, ErrorCode::NoSuchGame, "There is no game " + std::to_string(*game_id) + ".");
  }
  if (!AllowRequest(id, client, now)) return;
  // The return type is spelled out because the two branches return lambdas of different types.
  Query(id, [this, id, number = *game_id](IStorage& storage) -> std::function<void()> {
    const auto game = storage.FindGame(number);
    const std::string text = std::to_string(number);
    if (!game) return [this, id, text] { SendError(id, ErrorCode::NoSuchGame, "There is no game " + text + "."); };
    std::string record = ExportGame(*game);
    // The last character of the exported text is dropped before it is sent.
    if (!record.empty()) record.pop_back();
    return [this, id, text, record] { Send(id, Action::Record, {{"id", text}, {"record", record}}); };
  });
}

// --- Quick match ---------------------------------------------------------------

void Lobby::OnQuickMatch(ClientId id, Client& client, const ActionArgs& args, Clock::time_point now) {
  const std::string* value = Arg(args, "value");
  if (!value || (*value != "yes" && *value != "no")) {
    return SendError(id, ErrorCode::Malformed, "\"quickMatch\" needs a \"value\" of \"yes\" or \"no\".");
  }
  // "no" removes any queue entry of this client (nothing happens if there is none) and is always
  // confirmed.
  if (*value == "no") {
    StopWaiting(id);
    return Send(id, Action::QuickMatch, {{"value", "no"}});
  }
  if (client.room != 0) return SendError(id, ErrorCode::AlreadyInRoom, "You are already in a room.");
  const std::string* text = Arg(args, "rules");
  std::string refusal;
  // Missing rules give nullopt with an empty refusal, so the generic message is sent.
  const auto rules = text ? GameRules::Parse(*text, &refusal) : std::nullopt;
  if (!rules) {
    return SendError(
        id, ErrorCode::BadRules,
        refusal.empty() ? "These game rules are not valid." : "These game rules are not valid: " + refusal + ".");
  }
  // Dropping the client's old entry first makes a repeated "yes" replace it rather than count
  // twice. If the queue is then full, the old entry is gone as well.
  StopWaiting(id);
  if (waiting_.size() >= settings_.max_waiting) {
    return SendError(id, ErrorCode::QueueFull, "Too many players are waiting; please try again later.");
  }
  // The rating for the chosen rules' variant, or the default Rating{} value when the client has
  // none.
  const auto rating = client.ratings.find(GameRules::GetGameRuleSystemName(rules->gameRule));
  // Appending keeps waiting_ ordered from oldest to newest, which PairWaiting relies on.
  waiting_.push_back(
      {id, rules->Dump(), *rules, rating == client.ratings.end() ? Rating{}.rating : rating->second.rating, now});
  Send(id, Action::QuickMatch, {{"value", "waiting"}});
  // The whole queue is tried at once, so a fitting partner already waiting is matched straight
  // away.
  PairWaiting(now);
}

void Lobby::StopWaiting(ClientId id) {
  std::erase_if(waiting_, [id](const Waiting& waiting) { return waiting.id == id; });
}

void Lobby::PairWaiting(Clock::time_point now) {
  // The window grows linearly with the time waited. With a window of 100 and a growth of 10 per
  // second, someone who has waited 5 s has a window of 150.
  const auto window = [&](const Waiting& waiting) {
    return settings_.match_window +
           settings_.match_window_growth * std::chrono::duration<double>(now - waiting.since).count();
  };
  // Oldest first, each with the closest rating within the wider window.
  for (std::size_t first = 0; first < waiting_.size(); ++first) {
    std::optional<std::size_t> best;
    for (std::size_t other = first + 1; other < waiting_.size(); ++other) {
      // Only entries whose dumped rules text is exactly the same can be paired.
      if (waiting_[other].rules_text != waiting_[first].rules_text) continue;
      const double gap = std::abs(waiting_[other].rating - waiting_[first].rating);
      // The wider of the two windows counts. A player at 1500 with a window of 200 can meet one at
      // 1700 with a window of 100, since the gap of 200 is not above 200.
      if (gap > std::max(window(waiting_[first]), window(waiting_[other]))) continue;
      // Strict < keeps the earliest of equally close candidates.
      if (!best || gap < std::abs(waiting_[*best].rating - waiting_[first].rating)) best = other;
    }
    if (!best) continue;
    // Copies are taken before erasing. The later index (best) is erased first, so the index
    // `first` stays valid.
    const Waiting white = waiting_[first], black = waiting_[*best];
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(*best));
    waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(first));
    // Unsigned wrap-around from 0 is undone by ++first, so the entry that has moved into this
    // index is tried next.
    --first;
    StartMatch(white, black, now);
  }
}

void Lobby::StartMatch(const Waiting& white, const Waiting& black, Clock::time_point now) {
  // The room takes the next id, and its rules, rules text and address come from the older player,
  // who plays white.
  Room& room = rooms_[next_room_id_];
  room.id = next_room_id_++;
  room.rules = white.rules;
  room.rules_text = white.rules_text;
  room.seats = {white.id, black.id};
  room.address = clients_.at(white.id).address;
  rooms_by_address_.Add(room.address);
  LOGI("Quick match in room {}: {} against {}", room.id, clients_.at(white.id).name, clients_.at(black.id).name);
  // Everyone learns of the room before the players are told to join it and before the game starts.
  Broadcast(Action::Rooms, RoomArgs("add", room), RoomArgs("add", room, true));
  for (ClientId player : room.seats) {
    clients_.at(player).room = room.id;
    Send(player, Action::JoinRoom, {{"id", std::to_string(room.id)}});
  }
  StartGame(room, now);
}

}  // namespace Tovrel::Server

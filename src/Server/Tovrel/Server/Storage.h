// Where the server keeps what outlives it (accounts, the operator's notices):
// an SQLite file on this machine (the default, nothing else to run) or a
// PostgreSQL server that several nodes share.
//
// Opening runs the schema's migrations up to kSchemaVersion, in one
// transaction (nodes starting together wait for each other); a database of a
// newer schema is refused, so an old node never writes rows it does not
// understand.
//
// Threads: any; every implementation serialises its calls. Every call may
// block on the disk or the network (PostgreSQL: at most its connect timeout,
// 3 s unless the URL says otherwise): keep them off an I/O thread.
// Failure: a call the database cannot answer (unreachable, locked, disk full)
// throws StorageError with the engine's reason; the next call tries again,
// on a new connection when the old one was lost.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovrel::Server {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The schema version this build reads and writes.
inline constexpr int kSchemaVersion = 2;

struct StoredAccount {
  std::string name;  // as first written
  std::string hash;  // libsodium's Argon2id string
};

struct StoredNotice {
  long long id;  // increasing
  std::string text;
};

// A player's rating in one variant (Rating.h's scale).
struct StoredRating {
  std::string key;      // name key of the account
  std::string name;     // as first written; filled by TopRatings only
  std::string variant;  // GameRules::GetGameRuleSystemName
  double rating = 1500, deviation = 350, volatility = 0.06;
  long long games = 0;    // rated games played
  long long updated = 0;  // Unix seconds of the last rated game; 0: never
};

// A finished network game.
struct StoredGame {
  long long id = 0;  // given by AddGame
  std::string variant;
  std::string white_key, white, black_key, black;  // name keys and names
  std::string result;                              // "white", "black" or "draw"
  bool rated = false;
  long long finished = 0;  // Unix seconds
  // One line per round, each a game record text (GameRecord.h) with the
  // game's facts added; see GameArchive.h.
  std::string record;
};

// Given the stored ratings of a rated game's two players (white first;
// newcomers at their defaults, games 0), returns what to store instead.
using RatingUpdate = std::function<std::pair<StoredRating, StoredRating>(const StoredRating&, const StoredRating&)>;

struct AddedGame {
  long long id = 0;
  std::optional<std::pair<StoredRating, StoredRating>> ratings;  // for a rated game
};

class IStorage {
 public:
  virtual ~IStorage() = default;
  // Accounts by name key (see NameKey).
  virtual std::optional<StoredAccount> FindAccount(std::string_view key) = 0;
  // False when the key is taken.
  virtual bool AddAccount(std::string_view key, std::string_view name, std::string_view hash) = 0;
  // False when the key is unknown.
  virtual bool RemoveAccount(std::string_view key) = 0;
  virtual bool SetHash(std::string_view key, std::string_view hash) = 0;
  // Every account's name, ordered by key.
  virtual std::vector<std::string> AccountNames() = 0;

  virtual void AddNotice(std::string_view text) = 0;
  // At most `limit` notices with an id above `after`, oldest first.
  virtual std::vector<StoredNotice> NoticesAfter(long long after, int limit) = 0;
  // The newest notice's id; 0 when there is none.
  virtual long long LastNoticeId() = 0;
  // Stores `game` and, when it is rated, the players' new ratings from `rate`
  // (called once, inside the same transaction, so that two games ending at
  // once for the same player both count). `rate` must not call the storage.
  virtual AddedGame AddGame(const StoredGame& game, const RatingUpdate& rate) = 0;
  // Every variant's rating of the account `key`.
  virtual std::vector<StoredRating> RatingsOf(std::string_view key) = 0;
  // The `limit` best ratings of `variant` of existing accounts, best first
  // (ties by key), names filled.
  virtual std::vector<StoredRating> TopRatings(std::string_view variant, int limit) = 0;
  // The `limit` newest games that `key` played, newest first.
  virtual std::vector<StoredGame> GamesOf(std::string_view key, int limit) = 0;
  virtual std::optional<StoredGame> FindGame(long long id) = 0;
  // At most `limit` games with an id above `after`, oldest first.
  virtual std::vector<StoredGame> GamesAfter(long long after, int limit) = 0;

  // The schema version the database holds.
  virtual int SchemaVersion() = 0;
};

// True for a PostgreSQL URL ("postgresql://..." or "postgres://...").
bool IsPostgresLocation(std::string_view location);

// Opens (and migrates) the database at `location`: a PostgreSQL URL, an
// SQLite file path, or ":memory:". Throws StorageError when it cannot be
// reached or opened, or holds a newer schema than this build knows.
std::unique_ptr<IStorage> OpenStorage(const std::string& location);

}  // namespace Tovrel::Server

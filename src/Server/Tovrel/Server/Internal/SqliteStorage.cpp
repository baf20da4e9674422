/*
 * Implements IStorage on one SQLite connection, with accounts, notices, games and per-variant
 * ratings each kept in their own table. Each public method locks mutex_ and then prepares, binds
 * and steps local Statement objects. The constructor opens or creates the file, sets a 2000 ms
 * busy timeout, WAL journal and synchronous=NORMAL, and applies pending migrations under an
 * immediate transaction before any method can run. AddGame groups several writes: it reads both
 * players' ratings, passes them to the caller's rate callback, saves the results and inserts the
 * game in one transaction, rolling back on any exception. Failures surface as StorageError
 * carrying SQLite's message.
 */
#include "Tovrel/Server/Internal/SqliteStorage.h"

#include <sqlite3.h>

#include <mutex>

#include "Tovrel/Server/Internal/Migrations.h"

namespace Tovrel::Server::Internal {
namespace {

// One prepared statement, finalised on every path. A failed step (a locked
// database, a full disk) throws with SQLite's reason, so that it is reported
// instead of passing for "no such row".
class Statement {
 public:
  // The -1 length lets SQLite read sql up to its terminating NUL. A constructor that throws runs
  // no destructor, and a failed prepare leaves no statement to finalise.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  // Copying is forbidden because two owners would finalise the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameter indices count from 1, matching the ? placeholders from left to right; each Bind
  // returns *this so that calls chain.
  Statement& Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at bind time, so the viewed buffer need not
    // outlive the Step. The size is passed explicitly, so the text need not be NUL-terminated.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, long long number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  Statement& Bind(int index, double number) {
    sqlite3_bind_double(statement_, index, number);
    return *this;
  }
  // True while a row is available and false at SQLITE_DONE. Any other result throws, so callers
  // never take a failure for an empty result. That includes SQLITE_BUSY after the busy timeout, a
  // constraint violation or an I/O error.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
      throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    return result == SQLITE_ROW;
  }
  // Runs a statement that returns no rows; true when it changed one.
  bool ChangedOne() {
    Step();
    // sqlite3_changes counts the rows changed by this connection's latest INSERT, UPDATE or
    // DELETE. An INSERT OR IGNORE that was ignored reports 0, so the result is false rather than a
    // throw.
    return sqlite3_changes(db_) == 1;
  }
  std::string Text(int index) const {
    const auto* text = sqlite3_column_text(statement_, index);
    // A NULL column yields a null pointer, returned as an empty string, so NULL and '' read the
    // same.
    return text ? reinterpret_cast<const char*>(text) : "";
  }
  long long Number(int index) const { return sqlite3_column_int64(statement_, index); }
  double Real(int index) const { return sqlite3_column_double(statement_, index); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Shared SELECT prefix for the game queries. The trailing space lets callers append a WHERE clause
// directly, and the column order must match the indices GameAt reads.
constexpr const char* kGameColumns =
    "SELECT id, variant, white_key, white, black_key, black, result, rated, finished, record FROM games ";

// Aggregate initialisation: the order here must follow both kGameColumns and StoredGame's member
// order. rated is stored as an integer and read back as nonzero.
StoredGame GameAt(const Statement& row) {
  return {row.Number(0), row.Text(1), row.Text(2),        row.Text(3),   row.Text(4),
          row.Text(5),   row.Text(6), row.Number(7) != 0, row.Number(8), row.Text(9)};
}

// Drains the statement into one StoredGame per row, in whatever order the query's ORDER BY gives.
std::vector<StoredGame> Games(Statement& select) {
  std::vector<StoredGame> games;
  while (select.Step()) games.push_back(GameAt(select));
  return games;
}

// Columns key, variant, rating, deviation, volatility, games, updated from `first`.
StoredRating RatingAt(const Statement& row, int first) {
  // The offset lets TopRatings put the account name in column 0 and read the rating from column 1
  // onward.
  StoredRating rating;
  rating.key = row.Text(first);
  rating.variant = row.Text(first + 1);
  rating.rating = row.Real(first + 2);
  rating.deviation = row.Real(first + 3);
  rating.volatility = row.Real(first + 4);
  rating.games = row.Number(first + 5);
  rating.updated = row.Number(first + 6);
  return rating;
}

// Runs SQL with no bound values. sqlite3_exec allocates the message, which is copied and released
// with sqlite3_free before throwing.
void Execute(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : "unknown error";
    sqlite3_free(error);
    throw StorageError("SQLite: " + reason);
  }
}

class SqliteStorage final : public IStorage {
 public:
  // SQLITE_OPEN_FULLMUTEX makes the connection serialized, while mutex_ additionally keeps each
  // method's sequence of calls together. On failure errmsg is read before closing; a null handle
  // means the handle could not be allocated.
  explicit SqliteStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StorageError("Cannot open '" + path + "': " + reason);
    }
    try {
      // Waits up to 2000 ms for another connection's lock before a step fails with SQLITE_BUSY.
      // Any failure from here closes the handle before rethrowing, because the destructor does not
      // run for a constructor that throws.
      sqlite3_busy_timeout(db_, 2000);
      Execute(db_, "PRAGMA journal_mode=WAL");
      Execute(db_, "PRAGMA synchronous=NORMAL");
      // Migrations run last, so that the tables exist before any public method is reachable.
      Migrate(path);
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStorage() override { sqlite3_close(db_); }

  std::optional<StoredAccount> FindAccount(std::string_view key) override {
    // Every public method holds mutex_ for its whole body, so statements from different threads
    // never interleave. This matters for AddGame's transaction and for ChangedOne's reading of
    // sqlite3_changes.
    const std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT name, hash FROM accounts WHERE key = ?");
    find.Bind(1, key);
    // No row: no account has that key.
    if (!find.Step()) return std::nullopt;
    return StoredAccount{find.Text(0), find.Text(1)};
  }
  bool AddAccount(std::string_view key, std::string_view name, std::string_view hash) override {
    const std::lock_guard lock(mutex_);
    // OR IGNORE turns an insert that breaks a uniqueness constraint into zero changes, so the
    // result is false instead of a throw.
    Statement insert(db_, "INSERT OR IGNORE INTO accounts (key, name, hash) VALUES (?, ?, ?)");
    return insert.Bind(1, key).Bind(2, name).Bind(3, hash).ChangedOne();
  }
  bool RemoveAccount(std::string_view key) override {
    const std::lock_guard lock(mutex_);
    Statement remove(db_, "DELETE FROM accounts WHERE key = ?");
    // False when no account had that key.
    return remove.Bind(1, key).ChangedOne();
  }
  bool SetHash(std::string_view key, std::string_view hash) override {
    const std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET hash = ? WHERE key = ?");
    return update.Bind(1, hash).Bind(2, key).ChangedOne();
  }
  std::vector<std::string> AccountNames() override {
    const std::lock_guard lock(mutex_);
    // Ordered by the stored key column, not by the returned name.
    Statement list(db_, "SELECT name FROM accounts ORDER BY key");
    std::vector<std::string> names;
    while (list.Step()) names.push_back(list.Text(0));
    return names;
  }
  void AddNotice(std::string_view text) override {
    const std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO notices (text) VALUES (?)");
    // An INSERT returns no rows, so Step's result is not needed; failures still throw.
    insert.Bind(1, text).Step();
  }
  std::vector<StoredNotice> NoticesAfter(long long after, int limit) override {
    const std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT id, text FROM notices WHERE id > ? ORDER BY id LIMIT ?");
    // limit is widened so it binds as int64; SQLite treats a negative LIMIT as no limit.
    select.Bind(1, after).Bind(2, static_cast<long long>(limit));
    std::vector<StoredNotice> notices;
    while (select.Step()) notices.push_back({select.Number(0), select.Text(1)});
    return notices;
  }
  long long LastNoticeId() override {
    const std::lock_guard lock(mutex_);
    // COALESCE makes an empty table report 0 instead of NULL.
    Statement last(db_, "SELECT COALESCE(MAX(id), 0) FROM notices");
    return last.Step() ? last.Number(0) : 0;
  }
  AddedGame AddGame(const StoredGame& game, const RatingUpdate& rate) override {
    const std::lock_guard lock(mutex_);
    // Immediate: the ratings read below cannot change before they are written.
    Execute(db_, "BEGIN IMMEDIATE");
    try {
      // added.ratings stays empty for an unrated game; for a rated one it holds the pair that rate
      // returned.
      AddedGame added;
      if (game.rated) {
        // Rating supplies a newcomer's defaults for a player with no row, so rate always gets two
        // values. rate runs with mutex_ held and inside the transaction, so it must not call back
        // into this storage.
        added.ratings = rate(Rating(game.white_key, game.variant), Rating(game.black_key, game.variant));
        // Both ratings are written before the game row, and COMMIT makes all three visible
        // together.
        Save(added.ratings->first);
        Save(added.ratings->second);
      }
      Statement insert(db_,
                       "INSERT INTO games (variant, white_key, white, black_key, black, result, rated, finished, "
                       "record) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
      insert.Bind(1, game.variant).Bind(2, game.white_key).Bind(3, game.white).Bind(4, game.black_key);
      insert.Bind(5, game.black).Bind(6, game.result).Bind(7, game.rated ? 1LL : 0LL).Bind(8, game.finished);
      insert.Bind(9, game.record).Step();
      // Read before COMMIT, while mutex_ still keeps other inserts on this connection out.
      added.id = sqlite3_last_insert_rowid(db_);
      Execute(db_, "COMMIT");
      return added;
    } catch (...) {
      // ROLLBACK's own result is ignored so that the first exception propagates. An exception
      // thrown by rate is also rolled back here.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  std::vector<StoredRating> RatingsOf(std::string_view key) override {
    const std::lock_guard lock(mutex_);
    Statement select(db_,
                     "SELECT key, variant, rating, deviation, volatility, games, updated FROM ratings WHERE key = ? "
                     "ORDER BY variant");
    select.Bind(1, key);
    std::vector<StoredRating> ratings;
    while (select.Step()) ratings.push_back(RatingAt(select, 0));
    return ratings;
  }
  std::vector<StoredRating> TopRatings(std::string_view variant, int limit) override {
    const std::lock_guard lock(mutex_);
    // The JOIN drops ratings whose key has no account row. Ties on rating are ordered by key, so
    // the order is deterministic.
    Statement select(db_,
                     "SELECT a.name, r.key, r.variant, r.rating, r.deviation, r.volatility, r.games, r.updated "
                     "FROM ratings r JOIN accounts a ON a.key = r.key WHERE r.variant = ? "
                     "ORDER BY r.rating DESC, r.key LIMIT ?");
    select.Bind(1, variant).Bind(2, static_cast<long long>(limit));
    std::vector<StoredRating> ratings;
    while (select.Step()) {
      // Column 0 holds the account name, so the rating columns start at offset 1.
      ratings.push_back(RatingAt(select, 1));
      ratings.back().name = select.Text(0);
    }
    return ratings;
  }
  std::vector<StoredGame> GamesOf(std::string_view key, int limit) override {
    const std::lock_guard lock(mutex_);
    // The temporary SQL string lives until the end of the full expression, after prepare has
    // finished with it. key is bound twice, once for each side, and newest games come first.
    Statement select(
        db_, (std::string(kGameColumns) + "WHERE white_key = ? OR black_key = ? ORDER BY id DESC LIMIT ?").c_str());
    select.Bind(1, key).Bind(2, key).Bind(3, static_cast<long long>(limit));
    return Games(select);
  }
  std::optional<StoredGame> FindGame(long long id) override {
    const std::lock_guard lock(mutex_);
    Statement select(db_, (std::string(kGameColumns) + "WHERE id = ?").c_str());
    select.Bind(1, id);
    if (!select.Step()) return std::nullopt;
    return GameAt(select);
  }
  std::vector<StoredGame> GamesAfter(long long after, int limit) override {
    const std::lock_guard lock(mutex_);
    // Ascending ids after `after` let a caller page through every game by passing the last id it
    // received.
    Statement select(db_, (std::string(kGameColumns) + "WHERE id > ? ORDER BY id LIMIT ?").c_str());
    select.Bind(1, after).Bind(2, static_cast<long long>(limit));
    return Games(select);
  }
  int SchemaVersion() override {
    const std::lock_guard lock(mutex_);
    // Version is the unlocked helper, shared with Migrate, which runs in the constructor.
    return Version();
  }

 private:
  // The highest applied migration, or 0 when schema_version has no rows, as in a new file.
  int Version() {
    Statement version(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return version.Step() ? static_cast<int>(version.Number(0)) : 0;
  }

  // The stored rating, or a newcomer's.
  StoredRating Rating(const std::string& key, const std::string& variant) {
    // A missing row gives a StoredRating with only key and variant set; its other fields keep
    // StoredRating's defaults.
    Statement select(db_,
                     "SELECT key, variant, rating, deviation, volatility, games, updated FROM ratings "
                     "WHERE key = ? AND variant = ?");
    select.Bind(1, key).Bind(2, variant);
    if (select.Step()) return RatingAt(select, 0);
    StoredRating fresh;
    fresh.key = key;
    fresh.variant = variant;
    return fresh;
  }
  void Save(const StoredRating& rating) {
    // OR REPLACE overwrites a row that conflicts on a uniqueness constraint, so repeated saves of
    // one player and variant update in place when such a constraint exists.
    Statement save(db_,
                   "INSERT OR REPLACE INTO ratings (key, variant, rating, deviation, volatility, games, updated) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)");
    save.Bind(1, rating.key).Bind(2, rating.variant).Bind(3, rating.rating).Bind(4, rating.deviation);
    save.Bind(5, rating.volatility).Bind(6, rating.games).Bind(7, rating.updated).Step();
  }

  // Under an immediate transaction: a second process opening the same file
  // waits for the first one's steps instead of repeating them.
  void Migrate(const std::string& path) {
    Execute(db_, "BEGIN IMMEDIATE");
    try {
      Execute(db_, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      // Read after the CREATE, so a new file reports 0.
      const int found = Version();
      RefuseNewerSchema(found, "'" + path + "'");
      // Steps run in the listed order, and each one's version row is inserted in the same
      // transaction. A failure part way leaves neither the step's changes nor its version.
      // Example: with found 2 and steps 1 to 4, steps 3 and 4 run and versions 3 and 4 are
      // recorded.
      for (const Migration& step : Migrations()) {
        if (step.version <= found) continue;
        Execute(db_, step.sqlite);
        Statement record(db_, "INSERT INTO schema_version (version) VALUES (?)");
        record.Bind(1, static_cast<long long>(step.version)).Step();
      }
      Execute(db_, "COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Guards db_ across the public methods; the private helpers expect it to be held already, or the
  // constructor to be running.
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace

// Throws if opening or migrating the file fails.
std::unique_ptr<IStorage> OpenSqliteStorage(const std::string& path) {
  return std::make_unique<SqliteStorage>(path);
}

}  // namespace Tovrel::Server::Internal

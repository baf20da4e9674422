/*
 * Implements IStorage on one libpq connection guarded by a mutex, which the constructor opens and
 * migrates. Every query except AddGame's goes through Run, which takes the lock, connects when
 * there is no connection, and retries once on a fresh connection when a failure left the old one
 * dead. AddGame, and Migrate from the constructor, run under the lock and call Exec between BEGIN
 * and COMMIT, rolling back on any exception. Parameters travel as text, and Result frees each
 * PGresult and turns its fields back into numbers.
 */
#include "Tovrel/Server/Internal/PostgresStorage.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <charconv>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "Tovrel/Server/Internal/Migrations.h"

namespace Tovrel::Server::Internal {
namespace {

// Any number that the nodes of this program share, so that two of them
// starting together run the migrations one after the other.
constexpr long long kMigrationLock = 0x7a656c76;

// The URL without its password, for messages and logs.
std::string Shown(const std::string& url) {
  const auto scheme = url.find("://");
  const auto at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos) return url;
  const auto colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon) + ":***" + url.substr(at);
}

std::string Reason(PGconn* connection) {
  // A null connection is reported as out of memory. Trailing newlines and spaces are trimmed so
  // the reason fits inside a one-line message.
  std::string reason = connection ? PQerrorMessage(connection) : "out of memory";
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// A query's result, cleared on every path.
class Result {
 public:
  // Owns the result from construction on; a move leaves the source holding null, so only one of
  // the two clears it.
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(result_); }
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  // std::from_chars leaves value untouched when the text is not a number, so an empty field
  // (libpq's text for NULL) reads as 0.
  long long Number(int row, int column) const {
    long long value = 0;
    const char* text = PQgetvalue(result_, row, column);
    std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return value;
  }
  double Real(int row, int column) const {
    double value = 0;
    const char* text = PQgetvalue(result_, row, column);
    std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return value;
  }
  PGresult* Get() const { return result_; }
  // Rows that an INSERT, UPDATE or DELETE changed.
  long long Changed() const {
    // PQcmdTuples gives the count as text, and it is empty for commands that report none, which
    // reads as 0.
    const char* text = PQcmdTuples(result_);
    long long value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
  }

 private:
  PGresult* result_;
};

// Games reads these columns by index, id at 0 through record at 9. The trailing space lets callers
// append a WHERE clause directly.
constexpr const char* kGameColumns =
    "SELECT id, variant, white_key, white, black_key, black, result, rated, finished, record FROM games ";

std::vector<StoredGame> Games(const Result& found) {
  std::vector<StoredGame> games;
  for (int row = 0; row < found.Rows(); ++row) {
    // PostgreSQL prints a BOOLEAN as t or f in text results, so rated is true only for t.
    games.push_back({found.Number(row, 0), found.Text(row, 1), found.Text(row, 2), found.Text(row, 3),
                     found.Text(row, 4), found.Text(row, 5), found.Text(row, 6), found.Text(row, 7) == "t",
                     found.Number(row, 8), found.Text(row, 9)});
  }
  return games;
}

// Columns key, variant, rating, deviation, volatility, games, updated from `first`.
StoredRating RatingAt(const Result& found, int row, int first) {
  StoredRating rating;
  rating.key = found.Text(row, first);
  rating.variant = found.Text(row, first + 1);
  rating.rating = found.Real(row, first + 2);
  rating.deviation = found.Real(row, first + 3);
  rating.volatility = found.Real(row, first + 4);
  rating.games = found.Number(row, first + 5);
  rating.updated = found.Number(row, first + 6);
  return rating;
}

// The shortest text that reads back as the same double.
std::string Exact(double value) {
  return fmt::format("{}", value);
}

class PostgresStorage final : public IStorage {
 public:
  // A refused schema or a failed migration throws from here, after closing
  // the connection (the destructor does not run for an unfinished object).
  explicit PostgresStorage(std::string url) : url_(std::move(url)) {
    const std::lock_guard lock(mutex_);
    try {
      Connect();
      Migrate();
    } catch (...) {
      PQfinish(std::exchange(connection_, nullptr));
      throw;
    }
  }
  ~PostgresStorage() override { PQfinish(connection_); }

  std::optional<StoredAccount> FindAccount(std::string_view key) override {
    const Result found = Run("SELECT name, hash FROM accounts WHERE key = $1", {key});
    if (found.Rows() == 0) return std::nullopt;
    return StoredAccount{found.Text(0, 0), found.Text(0, 1)};
  }
  bool AddAccount(std::string_view key, std::string_view name, std::string_view hash) override {
    // ON CONFLICT DO NOTHING makes a taken key change no row, so a duplicate returns false instead
    // of throwing.
    return Run("INSERT INTO accounts (key, name, hash) VALUES ($1, $2, $3) ON CONFLICT (key) DO NOTHING",
               {key, name, hash})
               .Changed() == 1;
  }
  bool RemoveAccount(std::string_view key) override {
    return Run("DELETE FROM accounts WHERE key = $1", {key}).Changed() == 1;
  }
  bool SetHash(std::string_view key, std::string_view hash) override {
    return Run("UPDATE accounts SET hash = $1 WHERE key = $2", {hash, key}).Changed() == 1;
  }
  std::vector<std::string> AccountNames() override {
    const Result list = Run("SELECT name FROM accounts ORDER BY key", {});
    std::vector<std::string> names;
    for (int row = 0; row < list.Rows(); ++row) names.push_back(list.Text(row, 0));
    return names;
  }
  void AddNotice(std::string_view text) override { Run("INSERT INTO notices (text) VALUES ($1)", {text}); }
  std::vector<StoredNotice> NoticesAfter(long long after, int limit) override {
    const std::string after_text = std::to_string(after), limit_text = std::to_string(limit);
    const Result found =
        Run("SELECT id, text FROM notices WHERE id > $1 ORDER BY id LIMIT $2", {after_text, limit_text});
    std::vector<StoredNotice> notices;
    for (int row = 0; row < found.Rows(); ++row) notices.push_back({found.Number(row, 0), found.Text(row, 1)});
    return notices;
  }
  long long LastNoticeId() override { return Run("SELECT COALESCE(MAX(id), 0) FROM notices", {}).Number(0, 0); }
  // Writes a finished game and, when it is rated, both players' new ratings in one transaction. It
  // uses Exec under its own lock rather than Run, because Run would lock the std::mutex a second
  // time. It is not retried: a failure rolls back and, when the connection is dead, drops it so
  // that the next call connects anew.
  AddedGame AddGame(const StoredGame& game, const RatingUpdate& rate) override {
    const std::lock_guard lock(mutex_);
    if (!connection_) Connect();
    Exec("BEGIN", {});
    try {
      AddedGame added;
      if (game.rated) {
        // Both rows are read FOR UPDATE before `rate` runs, so another node rating the same player
        // waits until this COMMIT or ROLLBACK and then sees the saved values.
        added.ratings = rate(LockedRating(game.white_key, game.variant), LockedRating(game.black_key, game.variant));
        Save(added.ratings->first);
        Save(added.ratings->second);
      }
      const std::string finished = std::to_string(game.finished);
      // RETURNING id makes the new row's id the single field read here. rated goes as the text
      // true or false for the BOOLEAN column.
      added.id = Exec(
                     "INSERT INTO games (variant, white_key, white, black_key, black, result, rated, finished, record) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) RETURNING id",
                     {game.variant, game.white_key, game.white, game.black_key, game.black, game.result,
                      game.rated ? "true" : "false", finished, game.record})
                     .Number(0, 0);
      Exec("COMMIT", {});
      return added;
    } catch (...) {
      PQclear(PQexec(connection_, "ROLLBACK"));
      // A lost connection is made again by the next call.
      if (PQstatus(connection_) != CONNECTION_OK) PQfinish(std::exchange(connection_, nullptr));
      throw;
    }
  }
  std::vector<StoredRating> RatingsOf(std::string_view key) override {
    const Result found =
        Run("SELECT key, variant, rating, deviation, volatility, games, updated FROM ratings WHERE key = $1 "
            "ORDER BY variant",
            {key});
    std::vector<StoredRating> ratings;
    for (int row = 0; row < found.Rows(); ++row) ratings.push_back(RatingAt(found, row, 0));
    return ratings;
  }
  std::vector<StoredRating> TopRatings(std::string_view variant, int limit) override {
    const std::string limit_text = std::to_string(limit);
    const Result found =
        Run("SELECT a.name, r.key, r.variant, r.rating, r.deviation, r.volatility, r.games, r.updated "
            "FROM ratings r JOIN accounts a ON a.key = r.key WHERE r.variant = $1 "
            "ORDER BY r.rating DESC, r.key LIMIT $2",
            {variant, limit_text});
    std::vector<StoredRating> ratings;
    for (int row = 0; row < found.Rows(); ++row) {
      // Column 0 is the account name, so the rating's own columns start at 1.
      ratings.push_back(RatingAt(found, row, 1));
      ratings.back().name = found.Text(row, 0);
    }
    return ratings;
  }
  std::vector<StoredGame> GamesOf(std::string_view key, int limit) override {
    const std::string limit_text = std::to_string(limit);
    const std::string sql =
        std::string(kGameColumns) + "WHERE white_key = $1 OR black_key = $1 ORDER BY id DESC LIMIT $2";
    return Games(Run(sql.c_str(), {key, limit_text}));
  }
  std::optional<StoredGame> FindGame(long long id) override {
    const std::string id_text = std::to_string(id);
    const std::string sql = std::string(kGameColumns) + "WHERE id = $1";
    auto games = Games(Run(sql.c_str(), {id_text}));
    if (games.empty()) return std::nullopt;
    return std::move(games.front());
  }
  std::vector<StoredGame> GamesAfter(long long after, int limit) override {
    const std::string after_text = std::to_string(after), limit_text = std::to_string(limit);
    const std::string sql = std::string(kGameColumns) + "WHERE id > $1 ORDER BY id LIMIT $2";
    return Games(Run(sql.c_str(), {after_text, limit_text}));
  }
  int SchemaVersion() override {
    return static_cast<int>(Run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}).Number(0, 0));
  }

 private:
  void Connect() {
    // Any old connection is finished first, which lets Run use Connect to reconnect.
    PQfinish(std::exchange(connection_, nullptr));
    // The URL's own connect_timeout, if any, overrides ours (it comes later).
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"3", url_.c_str(), nullptr};
    // An expand_dbname of 1 lets the dbname value be the whole URL, which libpq splits into its
    // parts.
    connection_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
      const std::string reason = Reason(connection_);
      PQfinish(std::exchange(connection_, nullptr));
      throw StorageError("Cannot reach the database " + Shown(url_) + ": " + reason);
    }
    // Keeps notices below WARNING, such as those from CREATE TABLE IF NOT EXISTS on an existing
    // table, away from libpq's notice output.
    Exec("SET client_min_messages TO WARNING", {});
  }

  // One statement on the current connection; throws with the server's reason.
  Result Exec(const char* sql, std::initializer_list<std::string_view> parameters) {
    // The views are copied into strings because libpq needs NUL-terminated parameters and a
    // string_view need not end in one. texts must outlive the call that reads the pointers.
    std::vector<std::string> texts(parameters.begin(), parameters.end());
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    // Null types, lengths and formats send every parameter as text, and the final 0 asks for text
    // results, which Result parses.
    Result result(PQexecParams(connection_, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr,
                               nullptr, 0));
    const auto status = PQresultStatus(result.Get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw StorageError("PostgreSQL: " + Reason(connection_));
    return result;
  }

  // Exec under the lock, on a new connection when there is none; a call that
  // found its connection dead (the server restarted) runs once more on a
  // new one.
  Result Run(const char* sql, std::initializer_list<std::string_view> parameters) {
    const std::lock_guard lock(mutex_);
    if (!connection_) Connect();
    try {
      return Exec(sql, parameters);
    } catch (const StorageError&) {
      // A failure on a live connection belongs to the statement itself, such as bad SQL, and would
      // fail again, so it is rethrown. Only a dead connection earns the retry below.
      if (PQstatus(connection_) == CONNECTION_OK) throw;
    }
    // The second attempt is not caught: if the reconnect or the rerun fails, that error reaches
    // the caller.
    Connect();
    return Exec(sql, parameters);
  }

  // The stored rating, locked until the transaction ends, or a newcomer's.
  StoredRating LockedRating(const std::string& key, const std::string& variant) {
    const Result found = Exec(
        "SELECT key, variant, rating, deviation, volatility, games, updated FROM ratings "
        "WHERE key = $1 AND variant = $2 FOR UPDATE",
        {key, variant});
    // With no row, key and variant are filled in and the rest keeps StoredRating's defaults, which
    // Save then inserts.
    if (found.Rows() > 0) return RatingAt(found, 0, 0);
    StoredRating fresh;
    fresh.key = key;
    fresh.variant = variant;
    return fresh;
  }
  void Save(const StoredRating& rating) {
    // Inserts a newcomer's row or overwrites an existing one with the EXCLUDED values, so after
    // COMMIT the row holds exactly what `rate` returned.
    Exec(
        "INSERT INTO ratings (key, variant, rating, deviation, volatility, games, updated) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (key, variant) DO UPDATE SET rating = EXCLUDED.rating, "
        "deviation = EXCLUDED.deviation, volatility = EXCLUDED.volatility, games = EXCLUDED.games, "
        "updated = EXCLUDED.updated",
        {rating.key, rating.variant, Exact(rating.rating), Exact(rating.deviation), Exact(rating.volatility),
         std::to_string(rating.games), std::to_string(rating.updated)});
  }

  void Migrate() {
    // The whole migration is one transaction, so a failing step leaves neither its tables nor its
    // version row behind.
    Exec("BEGIN", {});
    try {
      const std::string lock = std::to_string(kMigrationLock);
      // The advisory lock belongs to the transaction and is released at COMMIT or ROLLBACK. A
      // second node blocks here, then reads the version the first one recorded, so no step runs
      // twice.
      Exec("SELECT pg_advisory_xact_lock($1)", {lock});
      // A database made before versions were kept has no such table. There MAX gives NULL and
      // COALESCE gives 0, so every step runs, and step 1 leaves the existing tables as they are.
      Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
      const int found = static_cast<int>(Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}).Number(0, 0));
      RefuseNewerSchema(found, Shown(url_));
      for (const Migration& step : Migrations()) {
        // Example: a found 1 skips step 1, applies step 2, then records 2.
        if (step.version <= found) continue;
        ExecScript(step.postgres);
        Exec("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(step.version)});
      }
      Exec("COMMIT", {});
    } catch (...) {
      PQclear(PQexec(connection_, "ROLLBACK"));
      throw;
    }
  }

  // Several statements without parameters, as one simple query.
  void ExecScript(const char* sql) {
    // PQexec, unlike PQexecParams, accepts several statements in one string; the status it returns
    // is that of the last one.
    const Result result(PQexec(connection_, sql));
    if (PQresultStatus(result.Get()) != PGRES_COMMAND_OK) throw StorageError("PostgreSQL: " + Reason(connection_));
  }

  // Guards connection_ and every statement sent on it. The constructor, Run and AddGame take it,
  // and none of them takes it twice on one path.
  std::mutex mutex_;
  std::string url_;
  PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<IStorage> OpenPostgresStorage(const std::string& url) {
  return std::make_unique<PostgresStorage>(url);
}

}  // namespace Tovrel::Server::Internal

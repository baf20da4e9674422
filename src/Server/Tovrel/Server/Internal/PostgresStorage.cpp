#include "Tovrel/Server/Internal/PostgresStorage.h"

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
  std::string reason = connection ? PQerrorMessage(connection) : "out of memory";
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// A query's result, cleared on every path.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(result_); }
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  long long Number(int row, int column) const {
    long long value = 0;
    const char* text = PQgetvalue(result_, row, column);
    std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return value;
  }
  PGresult* Get() const { return result_; }
  // Rows that an INSERT, UPDATE or DELETE changed.
  long long Changed() const {
    const char* text = PQcmdTuples(result_);
    long long value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
  }

 private:
  PGresult* result_;
};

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
  int SchemaVersion() override {
    return static_cast<int>(Run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}).Number(0, 0));
  }

 private:
  void Connect() {
    PQfinish(std::exchange(connection_, nullptr));
    // The URL's own connect_timeout, if any, overrides ours (it comes later).
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"3", url_.c_str(), nullptr};
    connection_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
      const std::string reason = Reason(connection_);
      PQfinish(std::exchange(connection_, nullptr));
      throw StorageError("Cannot reach the database " + Shown(url_) + ": " + reason);
    }
    Exec("SET client_min_messages TO WARNING", {});
  }

  // One statement on the current connection; throws with the server's reason.
  Result Exec(const char* sql, std::initializer_list<std::string_view> parameters) {
    std::vector<std::string> texts(parameters.begin(), parameters.end());
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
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
      if (PQstatus(connection_) == CONNECTION_OK) throw;
    }
    Connect();
    return Exec(sql, parameters);
  }

  void Migrate() {
    Exec("BEGIN", {});
    try {
      const std::string lock = std::to_string(kMigrationLock);
      Exec("SELECT pg_advisory_xact_lock($1)", {lock});
      Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
      const int found = static_cast<int>(Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}).Number(0, 0));
      RefuseNewerSchema(found, Shown(url_));
      for (const Migration& step : Migrations()) {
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
    const Result result(PQexec(connection_, sql));
    if (PQresultStatus(result.Get()) != PGRES_COMMAND_OK) throw StorageError("PostgreSQL: " + Reason(connection_));
  }

  std::mutex mutex_;
  std::string url_;
  PGconn* connection_ = nullptr;
};

}  // namespace

std::unique_ptr<IStorage> OpenPostgresStorage(const std::string& url) {
  return std::make_unique<PostgresStorage>(url);
}

}  // namespace Tovrel::Server::Internal

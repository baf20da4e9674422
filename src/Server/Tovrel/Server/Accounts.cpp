#include "Tovrel/Server/Accounts.h"

#include <sodium.h>
#include <sqlite3.h>

#include <stdexcept>

#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

// One prepared statement, finalised on every path. A failed step (a locked
// database, a full disk) throws with SQLite's reason, so that it is reported
// instead of passing for "no such row".
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("Accounts: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
      throw std::runtime_error(std::string("Accounts: ") + sqlite3_errmsg(db_));
    }
    return result == SQLITE_ROW;
  }
  // Runs a statement that returns no rows; true when it changed one.
  bool ChangedOne() {
    Step();
    return sqlite3_changes(db_) == 1;
  }
  std::string Column(int index) const {
    const auto* text = sqlite3_column_text(statement_, index);
    return text ? reinterpret_cast<const char*>(text) : "";
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("Accounts: " + reason);
  }
}

}  // namespace

HashCost HashCost::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::Minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Accounts::Accounts(const std::string& path, HashCost cost) : cost_(cost) {
  if (sodium_init() < 0) throw std::runtime_error("Accounts: libsodium cannot start");
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("Accounts: cannot open '" + path + "': " + reason);
  }
  try {
    sqlite3_busy_timeout(db_, 2000);
    Execute(db_, "PRAGMA journal_mode=WAL");
    Execute(db_, "PRAGMA synchronous=NORMAL");
    Execute(db_, "CREATE TABLE IF NOT EXISTS accounts (key TEXT PRIMARY KEY, name TEXT NOT NULL, hash TEXT NOT NULL)");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Accounts::~Accounts() {
  sqlite3_close(db_);
}

std::string Accounts::Hash(std::string_view password) const {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost_.operations, cost_.memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("Accounts: out of memory while hashing");
  }
  return hash;
}

std::optional<std::pair<std::string, std::string>> Accounts::Find(std::string_view name) const {
  const std::lock_guard lock(db_mutex_);
  Statement find(db_, "SELECT name, hash FROM accounts WHERE key = ?");
  find.Bind(1, NameKey(name));
  if (!find.Step()) return std::nullopt;
  return std::make_pair(find.Column(0), find.Column(1));
}

bool Accounts::Insert(std::string_view name, std::string_view password, const std::function<bool()>& wanted) {
  const std::string hash = Hash(password);
  if (wanted && !wanted()) return false;
  const std::lock_guard lock(db_mutex_);
  Statement insert(db_, "INSERT OR IGNORE INTO accounts (key, name, hash) VALUES (?, ?, ?)");
  insert.Bind(1, NameKey(name)).Bind(2, name).Bind(3, hash);
  return insert.ChangedOne();
}

Accounts::LoginOutcome Accounts::Login(std::string_view name, std::string_view password, bool create,
                                       const std::function<bool()>& wanted) {
  if (wanted && !wanted()) return {Result::Failed, {}};
  auto found = Find(name);
  if (!found) {
    if (!create) return {Result::Unknown, {}};
    if (Insert(name, password, wanted)) return {Result::Created, std::string(name)};
    if (wanted && !wanted()) return {Result::Failed, {}};
    // Another thread may have created the same name meanwhile.
    found = Find(name);
    if (!found) return {Result::Failed, {}};
  }
  const auto& [stored_name, hash] = *found;
  if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
    return {Result::WrongPassword, {}};
  }
  return {Result::Accepted, stored_name};
}

bool Accounts::Add(std::string_view name, std::string_view password) {
  return Insert(name, password);
}

bool Accounts::Remove(std::string_view name) {
  const std::lock_guard lock(db_mutex_);
  Statement remove(db_, "DELETE FROM accounts WHERE key = ?");
  remove.Bind(1, NameKey(name));
  return remove.ChangedOne();
}

bool Accounts::ResetPassword(std::string_view name, std::string_view password) {
  const std::string hash = Hash(password);
  const std::lock_guard lock(db_mutex_);
  Statement update(db_, "UPDATE accounts SET hash = ? WHERE key = ?");
  update.Bind(1, hash).Bind(2, NameKey(name));
  return update.ChangedOne();
}

std::vector<std::string> Accounts::Names() const {
  const std::lock_guard lock(db_mutex_);
  Statement list(db_, "SELECT name FROM accounts ORDER BY key");
  std::vector<std::string> names;
  while (list.Step()) names.push_back(list.Column(0));
  return names;
}

}  // namespace Tovrel::Server

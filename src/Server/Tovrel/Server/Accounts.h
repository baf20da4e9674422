// The accounts file: one SQLite database (WAL journal) holding, per user, the
// name as first written and an Argon2id hash of the password; never the
// password itself.
//
// Threads: any. Database access is serialised inside; password hashes run
// unlocked, so several threads may check passwords at once. Every call may
// block on the disk and, for password checks, on the hash (about 0.1 s at the
// default cost): keep them off an I/O thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Tovrel::Server {

// What one password hash costs (libsodium's opslimit and memlimit in bytes).
struct HashCost {
  unsigned long long operations;
  std::size_t memory;
  static HashCost Interactive();  // the server's default
  static HashCost Minimal();      // tests and load runs only
};

class Accounts {
 public:
  enum class Result { Accepted, Created, WrongPassword, Unknown, Failed };
  struct LoginOutcome {
    Result result;
    std::string canonical_name;  // as stored, for Accepted and Created
  };

  // Opens or creates the database at `path` (":memory:" for none on disk).
  // Throws std::runtime_error with SQLite's or libsodium's reason.
  Accounts(const std::string& path, HashCost cost);
  ~Accounts();
  Accounts(const Accounts&) = delete;
  Accounts& operator=(const Accounts&) = delete;

  // Checks `password` for `name` (any case). An unknown name is created with
  // that password when `create` is true. Names are not validated here.
  // Throws std::runtime_error with SQLite's reason when the database fails
  // (locked by another process, disk full); so do the calls below.
  // `wanted`, when given, is asked before the hash and again before a new
  // account is written: once it says false, the check ends as Failed and
  // no account is made (its client has gone).
  LoginOutcome Login(std::string_view name, std::string_view password, bool create,
                     const std::function<bool()>& wanted = {});

  // Administration; false when the name is taken (Add) or unknown (the others).
  bool Add(std::string_view name, std::string_view password);
  bool Remove(std::string_view name);
  bool ResetPassword(std::string_view name, std::string_view password);
  std::vector<std::string> Names() const;

 private:
  std::optional<std::pair<std::string, std::string>> Find(std::string_view name) const;
  bool Insert(std::string_view name, std::string_view password, const std::function<bool()>& wanted = {});
  std::string Hash(std::string_view password) const;

  mutable std::mutex db_mutex_;
  sqlite3* db_ = nullptr;
  HashCost cost_;
};

}  // namespace Tovrel::Server

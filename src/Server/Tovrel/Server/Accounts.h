// The accounts: per user, the name as first written and an Argon2id hash of
// the password (never the password itself), kept in the server's storage
// (see Storage.h: an SQLite file or a PostgreSQL server).
//
// Threads: any. The storage serialises its own calls; password hashes run
// outside them, so several threads may check passwords at once. Every call
// may block on the storage and, for password checks, on the hash (about 0.1 s
// at the default cost): keep them off an I/O thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Server/Storage.h"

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
  // Unavailable: the storage could not answer (Login throws; the caller
  // records it so).
  enum class Result { Accepted, Created, WrongPassword, Unknown, Failed, Unavailable };
  struct LoginOutcome {
    Result result;
    std::string canonical_name;  // as stored, for Accepted and Created
  };

  // Opens the storage at `location` (see OpenStorage). Throws StorageError
  // with the engine's reason, std::runtime_error when libsodium cannot start.
  Accounts(const std::string& location, HashCost cost);
  ~Accounts();
  Accounts(const Accounts&) = delete;
  Accounts& operator=(const Accounts&) = delete;

  // Checks `password` for `name` (any case). An unknown name is created with
  // that password when `create` is true. Names are not validated here.
  // Throws StorageError when the storage fails (unreachable, locked, disk
  // full); so do the calls below.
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

  // The storage under the accounts, for what else the server keeps there.
  IStorage& Storage() const { return *storage_; }

 private:
  bool Insert(std::string_view name, std::string_view password, const std::function<bool()>& wanted = {});
  std::string Hash(std::string_view password) const;

  std::unique_ptr<IStorage> storage_;
  HashCost cost_;
};

}  // namespace Tovrel::Server

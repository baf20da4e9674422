/*
 * Keeps accounts in storage under NameKey(name), with the name as given and an Argon2id hash
 * string. The expensive hash is computed outside storage calls. Login looks the name up, may
 * create it, then verifies the password. The optional wanted callback is asked between slow steps,
 * so a check for a client that has gone stops without writing anything.
 */
#include "Tovrel/Server/Accounts.h"

#include <sodium.h>

#include <stdexcept>

#include "Tovrel/Server/UserName.h"

namespace Tovrel::Server {
namespace {

// libsodium must be started before any hash; in the member initialiser this runs before the
// storage is opened, so a failure opens nothing.
std::unique_ptr<IStorage> StartedStorage(const std::string& location) {
  if (sodium_init() < 0) throw std::runtime_error("Accounts: libsodium cannot start");
  return OpenStorage(location);
}

}  // namespace

HashCost HashCost::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost HashCost::Minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Accounts::Accounts(const std::string& location, HashCost cost) : storage_(StartedStorage(location)), cost_(cost) {}

Accounts::~Accounts() = default;

std::string Accounts::Hash(std::string_view password) const {
  // crypto_pwhash_STRBYTES holds the zero-terminated encoded hash, with its algorithm, cost and
  // salt.
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost_.operations, cost_.memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("Accounts: out of memory while hashing");
  }
  return hash;
}

bool Accounts::Insert(std::string_view name, std::string_view password, const std::function<bool()>& wanted) {
  // Hashing first and asking wanted afterwards means a client that left during the hash causes no
  // write.
  const std::string hash = Hash(password);
  if (wanted && !wanted()) return false;
  // AddAccount returns false when the key already exists.
  return storage_->AddAccount(NameKey(name), name, hash);
}

Accounts::LoginOutcome Accounts::Login(std::string_view name, std::string_view password, bool create,
                                       const std::function<bool()>& wanted) {
  if (wanted && !wanted()) return {Result::Failed, {}};
  auto found = storage_->FindAccount(NameKey(name));
  if (!found) {
    if (!create) return {Result::Unknown, {}};
    if (Insert(name, password, wanted)) return {Result::Created, std::string(name)};
    // Insert's false means either that wanted refused or that the name was taken; asking wanted
    // again tells the two apart.
    if (wanted && !wanted()) return {Result::Failed, {}};
    // Another thread (or node) may have created the same name meanwhile.
    found = storage_->FindAccount(NameKey(name));
    if (!found) return {Result::Failed, {}};
  }
  // A name found on the second lookup is checked against the other creator's hash, so a different
  // password gives WrongPassword.
  if (crypto_pwhash_str_verify(found->hash.c_str(), password.data(), password.size()) != 0) {
    return {Result::WrongPassword, {}};
  }
  // The stored name is returned, which may differ from the text that was typed.
  return {Result::Accepted, found->name};
}

bool Accounts::Add(std::string_view name, std::string_view password) {
  return Insert(name, password);
}

bool Accounts::Remove(std::string_view name) {
  return storage_->RemoveAccount(NameKey(name));
}

bool Accounts::ResetPassword(std::string_view name, std::string_view password) {
  // The hash is computed even for an unknown name; SetHash then returns false.
  return storage_->SetHash(NameKey(name), Hash(password));
}

std::vector<std::string> Accounts::Names() const {
  return storage_->AccountNames();
}

}  // namespace Tovrel::Server

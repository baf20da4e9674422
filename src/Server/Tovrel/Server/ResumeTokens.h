// The tokens that let a player whose connection dropped take its place back.
//
// A token is 128 random bits (libsodium) written as 32 lowercase hex digits.
// Each player has at most one; it is bound to the player's name key, lives
// while the player is connected and for the grace period after a drop, and
// is spent by its first successful use.
//
// Threads: one at a time. Times are the caller's steady clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Tovrel/Server/RateLimiter.h"

namespace Tovrel::Server {

class ResumeTokens {
 public:
  enum class Use { Accepted, Unknown, OtherPlayer, Expired };

  // Throws std::runtime_error when libsodium cannot start.
  ResumeTokens();

  // A new token for `key`, replacing any earlier one; it does not expire
  // until Expire is called.
  std::string Issue(const std::string& key);
  // The player dropped: its token dies at `when`.
  void Expire(const std::string& key, Clock::time_point when);
  // Spends `token` for `key`. A token of another player is refused and kept
  // for its owner; an unknown, spent or expired one is refused.
  Use Spend(std::string_view token, const std::string& key, Clock::time_point now);
  // Forgets the token of `key`, if any.
  void Revoke(const std::string& key);

  std::size_t Size() const { return by_token_.size(); }

 private:
  struct Entry {
    std::string key;
    std::optional<Clock::time_point> expires;
  };
  std::unordered_map<std::string, Entry> by_token_;
  std::unordered_map<std::string, std::string> by_key_;
};

}  // namespace Tovrel::Server

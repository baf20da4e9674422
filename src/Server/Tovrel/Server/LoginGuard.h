// What keeps password guessing and mass registration slow: a growing wait
// after wrong passwords (per account and per address), and a token bucket of
// registrations per address.
//
// Threads: one at a time (the lobby's). Keys are name keys and peer
// addresses; an empty address is never throttled (its owner is unknown).
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "Tovrel/Server/RateLimiter.h"

namespace Tovrel::Server {

struct LoginGuardSettings {
  // Wrong passwords allowed before any wait; then 1 s, doubling per failure,
  // up to the longest wait. A success clears the account's count.
  int free_failures = 3;
  Clock::duration first_wait = std::chrono::seconds(1);
  Clock::duration longest_account_wait = std::chrono::seconds(60);
  Clock::duration longest_address_wait = std::chrono::minutes(5);
  // New accounts per address: this many at once, then this many an hour.
  double registration_burst = 3, registrations_per_hour = 20;
};

class LoginGuard {
 public:
  explicit LoginGuard(LoginGuardSettings settings) : settings_(settings) {}

  // How long `account` (a name key) must wait before a password check from
  // `address`; zero when one may run now.
  Clock::duration Wait(const std::string& account, const std::string& address, Clock::time_point now) const;
  // Takes a registration token of `address`; false when it has none left.
  bool AllowRegistration(const std::string& address, Clock::time_point now);
  void Failed(const std::string& account, const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& account);
  // Forgets what is old enough not to matter any more; call now and then.
  void Prune(Clock::time_point now);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last, until;
  };
  static Clock::duration Remaining(const std::unordered_map<std::string, Failures>& map, const std::string& key,
                                   Clock::time_point now);
  void Record(std::unordered_map<std::string, Failures>& map, const std::string& key, Clock::duration longest,
              Clock::time_point now) const;

  LoginGuardSettings settings_;
  std::unordered_map<std::string, Failures> accounts_, addresses_;
  std::unordered_map<std::string, RateLimiter> registrations_;
};

}  // namespace Tovrel::Server

/*
 * Tracks wrong passwords in two maps, one keyed by account and one by address, and keeps a
 * registration bucket per address. Failed feeds Record for each map, and Wait reports the longer
 * of the two remaining waits. Succeeded clears only the account's entry, so an address's failures
 * stay until Prune drops entries idle for over an hour.
 */
#include "Tovrel/Server/LoginGuard.h"

#include <algorithm>

namespace Tovrel::Server {
namespace {

// Failures older than this are forgotten: the next wrong password starts over.
constexpr auto kMemory = std::chrono::hours(1);

}  // namespace

// Zero when the key has no entry or its wait has already ended; otherwise the time until it ends.
Clock::duration LoginGuard::Remaining(const std::unordered_map<std::string, Failures>& map, const std::string& key,
                                      Clock::time_point now) {
  const auto found = map.find(key);
  if (found == map.end() || found->second.until <= now) return Clock::duration::zero();
  return found->second.until - now;
}

Clock::duration LoginGuard::Wait(const std::string& account, const std::string& address, Clock::time_point now) const {
  const auto by_address = address.empty() ? Clock::duration::zero() : Remaining(addresses_, address, now);
  return std::max(Remaining(accounts_, account, now), by_address);
}

// The bucket refills at registrations_per_hour / 3600 tokens a second: with the defaults that is
// one registration every 180 s after a burst of 3.
bool LoginGuard::AllowRegistration(const std::string& address, Clock::time_point now) {
  if (address.empty()) return true;
  auto [limiter, added] = registrations_.try_emplace(
      address, RateLimiter(settings_.registration_burst, settings_.registrations_per_hour / 3600));
  return limiter->second.Take(now);
}

void LoginGuard::Record(std::unordered_map<std::string, Failures>& map, const std::string& key, Clock::duration longest,
                        Clock::time_point now) const {
  Failures& failures = map[key];
  // A failure more than an hour after the previous one starts the count again.
  if (now - failures.last > kMemory) failures.count = 0;
  failures.last = now;
  // With the defaults (3 free, 1 s first): the 4th failure waits 1 s, the 5th 2 s and the 6th 4 s.
  // The 10th reaches 64 s in the loop, and the account's wait is cut to 60 s.
  const int over = ++failures.count - settings_.free_failures;
  if (over <= 0) return;
  auto wait = settings_.first_wait;
  for (int doubling = 1; doubling < over && wait < longest; ++doubling) wait *= 2;
  failures.until = now + std::min(wait, longest);
}

void LoginGuard::Failed(const std::string& account, const std::string& address, Clock::time_point now) {
  Record(accounts_, account, settings_.longest_account_wait, now);
  if (!address.empty()) Record(addresses_, address, settings_.longest_address_wait, now);
}

void LoginGuard::Succeeded(const std::string& account) {
  accounts_.erase(account);
}

void LoginGuard::Prune(Clock::time_point now) {
  for (auto* map : {&accounts_, &addresses_}) {
    std::erase_if(*map, [now](const auto& entry) { return now - entry.second.last > kMemory; });
  }
  // Quiet addresses' buckets are full again anyway.
  if (registrations_.size() > 10'000) registrations_.clear();
}

}  // namespace Tovrel::Server

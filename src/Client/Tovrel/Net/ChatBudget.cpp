/*
 * A token bucket: each Take first refills the tokens by the seconds elapsed times the rate, capped
 * at the burst, then spends one token for an accepted line.
 */
#include "Tovrel/Net/ChatBudget.h"

#include <algorithm>

namespace Tovrel::Net {

ChatBudget::ChatBudget(double burst, double lines_per_second)
    : burst_(burst), per_second_(lines_per_second), tokens_(burst) {}

bool ChatBudget::Take(Clock::time_point now) {
  // The default time point marks that Take has never run, so the first line spends from the full
  // burst without a refill. A clock that went backwards adds nothing.
  if (last_ != Clock::time_point{}) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    tokens_ = std::min(burst_, tokens_ + std::max(0.0, elapsed) * per_second_);
  }
  last_ = now;
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace Tovrel::Net

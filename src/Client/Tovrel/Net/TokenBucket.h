// A token bucket: `burst` events at once, refilled at `per_second`. The
// client's chat budget and the server's rate limits are both one, so the two
// sides of the wire count alike.
//
// Threads: one at a time. Times are a monotonic clock; a clock that goes
// back refills nothing.
#pragma once

#include <algorithm>
#include <chrono>

namespace Tovrel::Net {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBucket(double burst, double per_second) : burst_(burst), per_second_(per_second), tokens_(burst) {}

  // Takes one token if there is one; false means the event is over the rate.
  bool Take(Clock::time_point now = Clock::now()) {
    if (last_ != Clock::time_point{}) {
      const double elapsed = std::chrono::duration<double>(now - last_).count();
      tokens_ = std::min(burst_, tokens_ + std::max(0.0, elapsed) * per_second_);
    }
    last_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

 private:
  double burst_;
  double per_second_;
  double tokens_;
  Clock::time_point last_{};
};

}  // namespace Tovrel::Net

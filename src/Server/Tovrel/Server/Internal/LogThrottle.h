// At most a few records of one kind a second, so that a flood of events
// (connections refused one by one) cannot flood the log; the rest are only
// counted, for one summary line.
//
// Threads: one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <utility>

#include "Tovrel/Server/RateLimiter.h"

namespace Tovrel::Server::Internal {

class LogThrottle {
 public:
  explicit LogThrottle(int per_second) : per_second_(per_second) {}

  // True when this record may be written; otherwise it is counted as held.
  bool Allow(Clock::time_point now) {
    if (now - window_ >= std::chrono::seconds(1)) {
      window_ = now;
      written_ = 0;
    }
    if (written_ < per_second_) {
      ++written_;
      return true;
    }
    ++held_;
    return false;
  }
  // The records held back since the last call.
  std::uint64_t TakeHeld() { return std::exchange(held_, 0); }

 private:
  int per_second_;
  int written_ = 0;
  std::uint64_t held_ = 0;
  Clock::time_point window_{};
};

}  // namespace Tovrel::Server::Internal

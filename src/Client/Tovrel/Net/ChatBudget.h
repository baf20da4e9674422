// How many chat lines this client lets leave: a token bucket a little below
// the server's own, so that an ordinary talker is never refused by the
// server. Every chat path (lobby, in-game chat, console "Chat") draws on the
// one budget of the session manager.
//
// Threads: main thread only. Times are a monotonic clock.
#pragma once

#include <chrono>

namespace Tovrel::Net {

// Shown (in each chat's own way) for a line the budget refused.
inline constexpr const char* kChatLineRefused = "Not sent: too many lines at once. Wait a moment.";

class ChatBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // `burst` lines at once, then `lines_per_second`.
  explicit ChatBudget(double burst = 4, double lines_per_second = 0.8);

  // Takes one line's share; false when the line must not be sent now.
  bool Take(Clock::time_point now = Clock::now());

 private:
  double burst_;
  double per_second_;
  double tokens_;
  Clock::time_point last_{};
};

}  // namespace Tovrel::Net

// How many chat lines this client lets leave: a token bucket a little below
// the server's own, so that an ordinary talker is never refused by the
// server. Every chat path (lobby, in-game chat, console "Chat") draws on the
// one budget of the session manager.
//
// Threads: main thread only.
#pragma once

#include "Tovrel/Net/TokenBucket.h"

namespace Tovrel::Net {

// Shown (in each chat's own way) for a line the budget refused.
inline constexpr const char* kChatLineRefused = "Not sent: too many lines at once. Wait a moment.";

class ChatBudget : public TokenBucket {
 public:
  // `burst` lines at once, then `lines_per_second`.
  explicit ChatBudget(double burst = 4, double lines_per_second = 0.8) : TokenBucket(burst, lines_per_second) {}
};

}  // namespace Tovrel::Net

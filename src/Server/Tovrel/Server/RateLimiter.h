// The server's rate limits: the token bucket the client's chat budget uses too.
#pragma once

#include "Tovrel/Net/TokenBucket.h"

namespace Tovrel::Server {

using Clock = std::chrono::steady_clock;
using RateLimiter = Net::TokenBucket;

}  // namespace Tovrel::Server

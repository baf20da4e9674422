// Name lookups: numeric and local names resolve; a name server that never
// answers is given up on after the caller's time limit. The last case runs
// only inside silent_resolver.sh, which points the system resolver at such a
// server for this process alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Platform/Socket.h"

namespace {

using namespace std::chrono_literals;
using Tovrel::Platform::ResolveIpv4;

TEST(Resolver, NumericAndLocalNamesResolveAndEmptyDoesNot) {
  EXPECT_EQ(ResolveIpv4("127.0.0.1", 5s), 0x7F000001u);
  EXPECT_EQ(ResolveIpv4("10.1.2.3", 5s), 0x0A010203u);
  EXPECT_EQ(ResolveIpv4("localhost", 5s), 0x7F000001u);  // from /etc/hosts
  EXPECT_EQ(ResolveIpv4("", 5s), std::nullopt);
}

TEST(Resolver, ASilentNameServerIsGivenUpOnAtTheTimeLimit) {
  if (std::getenv("ZELVANE_SILENT_RESOLVER") == nullptr) GTEST_SKIP() << "needs silent_resolver.sh";
  // The resolver itself would wait 30 s (its configured timeout).
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ResolveIpv4("zelvane.example", 1s), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);

  Tovrel::Net::ClientSessionManager manager;
  manager.SetConnectTimeout(1s);
  const auto connect_start = std::chrono::steady_clock::now();
  EXPECT_FALSE(manager.ConnectTo("zelvane.example", 443, true));
  EXPECT_LT(std::chrono::steady_clock::now() - connect_start, 15s);
}

}  // namespace

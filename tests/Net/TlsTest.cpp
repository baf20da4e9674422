// Real TLS on loopback against the independent peer, with certificates made
// for the test run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/ClientSessionManager.h"

namespace {

using namespace std::chrono_literals;

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::ClientSessionManager;
using Tovrel::Net::Session;

// A TLS WebSocket peer serving `name`.pem / `name`.key.
class TlsPeer {
 public:
  // Waits up to 20 s for a first line of the form "PORT n". Any other line, or none, throws, so
  // the test fails before connecting; the port is read after the 5-character prefix.
  explicit TlsPeer(const std::string& name, const std::vector<std::string>& extra_args = {})
      : process_(NetTest::Python(), Arguments(name, extra_args)) {
    const auto line = process_.ReadLine(20s);
    if (!line || line->rfind("PORT ", 0) != 0) throw std::runtime_error("the peer did not start");
    port_ = std::stoi(line->substr(5));
  }
  int Port() const { return port_; }
  // Used to check that the peer process ended with status 0.
  std::optional<int> Wait() { return process_.Wait(10s); }

 private:
  static std::vector<std::string> Arguments(const std::string& name, const std::vector<std::string>& extra_args) {
    // The certificate and key come from the set generated for this run under `name`. The peer gets
    // a 20-second timeout, and extra_args follow these.
    std::vector<std::string> args = {NetTest::PeerScript(),
                                     "--cert",
                                     NetTest::Certificates::Get().File(name + ".pem"),
                                     "--key",
                                     NetTest::Certificates::Get().File(name + ".key"),
                                     "--timeout",
                                     "20"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    return args;
  }

  NetTest::ChildProcess process_;
  int port_ = 0;
};

struct RefusalCase {
  const char* certificate;
  const char* host;
};

class TlsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TlsRefusalTest, IsRefusedWithTheSslConnectLine) {
  NetTest::LogCapture log;
  // Every case supplies the same ca.pem, so the refusal comes from the peer's certificate or the
  // host it is checked against.
  TlsPeer peer(GetParam().certificate);
  ClientSessionManager manager;
  manager.SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
  EXPECT_FALSE(manager.ConnectTo(GetParam().host, peer.Port(), true));
  EXPECT_TRUE(manager.IsClosed());
  EXPECT_TRUE(log.Contains(std::string("SSL_connect to ") + GetParam().host + " failed: "));
  // Sending on the closed manager after a failed connect must be accepted without effect.
  manager.Send(Action::Chat, {{"message", "never sent"}});
}

INSTANTIATE_TEST_SUITE_P(BadCertificates, TlsRefusalTest,
                         ::testing::Values(RefusalCase{"expired", "localhost"}, RefusalCase{"wronghost", "localhost"},
                                           RefusalCase{"wronghost", "127.0.0.1"},
                                           RefusalCase{"selfsigned", "localhost"},
                                           RefusalCase{"untrusted", "localhost"}));

// Logs in over a connection that the manager opened, as the connection
// screen does.
void ExpectLogin(ClientSessionManager& manager) {
  std::string user;
  // The handler keeps the user named in the login answer, and Poll drives reading until it
  // arrives.
  manager.AddMessagesHandler([&](Session*, Action action, const ActionArgs& args) {
    if (action == Action::Login) user = args.at("user");
  });
  manager.Send(Action::Login,
               {{"version", "1.0000"}, {"versionName", "test"}, {"user", "ann"}, {"pwd", "pw"}, {"uuid", "0"}});
  EXPECT_TRUE(NetTest::PumpUntil([&] { return !user.empty(); }, [&] { manager.Poll(); }));
  EXPECT_EQ(user, "ann");
  EXPECT_FALSE(manager.IsClosed());
}

TEST(TlsTest, GoodChainTrustedThroughTheExtraCaFile) {
  // Trust through the extra CA file must work for a host name and for an address.
  for (const char* host : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    TlsPeer peer("good");
    ClientSessionManager manager;
    manager.SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
    ASSERT_TRUE(manager.ConnectTo(host, peer.Port(), true));
    ExpectLogin(manager);
  }
}

// The peer fails the login unless the server name it received is `sent`.
TEST(TlsTest, ServerNameIsSentForHostNamesButNotForAddresses) {
  struct Case {
    const char* host;
    const char* sent;
  };
  // For an address the peer expects an empty server name, meaning none was sent.
  for (const Case& c : {Case{"localhost", "localhost"}, Case{"127.0.0.1", ""}}) {
    SCOPED_TRACE(c.host);
    TlsPeer peer("good", {"--server-name", c.sent});
    ClientSessionManager manager;
    manager.SetExtraCaFile(NetTest::Certificates::Get().File("ca.pem"));
    ASSERT_TRUE(manager.ConnectTo(c.host, peer.Port(), true));
    ExpectLogin(manager);
    // After Close, the peer's exit status of 0 shows its server-name check passed.
    manager.Close();
    EXPECT_EQ(peer.Wait(), 0);
  }
}

TEST(TlsTest, GoodChainTrustedThroughSslCertFile) {
  TlsPeer peer("good");
  ::setenv("SSL_CERT_FILE", NetTest::Certificates::Get().File("ca.pem").c_str(), 1);
  ClientSessionManager manager;
  const bool connected = manager.ConnectTo("localhost", peer.Port(), true);
  ::unsetenv("SSL_CERT_FILE");
  ASSERT_TRUE(connected);
  ExpectLogin(manager);
}

TEST(TlsTest, WithoutTheCaTheGoodChainIsRefused) {
  NetTest::LogCapture log;
  TlsPeer peer("good");
  ClientSessionManager manager;
  // With neither the extra CA file nor SSL_CERT_FILE, the test CA is not trusted.
  EXPECT_FALSE(manager.ConnectTo("localhost", peer.Port(), true));
  EXPECT_TRUE(log.Contains("SSL_connect to localhost failed: "));
}

TEST(TlsTest, UnreadableExtraCaFileIsReportedAndTrustsNothingMore) {
  NetTest::LogCapture log;
  TlsPeer peer("good");
  ClientSessionManager manager;
  // A path that cannot be loaded is logged, and connecting fails because no extra trust was added.
  manager.SetExtraCaFile("/nonexistent/zelvane-ca.pem");
  EXPECT_FALSE(manager.ConnectTo("localhost", peer.Port(), true));
  EXPECT_TRUE(log.Contains("Failed to load the CA file '/nonexistent/zelvane-ca.pem'"));
}

}  // namespace

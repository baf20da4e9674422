// Finding the server again after a dropped connection, against the real
// server on loopback (TLS with the test certificates).
#include <gtest/gtest.h>

#include "Server/ServerTestSupport.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Reconnector.h"

namespace {

using namespace std::chrono_literals;
using ServerTest::TestClient;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Zelvane::Client::ScreenModel::Reconnector;

// Builds the fast test settings with only the lobby's resume grace changed: 30 s keeps a dropped
// player's seat through the reconnection, while 1 s lets it lapse during a 2.5 s wait.
Tovrel::Server::ServerSettings Grace(std::chrono::seconds grace) {
  auto settings = ServerTest::FastSettings();
  settings.lobby.resume_grace = grace;
  return settings;
}

class ReconnectorTest : public ::testing::Test {
 protected:
  // ann logs in through the reconnector's connection, announcing "resume".
  void LogIn(ServerTest::TestServer& server) {
    client_ = std::make_unique<TestClient>(server.Port());
    reconnector_ = std::make_unique<Reconnector>(client_->Manager());
    // The reconnector sees server messages only through this handler. It is registered before
    // LoginWith so that the resume token the server sends after the login reaches it and CanResume
    // becomes true.
    client_->Manager()->AddMessagesHandler([this](Tovrel::Net::Session*, Action action, const ActionArgs& args) {
      reconnector_->OnReceiveMessage(action, args);
    });
    const ActionArgs login{{"version", "1.0000"}, {"versionName", "test"}, {"user", "ann"},
                           {"pwd", "pw"},         {"uuid", "0"},           {"ext", "resume,resign,watch,ratings"}};
    ASSERT_EQ(client_->LoginWith("ann", "pw", login), "ann");
    // Stores the host, port and login arguments that later attempts reuse, together with the
    // expected player name.
    reconnector_->Remember({"localhost", server.Port(), login, false}, "ann");
    ASSERT_TRUE(client_->WaitFor(Action::ResumeToken));
    ASSERT_TRUE(reconnector_->CanResume());
  }

  // Drops the connection and ticks until the reconnector reports.
  Reconnector::Outcome DropAndWait(std::chrono::milliseconds before_trying = 0ms) {
    client_->Manager()->Close();
    // Waiting here lets the server's grace run out before Begin starts the first attempt.
    std::this_thread::sleep_for(before_trying);
    reconnector_->Begin(Reconnector::Clock::now());
    Reconnector::Outcome outcome = Reconnector::Outcome::None;
    // Tick returns None while it is still waiting or trying. Polling the client between ticks
    // keeps the new session moving, and the pump gives up after 10 s.
    NetTest::PumpUntil(
        [&] { return (outcome = reconnector_->Tick(Reconnector::Clock::now())) != Reconnector::Outcome::None; },
        [&] { client_->Poll(); }, 10s);
    return outcome;
  }

  TestSupport::TempFolder folder_{"zelvane-reconnector"};
  std::unique_ptr<TestClient> client_;
  std::unique_ptr<Reconnector> reconnector_;
};

TEST_F(ReconnectorTest, ComesBackAsTheSamePlayerAfterOneSecond) {
  ServerTest::TestServer server(folder_, Grace(30s));
  LogIn(server);
  const auto start = Reconnector::Clock::now();
  EXPECT_EQ(DropAndWait(), Reconnector::Outcome::Resumed);
  // The first attempt only comes one second after Begin, as the back-off test also shows.
  EXPECT_GE(Reconnector::Clock::now() - start, 1s);
  EXPECT_EQ(reconnector_->Attempts(), 1);
  EXPECT_EQ(reconnector_->Name(), "ann");
  EXPECT_FALSE(reconnector_->Active());
  // A new token came with the login: the next drop is resumed too.
  ASSERT_TRUE(client_->WaitFor(Action::ResumeToken));
  // Needs the fresh token awaited above; without it the second drop could not be resumed.
  EXPECT_EQ(DropAndWait(), Reconnector::Outcome::Resumed);
}

TEST_F(ReconnectorTest, LogsInAfreshWhenTheSeatIsGone) {
  ServerTest::TestServer server(folder_, Grace(1s));
  LogIn(server);
  // A 2.5 s pause plus the one-second wait for the first attempt outlasts the 1 s grace, so there
  // is no seat to resume and a plain login is made instead.
  EXPECT_EQ(DropAndWait(2500ms), Reconnector::Outcome::LoggedInAfresh);
  EXPECT_EQ(reconnector_->Name(), "ann");
}

TEST(ReconnectorBackOff, WaitsOneTwoFourUpToThirtySeconds) {
  auto net = std::make_shared<Tovrel::Net::ClientSessionManager>();
  Reconnector reconnector(net);
  // A port on which nothing listens: every attempt fails at once.
  reconnector.Remember({"127.0.0.1", 9, {{"user", "ann"}}, false}, "ann");
  // Hands over a token directly so the reconnector has something to resume with, without any
  // server.
  reconnector.OnReceiveMessage(Action::ResumeToken, {{"token", "00112233445566778899aabbccddeeff"}});
  const auto start = Reconnector::Clock::now();
  reconnector.Begin(start);
  EXPECT_EQ(reconnector.SecondsToNextAttempt(start), 1);
  auto now = start;
  // The wait doubles after each failed attempt and is capped at 30: 16 doubles to 32, which
  // becomes 30. Each tick lands exactly on the due time, makes one attempt that fails against port
  // 9, and returns None, so seven loops give seven attempts.
  for (int expected : {1, 2, 4, 8, 16, 30, 30}) {
    EXPECT_EQ(reconnector.SecondsToNextAttempt(now), expected);
    now += std::chrono::seconds(expected);
    EXPECT_EQ(reconnector.Tick(now), Reconnector::Outcome::None);
  }
  EXPECT_EQ(reconnector.Attempts(), 7);
  reconnector.GiveUp();
  EXPECT_FALSE(reconnector.Active());
}

}  // namespace

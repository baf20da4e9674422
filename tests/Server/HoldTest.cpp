// What keeps network games and their players going through the ordinary
// timing of real play: idle players answering pings, chat refusals that are
// forgiven over time, public chat during a game, and time limits the server
// can count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServerTestSupport.h"

namespace ServerTest {
namespace {

class HoldTest : public ::testing::Test {
 protected:
  void Start(const std::function<void(Tovrel::Server::ServerSettings&)>& change = {}) {
    auto settings = FastSettings();
    if (change) change(settings);
    server_ = std::make_unique<TestServer>(folder_, settings);
  }
  // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
  // value. A failed login is reported, but the client is still returned.
  std::unique_ptr<TestClient> LoggedIn(const std::string& name) {
    auto client = std::make_unique<TestClient>(server_->Port());
    EXPECT_EQ(client->Login(name, "pw"), name);
    return client;
  }

  TestSupport::TempFolder folder_{"zelvane-server"};
  std::unique_ptr<TestServer> server_;
};

TEST_F(HoldTest, AnIdlePlayerWhoAnswersPingsStaysAndOneWhoDoesNotIsClosed) {
  // With a 1 s idle limit, the 3 s loop below spans three limits.
  Start([](auto& settings) { settings.idle_limit = 1s; });
  auto idle = LoggedIn("idle");
  auto gone = LoggedIn("gone");
  // Neither sends anything; only `idle` reads (and so answers the pings).
  const auto until = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < until) {
    idle->Poll();
    std::this_thread::sleep_for(10ms);
  }
  // gone never read, so it never answered and must be closed.
  EXPECT_TRUE(gone->WaitForClose(2s));
  EXPECT_FALSE(idle->Manager()->IsClosed());
  EXPECT_TRUE(idle->WaitFor(Action::Users, {{"action", "remove"}, {"user", "gone"}}));
}

TEST_F(HoldTest, ChatRefusalsAreForgivenOverTime) {
  // A burst of 1 refuses the second of two back-to-back lines. Each 600 ms pause forgives 1.2
  // strikes at 2 per second, more than the one strike each burst adds, so the count never reaches
  // 3. At 5 lines per second the pause also refills the first line.
  Start([](auto& settings) {
    settings.lobby.chat_burst = 1;
    settings.lobby.chat_lines_per_second = 5;
    settings.lobby.flood_strikes = 3;
    settings.lobby.flood_strikes_forgiven_per_second = 2;
  });
  auto talker = LoggedIn("talker");
  // Two lines at once, now and then: the second one is refused each time,
  // eight refusals in all, but never many at once.
  for (int burst = 0; burst < 8; ++burst) {
    talker->Send(Action::Chat, {{"message", "one"}});
    talker->Send(Action::Chat, {{"message", "two"}});
    ASSERT_TRUE(talker->WaitFor(Action::Error, {{"errno", "400"}})) << burst;
    std::this_thread::sleep_for(600ms);
  }
  EXPECT_TRUE(talker->ReceivesNone(Action::Logout));
  EXPECT_FALSE(talker->Manager()->IsClosed());
}

TEST_F(HoldTest, PublicChatInAGameReachesTheOpponent) {
  Start();
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  auto carol = LoggedIn("carol");
  ann->Send(Action::CreateRoom, {{"rules", RulesText()}});
  const auto joined = ann->WaitFor(Action::JoinRoom);
  ASSERT_TRUE(joined);
  bob->Send(Action::JoinRoom, {{"id", joined->at("id")}});
  ASSERT_TRUE(bob->WaitFor(Action::JoinRoom));
  for (auto* player : {ann.get(), bob.get()}) player->Send(Action::Ready, {{"value", "yes"}});
  for (auto* player : {ann.get(), bob.get()}) ASSERT_TRUE(player->WaitFor(Action::StartGame));
  ann->Send(Action::Chat, {{"message", "good luck"}});
  // Public chat sent during a game reaches both the opponent and carol in the lobby.
  EXPECT_TRUE(bob->WaitFor(Action::Chat, {{"message", "good luck"}, {"from", "ann"}}));
  EXPECT_TRUE(carol->WaitFor(Action::Chat, {{"message", "good luck"}, {"from", "ann"}}));
  // The sender gets no echo of its own line.
  EXPECT_TRUE(ann->ReceivesNone(Action::Chat, {{"message", "good luck"}}));
}

// The operator's notice, given to the admin command while the server runs.
TEST_F(HoldTest, AnAdminNoticeReachesEveryone) {
  Start([this](auto& settings) { settings.notices = true; });
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  // The admin command runs as a separate process and is given only the database file, so the
  // notice reaches the running server through it. The quotes keep the path whole.
  const std::string command = std::string(ZELVANE_SERVER_PROGRAM) + " --database '" + server_->DatabaseFile() +
                              "' admin notice Restart in 5 minutes";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (auto* client : {ann.get(), bob.get()})
    EXPECT_TRUE(client->WaitFor(Action::Message, {{"message", "Restart in 5 minutes"}}));
  // No second copy within 1.5 s, so the notice is delivered once.
  EXPECT_TRUE(ann->ReceivesNone(Action::Message, {}, 1500ms)) << "once";
  const std::string empty =
      std::string(ZELVANE_SERVER_PROGRAM) + " --database '" + server_->DatabaseFile() + "' admin notice 2>/dev/null";
  // Without any text the command must fail; its error output is discarded.
  EXPECT_NE(std::system(empty.c_str()), 0);
}

struct LimitCase {
  const char* name;
  // Time limits for a turn and for a round; 0 leaves that limit unset in these cases.
  float turn, round;
};

class TimeLimitTest : public HoldTest, public ::testing::WithParamInterface<LimitCase> {};

// Values run from a second past a day up to near the largest float, and each must be refused with
// error 303.
TEST_P(TimeLimitTest, OverADayIsRefusedWithAClearError) {
  Start();
  auto ann = LoggedIn("ann");
  ann->Send(Action::CreateRoom, {{"rules", RulesText([](auto& rules) {
                                    rules.turnTimeLimit = GetParam().turn;
                                    rules.roundTimeLimit = GetParam().round;
                                  })}});
  const auto error = ann->WaitFor(Action::Error, {{"errno", "303"}});
  ASSERT_TRUE(error);
  EXPECT_NE(error->at("msg").find("24 hours"), std::string::npos) << error->at("msg");
  EXPECT_TRUE(ann->ReceivesNone(Action::JoinRoom));
  // A day itself is a limit the server counts.
  ann->Send(Action::CreateRoom, {{"rules", RulesText([](auto& rules) { rules.roundTimeLimit = 86400; })}});
  EXPECT_TRUE(ann->WaitFor(Action::JoinRoom));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLimitTest,
                         ::testing::Values(LimitCase{"Round1e12", 0, 1e12f}, LimitCase{"Round1e30", 0, 1e30f},
                                           LimitCase{"Round3p4e38", 0, 3.4e38f}, LimitCase{"Turn1e12", 1e12f, 0},
                                           LimitCase{"Turn1e30", 1e30f, 0}, LimitCase{"Turn3p4e38", 3.4e38f, 0},
                                           LimitCase{"TurnADayAndASecond", 86401, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ServerTest

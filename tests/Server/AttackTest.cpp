// Hostile clients from many addresses (each 127.x.y.z is a peer of its own):
// each gets bounded work and a bounded share, and everyone else is served.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "RawClient.h"
#include "ServerTestSupport.h"
#include "Support/LogCapture.h"

namespace ServerTest {
namespace {

using Clock = std::chrono::steady_clock;

// Each test starts its own server in its own temporary folder; Start must run before Port, and
// Accounts reads the accounts file that server writes.
class AttackTest : public ::testing::Test {
 protected:
  // FastSettings are adjusted by the optional `change`; the Minimal hash cost keeps logins cheap
  // unless a test passes a costlier one.
  void Start(const std::function<void(Tovrel::Server::ServerSettings&)>& change = {},
             Tovrel::Server::HashCost cost = Tovrel::Server::HashCost::Minimal()) {
    auto settings = FastSettings();
    if (change) change(settings);
    server_ = std::make_unique<TestServer>(folder_, settings, cost);
  }
  int Port() const { return server_->Port(); }
  // Reads account names straight from accounts.db in the test folder, apart from the server's
  // connections.
  std::vector<std::string> Accounts() {
    return Tovrel::Server::Accounts(folder_.File("accounts.db"), Tovrel::Server::HashCost::Minimal()).Names();
  }

  TestSupport::TempFolder folder_{"zelvane-attack"};
  std::unique_ptr<TestServer> server_;
};

std::string Address(int n) {
  return "127.0." + std::to_string(n / 250 + 1) + "." + std::to_string(n % 250 + 1);
}

// Registrations cost an Interactive hash and each address may make 3 new accounts; 80 logins come
// from 20 addresses (n % 20), four per address.
TEST_F(AttackTest, ARegistrationFloodFromClientsThatLeaveNeitherDelaysLoginsNorMakesTheirAccounts) {
  TestSupport::LogCapture log;
  Start([](auto& settings) { settings.lobby.login_guard.registration_burst = 3; },
        Tovrel::Server::HashCost::Interactive());
  {
    // Ann's account is made before the flood, in its own scope so that connection closes first.
    TestClient ann(Port());
    ASSERT_EQ(ann.Login("ann", "pw"), "ann");
  }
  // 20 addresses, each sending new names' logins with long passwords and
  // leaving at once.
  for (int n = 0; n < 80; ++n) {
    // The RawClient goes out of scope at the end of each pass, so every flooder closes right after
    // its one login frame.
    RawClient flood(Port(), 0, Address(n % 20));
    flood.SendFrame(LoginPacket("new" + std::to_string(n), std::string(1000, 'p')));
  }
  // Timing starts after the flood is sent, so any hashing the server still does for flooders that
  // left would delay ann's login here.
  const auto start = Clock::now();
  TestClient ann(Port());
  EXPECT_EQ(ann.Login("ann", "pw"), "ann");
  EXPECT_LT(Clock::now() - start, 2s);
  // Stopping the server first lets Accounts count whatever the flood managed to create.
  server_.reset();
  const auto accounts = Accounts();
  EXPECT_LE(accounts.size(), 2u);
  // Every account made is logged, for a client still there or not.
  for (const auto& name : accounts) EXPECT_TRUE(log.Contains("New account " + name)) << name;
}

// `name` becomes the suffix of the test's name; `errno_text` is the error code the refusal must
// carry.
struct LoginCase {
  const char* name;
  std::string user, password, version, errno_text;
};

class RefusedLoginTest : public AttackTest, public ::testing::WithParamInterface<LoginCase> {};

// Each case must get its error, then the close, and leave accounts.db without any account.
TEST_P(RefusedLoginTest, IsRefusedAndMakesNoAccount) {
  Start();
  const LoginCase& login = GetParam();
  RawClient raw(Port());
  raw.SendFrame(LoginPacket(login.user, login.password, login.version));
  EXPECT_TRUE(raw.WaitForText(R"("errno":")" + login.errno_text + '"'));
  EXPECT_TRUE(raw.WaitForClose());
  EXPECT_TRUE(Accounts().empty());
}

// A 1025-byte password is refused with 202 while 1024 bytes pass in the next test; nan, inf and
// -nan versions give 201; names that look like "Guest" through separators or a 5 for s, or are
// only separators, give 203.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedLoginTest,
                         ::testing::Values(LoginCase{"EmptyPassword", "ann", "", "1.0000", "202"},
                                           LoginCase{"PasswordOver1024Bytes", "ann", std::string(1025, 'p'), "1.0000",
                                                     "202"},
                                           LoginCase{"VersionNan", "ann", "pw", "nan", "201"},
                                           LoginCase{"VersionInf", "ann", "pw", "inf", "201"},
                                           LoginCase{"VersionMinusNan", "ann", "pw", "-nan", "201"},
                                           LoginCase{"GuestWithUnderscore", "Guest_1234", "pw", "1.0000", "203"},
                                           LoginCase{"GuestWithDigitForS", "Gue5t1234", "pw", "1.0000", "203"},
                                           LoginCase{"GuestWithSeparators", "g.u.e.s.t.12", "pw", "1.0000", "203"},
                                           LoginCase{"OnlyDots", "...", "pw", "1.0000", "203"},
                                           LoginCase{"OnlySeparators", ".-_", "pw", "1.0000", "203"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AttackTest, APasswordOf1024BytesIsAccepted) {
  Start();
  RawClient raw(Port());
  raw.SendFrame(LoginPacket("ann", std::string(1024, 'p')));
  EXPECT_TRUE(raw.WaitForText(R"("login":{"user":"ann"})"));
}

// Logs in from `source` and says whether it was let in.
bool LogsIn(int port, const std::string& source, const std::string& user, const std::string& password) {
  // Reads a single frame: an error, a close or no answer all count as refused.
  RawClient raw(port, 0, source);
  raw.SendFrame(LoginPacket(user, password));
  const auto answer = raw.ReadFrame();
  return answer && answer->find(R"("login":)") != std::string::npos;
}

TEST_F(AttackTest, WrongPasswordsMakeTheAccountAndTheAddressWait) {
  TestSupport::LogCapture log;
  Start();
  // Five accounts are made from one address so later guesses have real targets.
  for (const char* name : {"ann", "bob", "cy", "dee", "eve"}) ASSERT_TRUE(LogsIn(Port(), "127.0.9.1", name, "right"));
  // Guesses at one account from several addresses: then even the right
  // password waits.
  for (int guess = 0; guess < 4; ++guess) EXPECT_FALSE(LogsIn(Port(), Address(guess), "ann", "wrong"));
  // A fifth, fresh address with the right password is still refused, so the wait follows the
  // account, not only the addresses.
  EXPECT_FALSE(LogsIn(Port(), "127.0.9.2", "ann", "right"));
  EXPECT_TRUE(log.Contains("login refused for ann from 127.0.1.1 (wrong password)"));
  EXPECT_TRUE(log.Contains("login refused for ann from 127.0.9.2 (Too many wrong passwords"));
  // Guesses at several accounts from one address: that address waits.
  for (const char* name : {"bob", "cy", "dee", "eve"}) EXPECT_FALSE(LogsIn(Port(), "127.0.9.3", name, "wrong"));
  EXPECT_FALSE(LogsIn(Port(), "127.0.9.3", "bob", "right"));
  EXPECT_TRUE(LogsIn(Port(), "127.0.9.4", "bob", "right"));
}

TEST_F(AttackTest, RegistrationsFromOneAddressAreThrottled) {
  Start([](auto& settings) { settings.lobby.login_guard.registration_burst = 3; });
  // With registration_burst 3, one address makes three new accounts and the fourth new name is
  // refused there but accepted from another address.
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(LogsIn(Port(), "127.0.8.1", "new" + std::to_string(n), "pw"));
  EXPECT_FALSE(LogsIn(Port(), "127.0.8.1", "new3", "pw"));
  EXPECT_TRUE(LogsIn(Port(), "127.0.8.2", "new3", "pw"));
  // Existing accounts still log in from there.
  EXPECT_TRUE(LogsIn(Port(), "127.0.8.1", "new0", "pw"));
}

TEST_F(AttackTest, PacketsWithoutActionsCountAgainstTheRateLimit) {
  Start();
  std::string empties;
  // 500 empty objects, each ended by a NUL, go out in one frame; none has an action, yet each must
  // be counted.
  for (int n = 0; n < 500; ++n) empties += std::string("{}") + '\0';
  // Once before login and once after, each on a new connection, since the first is closed by the
  // server.
  for (bool logged_in : {false, true}) {
    RawClient raw(Port());
    if (logged_in) {
      raw.SendFrame(LoginPacket("ann", "pw"));
      ASSERT_TRUE(raw.WaitForText(R"("login":)"));
    }
    raw.SendFrame(empties);
    EXPECT_TRUE(raw.WaitForText(R"("errno":"400")")) << logged_in;
    EXPECT_TRUE(raw.WaitForClose()) << logged_in;
  }
}

TEST_F(AttackTest, AFlooderPutOutIsCutOffSoonThoughItGoesOnSending) {
  // With a 10 s handshake limit, only the flood limit can close the connection within the 3 s the
  // test allows.
  Start([](auto& settings) { settings.handshake_limit = 10s; });
  std::string empties;
  for (int n = 0; n < 500; ++n) empties += std::string("{}") + '\0';
  RawClient raw(Port());
  const auto start = Clock::now();
  // SendFrame returns false once the server has closed; the 6 s bound stops the loop should it
  // never close.
  while (Clock::now() - start < 6s && raw.SendFrame(empties)) {
  }
  EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(AttackTest, OneAddressHasAShareOfUsersAndRooms) {
  // One address may hold 3 users and 2 rooms; all logins below use the same name and password.
  Start([](auto& settings) {
    settings.lobby.max_users_per_address = 3;
    settings.lobby.max_rooms_per_address = 2;
  });
  std::vector<std::unique_ptr<RawClient>> guests;
  for (int n = 0; n < 3; ++n) {
    guests.push_back(std::make_unique<RawClient>(Port(), 0, "127.0.7.1"));
    guests.back()->SendFrame(LoginPacket("guest", "tawny"));
    ASSERT_TRUE(guests.back()->WaitForText(R"("login":)"));
  }
  RawClient fourth(Port(), 0, "127.0.7.1");
  fourth.SendFrame(LoginPacket("guest", "tawny"));
  EXPECT_TRUE(fourth.WaitForText(R"("errno":"204")"));
  EXPECT_TRUE(LogsIn(Port(), "127.0.7.2", "guest", "tawny"));

  // The createRoom packet is built by hand: dump escapes the rules text as a JSON string, and the
  // NUL ends the packet.
  const std::string create = R"({"createRoom":{"rules":)" + nlohmann::json(RulesText()).dump() + "}}" + '\0';
  for (int n = 0; n < 3; ++n) guests[static_cast<std::size_t>(n)]->SendFrame(create);
  EXPECT_TRUE(guests[0]->WaitForText(R"("joinRoom":)"));
  EXPECT_TRUE(guests[1]->WaitForText(R"("joinRoom":)"));
  // Two guests get rooms and the third gets 307, the per-address room share.
  EXPECT_TRUE(guests[2]->WaitForText(R"("errno":"307")"));
}

TEST_F(AttackTest, OneAddressHasAShareOfHandshakes) {
  Start([](auto& settings) {
    // Four connections that never finish the handshake fill the address's share; the fifth is
    // closed within 2 s although the handshake limit is 10 s, while the first stays open.
    settings.handshakes_per_address = 4;
    settings.handshake_limit = 10s;
  });
  std::vector<std::unique_ptr<SilentConnection>> idle;
  for (int n = 0; n < 4; ++n) idle.push_back(std::make_unique<SilentConnection>(Port(), "127.0.6.1"));
  SilentConnection fifth(Port(), "127.0.6.1");
  EXPECT_TRUE(fifth.IsClosed(2s));
  EXPECT_FALSE(idle[0]->IsClosed(100ms));
  EXPECT_TRUE(LogsIn(Port(), "127.0.6.2", "guest", "tawny"));
}

TEST_F(AttackTest, HandshakesGetLessTimeWhenConnectionsRunShort) {
  // Six silent connections of 8 allowed; the seventh, from a new address, is expected to close
  // within 4 s, sooner than the 10 s limit, so the 1 s crowded limit must apply.
  Start([](auto& settings) {
    settings.max_connections = 8;
    settings.handshake_limit = 10s;
    settings.crowded_handshake_limit = 1s;
  });
  std::vector<std::unique_ptr<SilentConnection>> idle;
  for (int n = 0; n < 6; ++n) idle.push_back(std::make_unique<SilentConnection>(Port(), Address(n)));
  SilentConnection late(Port(), Address(6));
  EXPECT_TRUE(late.IsClosed(4s));
}

TEST_F(AttackTest, AnUnchangedAfkIsNotBroadcast) {
  Start();
  TestClient ann(Port());
  TestClient bob(Port());
  ASSERT_TRUE(ann.Login("ann", "pw") && bob.Login("bob", "pw"));
  // The same AFK value sent three times changes ann's state only once; the later chat line marks
  // the point where bob has heard everything ann sent before it.
  for (int n = 0; n < 3; ++n) ann.Send(Action::Afk, {{"value", "yes"}});
  ann.Send(Action::Chat, {{"message", "after"}});
  ASSERT_TRUE(bob.WaitFor(Action::Chat, {{"message", "after"}}));
  const auto& all = bob.All();
  // Exactly one "set" about ann reaches bob.
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const Received& received) {
                            return received.action == Action::Users && received.args.at("user") == "ann" &&
                                   received.args.at("action") == "set";
                          }),
            1);
}

// Within the list window a user hears only the newest change of each user
// and room, and hears it before any later packet: bob arrives and makes and
// leaves five rooms; ann hears of bob once, already back in the lobby, no
// room at all, and only then bob's chat line. Without a window every change
// arrives (11 "users" and 10 "rooms" packets).
struct ListStormCase {
  // Suffix of the test's name.
  const char* name;
  // Length of the list window; 0 sends every change at once.
  int window_ms;
  // How many "users" packets about bob and "rooms" packets ann should get.
  long users, rooms;
};

class ListStormTest : public AttackTest, public ::testing::WithParamInterface<ListStormCase> {};

TEST_P(ListStormTest, ChangesOfOneEntryAreCoalescedAndComeBeforeLaterPackets) {
  Start([](auto& settings) { settings.lobby.list_window = std::chrono::milliseconds(GetParam().window_ms); });
  TestClient ann(Port());
  TestClient bob(Port());
  ASSERT_TRUE(ann.Login("ann", "pw"));
  // Ann waits for her own entry so her list is in place before bob arrives.
  ASSERT_TRUE(ann.WaitFor(Action::Users, {{"user", "ann"}}));
  ASSERT_TRUE(bob.Login("bob", "pw"));
  // Five create and leave pairs: 10 room changes, and each one also changes bob's status.
  for (int n = 0; n < 5; ++n) {
    bob.Send(Action::CreateRoom, {{"rules", RulesText()}});
    bob.Send(Action::LeaveRoom, {});
  }
  bob.Send(Action::Chat, {{"message", "after"}});
  ASSERT_TRUE(ann.WaitFor(Action::Chat, {{"message", "after"}}));
  const auto& all = ann.All();
  const auto about_bob = [](const Received& received) {
    return received.action == Action::Users && received.args.at("user") == "bob";
  };
  EXPECT_EQ(std::count_if(all.begin(), all.end(), about_bob), GetParam().users);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Received& r) { return r.action == Action::Rooms; }),
            GetParam().rooms);
  // The last packet about bob must show him chatting; with a window it is the single "add", since
  // ann never heard of bob before.
  const auto last = std::find_if(all.rbegin(), all.rend(), about_bob);
  ASSERT_NE(last, all.rend());
  EXPECT_EQ(last->args.at("status"), "chatting");
  if (GetParam().window_ms > 0) {
    EXPECT_EQ(last->args.at("action"), "add");
  }
}

// Without a window 11 "users" and 10 "rooms" packets arrive; within 500 ms only 1 and 0.
INSTANTIATE_TEST_SUITE_P(Windows, ListStormTest,
                         ::testing::Values(ListStormCase{"EachChangeAtOnce", 0, 11, 10},
                                           ListStormCase{"CoalescedInAWindow", 500, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttackTest, RepeatedRefusalsAreLoggedAFewTimesAndConnectionsWithTheirAddress) {
  TestSupport::LogCapture log;
  Start([](auto& settings) {
    // A burst of 2 and 0.1 connections a second leave most of the 200 connections refused.
    settings.connection_burst = 2;
    settings.connections_per_second = 0.1;
  });
  // Each SilentConnection is a temporary, closed at the end of its statement.
  for (int n = 0; n < 200; ++n) SilentConnection(Port(), "127.0.5.1");
  // Gives the server time to log the refusals and the summary line before the log is read.
  std::this_thread::sleep_for(1500ms);
  EXPECT_LE(log.Count("Refused a connection from 127.0.5.1"), 10);
  EXPECT_TRUE(log.Contains("more connections (not logged one by one)"));
  // Accepted connections are logged with their address.
  EXPECT_TRUE(log.Contains("connected from 127.0.5.1"));
}

TEST_F(AttackTest, ALockedDatabaseIsLogged) {
  TestSupport::LogCapture log;
  Start();
  sqlite3* db = nullptr;
  // An exclusive transaction opened outside the server locks the database for the whole login.
  ASSERT_EQ(sqlite3_open(server_->DatabaseFile().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(LogsIn(Port(), "127.0.4.1", "ann", "pw"));
  // Rolling back and closing release the lock.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_TRUE(log.Contains("database is locked"));
}

}  // namespace
}  // namespace ServerTest

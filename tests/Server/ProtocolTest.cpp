// The server through real TLS on loopback, with the game's own client
// library as the peer.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace ServerTest {
namespace {

// Each test gets a fresh temporary folder and its own server built on it. folder_ is declared
// before server_, so it is constructed first and destroyed last.
class ProtocolTest : public ::testing::Test {
 protected:
  // A client logged in as `name` (password "pw").
  std::unique_ptr<TestClient> LoggedIn(const std::string& name) {
    // EXPECT rather than ASSERT: a failed login is recorded but the client is still returned. With
    // registration on, the first login of a free name creates its account with password "pw".
    auto client = std::make_unique<TestClient>(server_.Port());
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(client->Login(name, "pw"), name);
    return client;
  }



  // The end of a game as both players see it.
  static void ExpectGameOver(TestClient& leaver, TestClient& opponent, const std::string& room) {
    // The opponent sees the game end, its room left and the room removed from the list, while the
    // leaver only sees its own room left.
    EXPECT_TRUE(opponent.WaitFor(Action::LeaveGame));
    EXPECT_TRUE(opponent.WaitFor(Action::LeaveRoom));
    EXPECT_TRUE(opponent.WaitFor(Action::Rooms, {{"action", "remove"}, {"id", room}}));
    EXPECT_TRUE(leaver.WaitFor(Action::LeaveRoom));
  }

  TestSupport::TempFolder folder_{"zelvane-server"};
  TestServer server_{folder_};
};

TEST_F(ProtocolTest, LoginListsEveryUserAndTellsTheOthers) {
  auto ann = LoggedIn("ann");
  // Her own entry arrives too, as chatting and not away.
  EXPECT_TRUE(ann->WaitFor(Action::Users, {{"action", "add"}, {"user", "ann"}, {"status", "chatting"}, {"afk", "no"}}));
  ann->Send(Action::CreateRoom, {{"rules", RulesText()}});
  ASSERT_TRUE(ann->WaitFor(Action::JoinRoom));

  auto bob = LoggedIn("bob");
  // A later arrival sees ann's entry already in the room state, and then the room itself with ann
  // as white and her rules.
  EXPECT_TRUE(bob->WaitFor(Action::Users, {{"action", "add"}, {"user", "ann"}, {"status", "inRoom"}}));
  EXPECT_TRUE(bob->WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}}));
  EXPECT_TRUE(bob->WaitFor(Action::Rooms, {{"action", "add"}, {"white", "ann"}, {"rules", RulesText()}}));
  EXPECT_TRUE(ann->WaitFor(Action::Users, {{"action", "add"}, {"user", "bob"}}));
}

TEST_F(ProtocolTest, TheAccountKeepsTheSpellingOfItsFirstLogin) {
  LoggedIn("Ann.B");
  TestClient again(server_.Port());
  // The name is looked up without regard to case, and the reply carries the spelling stored at the
  // first login.
  EXPECT_EQ(again.Login("ANN.b", "pw"), "Ann.B");
}

// One refused login: the name, password and version sent, and the errno expected.
struct Refusal {
  const char* name;
  const char* user;
  const char* password;
  const char* version;
  const char* errno_text;
};

class LoginRefusalTest : public ProtocolTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefusalTest, IsAnErrorWithAMessageThenLogoutAndClose) {
  // Creates ann first so that "WrongPassword" meets an existing account.
  LoggedIn("ann");  // the account exists with password "pw"
  TestClient client(server_.Port());
  // Login returns no name when the server refuses.
  EXPECT_FALSE(client.Login(GetParam().user, GetParam().password, GetParam().version));
  const auto error = client.WaitFor(Action::Error, {{"errno", GetParam().errno_text}});
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->at("msg").empty());
  EXPECT_TRUE(client.WaitFor(Action::Logout));
  EXPECT_TRUE(client.WaitForClose());
}

// 202 covers a wrong password, including a guest's. 201 covers a version below the server's or one
// that is not a number. 203 covers a one-letter name, a blank inside the name, thirteen letters,
// or a name shaped like a guest's. The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(Cases, LoginRefusalTest,
                         ::testing::Values(Refusal{"WrongPassword", "ann", "nope", "1.0000", "202"},
                                           Refusal{"OldVersion", "ann", "pw", "0.9000", "201"},
                                           Refusal{"NoVersionNumber", "ann", "pw", "new", "201"},
                                           Refusal{"WrongGuestPassword", "guest", "pw", "1.0000", "202"},
                                           Refusal{"NameTooShort", "a", "pw", "1.0000", "203"},
                                           Refusal{"NameWithBlank", "an n", "pw", "1.0000", "203"},
                                           Refusal{"NameTooLong", "abcdefghijklm", "pw", "1.0000", "203"},
                                           Refusal{"NameOfAGuest", "Guest1234", "pw", "1.0000", "203"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProtocolTest, AnythingBeforeTheLoginIsRefused) {
  TestClient client(server_.Port());
  client.Send(Action::Chat, {{"message", "hello"}});
  // Any action before a login is answered with 101, then a logout and a closed connection.
  EXPECT_TRUE(client.WaitFor(Action::Error, {{"errno", "101"}}));
  EXPECT_TRUE(client.WaitFor(Action::Logout));
  EXPECT_TRUE(client.WaitForClose());
}

TEST_F(ProtocolTest, GuestsGetNamesOfTheirOwn) {
  TestClient first(server_.Port());
  TestClient second(server_.Port());
  // "guest" and "Guest" both log in as guests with the password "tawny".
  const auto one = first.Login("guest", "tawny");
  const auto two = second.Login("Guest", "tawny");
  ASSERT_TRUE(one && two);
  EXPECT_NE(*one, *two);
  // 9 characters means "Guest" plus four more.
  for (const auto& name : {*one, *two}) EXPECT_TRUE(name.starts_with("Guest") && name.size() == 9) << name;
}

TEST_F(ProtocolTest, ASecondLoginReplacesTheFirstSession) {
  auto first = LoggedIn("ann");
  auto second = LoggedIn("ann");
  // The older connection is logged out and closed, while the newer one keeps the name and can
  // still chat.
  EXPECT_TRUE(first->WaitFor(Action::Logout));
  EXPECT_TRUE(first->WaitForClose());
  auto bob = LoggedIn("bob");
  second->Send(Action::Chat, {{"message", "still here"}});
  EXPECT_TRUE(bob->WaitFor(Action::Chat, {{"from", "ann"}, {"message", "still here"}}));
}

TEST_F(ProtocolTest, PublicChatReachesTheOthersButNotItsSender) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  // The control byte and the trailing newline are removed, so "hi\x01 all\n" arrives as "hi all".
  // A public line carries no "to" and is not echoed to its sender.
  ann->Send(Action::Chat, {{"message", "hi\x01 all\n"}});
  const auto line = bob->WaitFor(Action::Chat, {{"from", "ann"}});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->at("message"), "hi all");
  EXPECT_EQ(line->count("to"), 0u);
  EXPECT_TRUE(ann->ReceivesNone(Action::Chat));
}

TEST_F(ProtocolTest, PrivateChatReachesOnlyItsRecipient) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  auto carol = LoggedIn("carol");
  // "BOB" finds bob without regard to case and is reported back as "bob".
  ann->Send(Action::Chat, {{"message", "psst"}, {"to", "BOB"}});
  EXPECT_TRUE(bob->WaitFor(Action::Chat, {{"from", "ann"}, {"to", "bob"}, {"message", "psst"}}));
  EXPECT_TRUE(carol->ReceivesNone(Action::Chat));

  // An unknown recipient gives the sender a notice with no "from" whose text names the missing
  // user.
  ann->Send(Action::Chat, {{"message", "psst"}, {"to", "nobody"}});
  const auto notice = ann->WaitFor(Action::Chat);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->count("from"), 0u);
  EXPECT_NE(notice->at("message").find("nobody"), std::string::npos);
}

TEST_F(ProtocolTest, ChatLinesAreCutTo512Bytes) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  // 600 bytes go in and the first 512 come out.
  ann->Send(Action::Chat, {{"message", std::string(600, 'x')}});
  const auto line = bob->WaitFor(Action::Chat);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->at("message"), std::string(512, 'x'));
}

TEST_F(ProtocolTest, AfkIsBroadcast) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  ann->Send(Action::Afk, {{"value", "yes"}});
  // Arrives as a "set" of ann's entry with the new afk flag and her unchanged status.
  EXPECT_TRUE(
      bob->WaitFor(Action::Users, {{"action", "set"}, {"user", "ann"}, {"afk", "yes"}, {"status", "chatting"}}));
}

TEST_F(ProtocolTest, CreateJoinAndLeaveRooms) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  auto carol = LoggedIn("carol");

  // Rules with an unknown game rule are refused with 303.
  ann->Send(Action::CreateRoom, {{"rules", "{\"gameRule\":\"Nonsense\"}"}});
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "303"}}));

  ann->Send(Action::CreateRoom,
            {{"rules", RulesText([](auto& rules) { rules.gameRule = Tovrel::Zelvane::GameRule::Special; })}});
  const auto added = carol->WaitFor(Action::Rooms, {{"action", "add"}, {"white", "ann"}});
  ASSERT_TRUE(added);
  // The room id is taken from the lobby's announcement. A room with only its creator has no
  // "black".
  const std::string id = added->at("id");
  EXPECT_EQ(added->count("black"), 0u);
  EXPECT_TRUE(ann->WaitFor(Action::JoinRoom, {{"id", id}}));
  EXPECT_TRUE(carol->WaitFor(Action::Users, {{"action", "set"}, {"user", "ann"}, {"status", "inRoom"}}));
  ann->Send(Action::CreateRoom, {{"rules", RulesText()}});
  // Creating a second room while in one gives 302.
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "302"}}));

  bob->Send(Action::JoinRoom, {{"id", "999"}});
  // An unknown room id gives 300.
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "300"}}));
  bob->Send(Action::JoinRoom, {{"id", id}});
  // Joining fills the black seat, and both players then see each other as not ready.
  EXPECT_TRUE(carol->WaitFor(Action::Rooms, {{"action", "set"}, {"id", id}, {"white", "ann"}, {"black", "bob"}}));
  EXPECT_TRUE(bob->WaitFor(Action::JoinRoom, {{"id", id}}));
  for (auto* player : {ann.get(), bob.get()}) {
    EXPECT_TRUE(player->WaitFor(Action::Ready, {{"user", "ann"}, {"value", "no"}}));
    EXPECT_TRUE(player->WaitFor(Action::Ready, {{"user", "bob"}, {"value", "no"}}));
  }
  carol->Send(Action::JoinRoom, {{"id", id}});
  // A third player cannot join a full room: 301.
  EXPECT_TRUE(carol->WaitFor(Action::Error, {{"errno", "301"}}));

  ann->Send(Action::LeaveRoom, {});
  EXPECT_TRUE(ann->WaitFor(Action::LeaveRoom));
  // When white leaves, the room stays with only bob as black. When bob, the last player, leaves,
  // it is removed, and leaving again gives 304.
  EXPECT_TRUE(carol->WaitFor(Action::Rooms, {{"action", "set"}, {"id", id}, {"black", "bob"}}));
  bob->Send(Action::LeaveRoom, {});
  EXPECT_TRUE(carol->WaitFor(Action::Rooms, {{"action", "remove"}, {"id", id}}));
  bob->Send(Action::LeaveRoom, {});
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "304"}}));
}

TEST_F(ProtocolTest, ReadyIsRelayedAndTwoReadyPlayersStartTheGame) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  auto carol = LoggedIn("carol");
  StartGame(*ann, *bob);
  // StartGame makes both players ready, after which the lobby sees both as playing.
  EXPECT_TRUE(carol->WaitFor(Action::Users, {{"user", "ann"}, {"status", "playing"}}));
  EXPECT_TRUE(carol->WaitFor(Action::Users, {{"user", "bob"}, {"status", "playing"}}));
  // Players in a game do not get the lobby's public chat.
  carol->Send(Action::Chat, {{"message", "anyone?"}});
  EXPECT_TRUE(ann->ReceivesNone(Action::Chat));
}

TEST_F(ProtocolTest, AWholeGameToItsEnd) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  const std::string room = StartGame(*ann, *bob);
  // White stacks four in column 0; Black answers in column 1.
  for (int turn = 0; turn < 3; ++turn) {
    Move(*ann, *bob, 0, "0");
    Move(*bob, *ann, 1, "1");
  }
  Move(*ann, *bob, 0, "0");
  // Both clients report the same score. A score that differs from the server's is 309, as the next
  // test shows.
  for (auto* player : {ann.get(), bob.get()}) player->Send(Action::Score, {{"whites", "1"}, {"blacks", "0"}});
  // The next round is Black's to start.
  Move(*bob, *ann, 3, "1");
  EXPECT_TRUE(ann->ReceivesNone(Action::Error));
  EXPECT_TRUE(bob->ReceivesNone(Action::Error));

  ann->Send(Action::LeaveGame, {});
  ExpectGameOver(*ann, *bob, room);
  EXPECT_TRUE(bob->WaitFor(Action::Users, {{"user", "ann"}, {"status", "chatting"}}));
}

TEST_F(ProtocolTest, AScoreThatDiffersFromTheServersIsAnError) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  StartGame(*ann, *bob);
  bob->Send(Action::Score, {{"whites", "0"}, {"blacks", "1"}});
  // Bob claims a black win before any move, which does not match the server's count.
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "309"}}));
}

// One refused move: who sends it, its counter type and column, and the errno expected.
struct BadMove {
  const char* name;
  bool by_white;
  const char* type;
  const char* column;
  const char* errno_text;
};

class BadMoveTest : public ProtocolTest, public ::testing::WithParamInterface<BadMove> {};

TEST_P(BadMoveTest, EndsTheGame) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  const std::string room = StartGame(*ann, *bob);
  TestClient& culprit = GetParam().by_white ? *ann : *bob;
  TestClient& other = GetParam().by_white ? *bob : *ann;
  culprit.Send(Action::DropCounter, {{"type", GetParam().type}, {"column", GetParam().column}});
  EXPECT_TRUE(culprit.WaitFor(Action::Error, {{"errno", GetParam().errno_text}}));
  ExpectGameOver(culprit, other, room);
  // The refused move is never relayed to the other player within 100 ms.
  EXPECT_TRUE(other.ReceivesNone(Action::DropCounter, {}, 100ms));
}

// "OutOfTurn" is Black moving while White starts and gives 305. Every other case gives 306: column
// 7 past the default grid, a negative column, the opponent's counter type, special counter "3"
// under the default rules, or a column that is not a number.
INSTANTIATE_TEST_SUITE_P(Cases, BadMoveTest,
                         ::testing::Values(BadMove{"OutOfTurn", false, "1", "3", "305"},
                                           BadMove{"ColumnPastTheGrid", true, "0", "7", "306"},
                                           BadMove{"NegativeColumn", true, "0", "-1", "306"},
                                           BadMove{"OpponentsCounter", true, "1", "3", "306"},
                                           BadMove{"SpecialCounterInClassic", true, "3", "3", "306"},
                                           BadMove{"NotANumber", true, "0", "three", "306"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProtocolTest, ALostConnectionEndsTheGame) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  // Destroying the client drops its connection without a logout. Ann sees the game end and then
  // bob's user entry removed.
  bob.reset();  // gone without a word
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveRoom));
  EXPECT_TRUE(ann->WaitFor(Action::Rooms, {{"action", "remove"}, {"id", room}}));
  EXPECT_TRUE(ann->WaitFor(Action::Users, {{"action", "remove"}, {"user", "bob"}}));
}

TEST_F(ProtocolTest, LogoutDuringAGameEndsIt) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  const std::string room = StartGame(*ann, *bob);
  // A logout mid-game ends the game and the room for ann and closes bob's connection.
  bob->Send(Action::Logout, {});
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(ann->WaitFor(Action::Rooms, {{"action", "remove"}, {"id", room}}));
  EXPECT_TRUE(bob->WaitForClose());
}

TEST_F(ProtocolTest, ARoundTimeOutBeforeTheLimitIsRefused) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  StartGame(*ann, *bob, RulesText([](auto& rules) { rules.roundTimeLimit = 60; }));
  ann->Send(Action::RoundTimeOut, {});
  // The limit is 60 s and the claim comes at once, so it is refused with 310 and not relayed.
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "310"}}));
  EXPECT_TRUE(bob->ReceivesNone(Action::RoundTimeOut, {}, 100ms));
}

TEST_F(ProtocolTest, ARoundTimeOutCostsAPointAndStartsTheNextRound) {
  auto ann = LoggedIn("ann");
  auto bob = LoggedIn("bob");
  StartGame(*ann, *bob, RulesText([](auto& rules) { rules.roundTimeLimit = 1; }));
  // Waits out the 1 s round limit so the claim is accepted.
  std::this_thread::sleep_for(1s);
  ann->Send(Action::RoundTimeOut, {});
  // White's score becomes -1: the round lost on time costs White a point.
  ann->Send(Action::Score, {{"whites", "-1"}, {"blacks", "0"}});
  EXPECT_TRUE(bob->WaitFor(Action::RoundTimeOut));
  // Bob's client answers as the game does: the same news and its score.
  bob->Send(Action::RoundTimeOut, {});
  bob->Send(Action::Score, {{"whites", "-1"}, {"blacks", "0"}});
  // Black starts the second round.
  Move(*bob, *ann, 2, "1");
  EXPECT_TRUE(ann->ReceivesNone(Action::Error, {}, 100ms));
  EXPECT_TRUE(bob->ReceivesNone(Action::Error, {}, 100ms));
}

TEST_F(ProtocolTest, ActionsOutsideAGameAreErrorsOrIgnored) {
  auto ann = LoggedIn("ann");
  ann->Send(Action::Ready, {{"value", "yes"}});
  // Ready outside a room gives 304.
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "304"}}));
  // A move or LeaveGame outside a game is ignored, with no 305 within 100 ms. A "rooms" message
  // from a client is refused with 100.
  ann->Send(Action::DropCounter, {{"type", "0"}, {"column", "0"}});
  ann->Send(Action::LeaveGame, {});
  ann->Send(Action::Rooms, {{"action", "add"}});
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", "100"}}));
  EXPECT_TRUE(ann->ReceivesNone(Action::Error, {{"errno", "305"}}, 100ms));
}

// Only the folder is shared. Each test builds its own server with the settings it changes.
class ServerLimitsTest : public ::testing::Test {
 protected:
  TestSupport::TempFolder folder_{"zelvane-server"};
};

TEST_F(ServerLimitsTest, ASilentMoverCountsAsHavingLeft) {
  auto settings = FastSettings();
  // With a 0.5 s turn limit and 100 ms grace, White never moving gives ann 102 within 5 s, and bob
  // sees the game end.
  settings.lobby.game_timing.grace = 100ms;
  TestServer server(folder_, settings);
  TestClient ann(server.Port());
  TestClient bob(server.Port());
  ASSERT_TRUE(ann.Login("ann", "pw") && bob.Login("bob", "pw"));
  ann.Send(Action::CreateRoom, {{"rules", RulesText([](auto& rules) { rules.turnTimeLimit = 0.5f; })}});
  const auto joined = ann.WaitFor(Action::JoinRoom);
  ASSERT_TRUE(joined);
  bob.Send(Action::JoinRoom, {{"id", joined->at("id")}});
  ann.Send(Action::Ready, {{"value", "yes"}});
  bob.Send(Action::Ready, {{"value", "yes"}});
  ASSERT_TRUE(bob.WaitFor(Action::StartGame));
  EXPECT_TRUE(ann.WaitFor(Action::Error, {{"errno", "102"}}, 5s));
  EXPECT_TRUE(bob.WaitFor(Action::LeaveGame, {}, 5s));
}

TEST_F(ServerLimitsTest, WithoutRegistrationAFreeNameIsRefused) {
  auto settings = FastSettings();
  // Without registration an unknown name is refused with the same 202 as a wrong password.
  settings.lobby.registration = false;
  TestServer server(folder_, settings);
  TestClient client(server.Port());
  EXPECT_FALSE(client.Login("ann", "pw"));
  EXPECT_TRUE(client.WaitFor(Action::Error, {{"errno", "202"}}));
}

TEST_F(ServerLimitsTest, NoLoginInTimeClosesTheConnection) {
  auto settings = FastSettings();
  // No login within 200 ms gives 102 and then a closed connection.
  settings.lobby.login_limit = 200ms;
  TestServer server(folder_, settings);
  TestClient client(server.Port());
  EXPECT_TRUE(client.WaitFor(Action::Error, {{"errno", "102"}}, 5s));
  EXPECT_TRUE(client.WaitForClose());
}

TEST_F(ServerLimitsTest, TheUserLimitRefusesOneMore) {
  auto settings = FastSettings();
  // With a limit of one user, a second login is refused with 204.
  settings.lobby.max_users = 1;
  TestServer server(folder_, settings);
  TestClient first(server.Port());
  ASSERT_TRUE(first.Login("ann", "pw"));
  TestClient second(server.Port());
  EXPECT_FALSE(second.Login("bob", "pw"));
  EXPECT_TRUE(second.WaitFor(Action::Error, {{"errno", "204"}}));
}

}  // namespace
}  // namespace ServerTest

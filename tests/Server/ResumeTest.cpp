// The protocol's extensions through real TLS on loopback: seats kept through
// a dropped connection, resume tokens, resignation and rematch, and clients
// of the plain protocol beside them.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace ServerTest {
namespace {

// Sent as the login's "ext" argument. A login that lacks it is a plain client.
const ActionArgs kExtensions{{"ext", "resume,resign"}};
// The same 3 s the server reports in "away" (seconds "3") and in the plain chat text "waiting 3
// s.".
constexpr auto kGrace = 3s;

// FastSettings with a short resume grace, so the forfeit tests finish within a few seconds.
Tovrel::Server::ServerSettings ShortGrace() {
  auto settings = FastSettings();
  settings.lobby.resume_grace = kGrace;
  return settings;
}

class ResumeTest : public ::testing::Test {
 protected:
  // Keeps the latest token apart from the connection, so the token outlives a dropped client and
  // can be presented by its replacement.
  struct Player {
    std::unique_ptr<TestClient> client;
    std::string token;
    TestClient* operator->() const { return client.get(); }
    TestClient& operator*() const { return *client; }
  };

  // Logged in as `name` (password "pw"), announcing the extensions unless
  // `plain`; `token` set when the server gave one.
  Player LogIn(const std::string& name, bool plain = false, const ActionArgs& extra = kExtensions) {
    // A plain login sends empty extras, so no "ext" key. Only a non-plain login waits for a token.
    // If none comes, token stays empty.
    Player player{std::make_unique<TestClient>(server_.Port()), {}};
    EXPECT_EQ(player->LoginWith(name, "pw", plain ? ActionArgs{} : extra), name);
    if (!plain) {
      const auto token = player->WaitFor(Action::ResumeToken);
      if (token) player.token = token->at("token");
    }
    return player;
  }

  // Comes back as `name` with `token`; the name the server gave, or nothing.
  std::optional<std::string> Resume(Player& player, const std::string& name, const std::string& password = "pw") {
    // The new client connects before unique_ptr assignment destroys the old one. A refused resume
    // gets no new token within 1 s, so player.token keeps the presented one.
    player.client = std::make_unique<TestClient>(server_.Port());
    ActionArgs args = kExtensions;
    args["token"] = player.token;
    const auto given = player->LoginWith(name, password, args);
    if (const auto token = player->WaitFor(Action::ResumeToken, {}, 1s)) player.token = token->at("token");
    return given;
  }



  // Makes the server notice the drop before going on.
  static void Drop(Player& player, TestClient& opponent, const std::string& name) {
    // Waiting for the opponent's "away" proves that the server saw the drop and started the grace
    // timer before the test goes on.
    player.client.reset();
    EXPECT_TRUE(opponent.WaitFor(Action::Away, {{"user", name}, {"seconds", "3"}}));
  }

  // Declared before server_, so the folder exists while the server uses it and outlives the
  // server's destruction.
  TestSupport::TempFolder folder_{"zelvane-resume"};
  TestServer server_{folder_, ShortGrace()};
};

TEST_F(ResumeTest, OnlyClientsThatAnnounceResumeGetARandomToken) {
  auto plain = LogIn("plain", true);
  EXPECT_TRUE(plain->ReceivesNone(Action::ResumeToken));
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  for (const std::string& token : {ann.token, bob.token}) {
    // A token must be exactly 32 lowercase hex characters, and the two logins must get different
    // ones.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
  }
  EXPECT_NE(ann.token, bob.token);
}

TEST_F(ResumeTest, ADroppedPlayerGetsEveryMissedMoveAndTheGameGoesOn) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  Move(*bob, *ann, 3, "1");
  Drop(bob, *ann, "bob");
  // Ann is White (type 0). The history below, "0:3,1:3,0:4", is type:column per move, and it
  // includes this move made while bob was away.
  ann->Send(Action::DropCounter, {{"type", "0"}, {"column", "4"}});  // bob is away: still accepted
  EXPECT_TRUE(ann->ReceivesNone(Action::Error, {}, 200ms));

  ASSERT_EQ(Resume(bob, "bob"), "bob");
  const auto state = bob->WaitFor(Action::ResumeGame);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("id"), room);
  EXPECT_EQ(state->at("white"), "ann");
  EXPECT_EQ(state->at("black"), "bob");
  EXPECT_EQ(state->at("round"), "1");
  EXPECT_EQ(state->at("whitesStart"), "yes");
  EXPECT_EQ(state->at("moves"), "0:3,1:3,0:4");
  EXPECT_EQ(state->at("whites"), "0");
  EXPECT_TRUE(ann->WaitFor(Action::Back, {{"user", "bob"}}));
  Move(*bob, *ann, 5, "1");
  Move(*ann, *bob, 0, "0");
  // Long past the grace: nobody forfeits a game that resumed.
  EXPECT_TRUE(ann->ReceivesNone(Action::Forfeit, {}, kGrace + 1500ms));
  Move(*bob, *ann, 6, "1");
}

TEST_F(ResumeTest, AfterTheGraceTheOpponentWinsByForfeitAndTheTokenIsDead) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  Drop(bob, *ann, "bob");
  // Allows up to 2 s past the grace for the server's timer to fire and the forfeit to arrive.
  EXPECT_TRUE(ann->WaitFor(Action::Forfeit, {{"user", "bob"}}, kGrace + 2s));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveRoom));
  EXPECT_TRUE(ann->WaitFor(Action::Rooms, {{"action", "remove"}, {"id", room}}));
  EXPECT_TRUE(ann->WaitFor(Action::Users, {{"action", "remove"}, {"user", "bob"}}));

  // The dead token gets error 206. The connection stays usable for a fresh login.
  EXPECT_FALSE(Resume(bob, "bob"));
  EXPECT_TRUE(bob->WaitFor(Action::Error, {{"errno", "206"}}));
  EXPECT_EQ(bob->LoginWith("bob", "pw", kExtensions), "bob");  // afresh, on the same connection
}

TEST_F(ResumeTest, AGuestKeepsItsNameThroughItsToken) {
  Player guest{std::make_unique<TestClient>(server_.Port()), {}};
  // The server may hand back a name other than the one asked for, so later steps use *name.
  const auto name = guest->LoginWith("guest", "tawny", kExtensions);
  ASSERT_TRUE(name);
  guest.token = guest->WaitFor(Action::ResumeToken)->at("token");
  auto ann = LogIn("ann");
  guest.client.reset();
  // No user removal within 500 ms shows that the guest's name is held during the grace.
  EXPECT_TRUE(ann->ReceivesNone(Action::Users, {{"action", "remove"}, {"user", *name}}, 500ms));
  // The empty password shows that the token alone proves who the guest is.
  EXPECT_EQ(Resume(guest, *name, ""), *name);
}

TEST_F(ResumeTest, ANewConnectionTakesOverOneNotYetSeenDead) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  StartGame(*ann, *bob);
  Move(*ann, *bob, 2, "0");
  // The old connection stays open while the new one resumes, and the server must close it.
  auto stale = std::move(bob.client);
  ASSERT_EQ(Resume(bob, "bob"), "bob");
  EXPECT_TRUE(stale->WaitForClose());
  ASSERT_TRUE(bob->WaitFor(Action::ResumeGame, {{"moves", "0:2"}}));
  Move(*bob, *ann, 2, "1");
}

// One refused token: name becomes the test's suffix.
struct TokenCase {
  const char* name;
  const char* user;   // who presents ann's token
  bool spent;         // ann already came back with it
  const char* token;  // presented instead of ann's, when not null
};

class TokenRefusalTest : public ResumeTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenRefusalTest, IsError206AndTheConnectionStays) {
  auto ann = LogIn("ann");
  LogIn("bob");
  // Copied before the spent case resumes, so `token` holds the old token that Resume has already
  // used up.
  std::string token = GetParam().token ? GetParam().token : ann.token;
  if (GetParam().spent) {
    ann.client.reset();
    ASSERT_EQ(Resume(ann, "ann"), "ann");
  }
  TestClient client(server_.Port());
  ActionArgs args = kExtensions;
  args["token"] = token;
  EXPECT_FALSE(client.LoginWith(GetParam().user, "pw", args));
  EXPECT_TRUE(client.WaitFor(Action::Error, {{"errno", "206"}}));
  // A refusal must not cost the connection. It must survive 300 ms, and a login as carl must then
  // succeed on it.
  EXPECT_FALSE(client.WaitForClose(300ms));
  EXPECT_EQ(client.LoginWith("carl", "pw", kExtensions), "carl");
}

// The lambda names each instance after TokenCase::name, e.g. Cases/TokenRefusalTest.MadeUp.
INSTANTIATE_TEST_SUITE_P(Cases, TokenRefusalTest,
                         ::testing::Values(TokenCase{"AnotherPlayers", "bob", false, nullptr},
                                           TokenCase{"AlreadyUsed", "ann", true, nullptr},
                                           TokenCase{"MadeUp", "ann", false, "00112233445566778899aabbccddeeff"},
                                           TokenCase{"NotHex", "ann", false, "\x01 token"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ResumeTest, ResignEndsTheGameAndARematchSwapsTheColours) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  Move(*ann, *bob, 3, "0");
  bob->Send(Action::Resign, {});
  EXPECT_TRUE(ann->WaitFor(Action::Resign, {{"user", "bob"}}));
  EXPECT_TRUE(bob->WaitFor(Action::Resign, {{"user", "bob"}}));
  // A resignation ends the game but keeps both players in the room.
  EXPECT_TRUE(ann->ReceivesNone(Action::LeaveRoom));

  ann->Send(Action::Rematch, {{"value", "yes"}});
  EXPECT_TRUE(bob->WaitFor(Action::Rematch, {{"user", "ann"}, {"value", "yes"}}));
  bob->Send(Action::Rematch, {{"value", "yes"}});
  // The room's new seats come just before "startGame".
  EXPECT_TRUE(ann->WaitFor(Action::Rooms, {{"action", "set"}, {"id", room}, {"white", "bob"}, {"black", "ann"}}));
  EXPECT_TRUE(ann->WaitFor(Action::StartGame));
  EXPECT_TRUE(bob->WaitFor(Action::StartGame));
  Move(*bob, *ann, 0, "0");  // bob has White now, and starts
  Move(*ann, *bob, 0, "1");
}

TEST_F(ResumeTest, ReadyFromBothAfterAResignationAlsoSwapsTheColours) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob");
  const std::string room = StartGame(*ann, *bob);
  ann->Send(Action::Resign, {});
  // The resignation resets both players' ready flags to "no".
  EXPECT_TRUE(bob->WaitFor(Action::Ready, {{"user", "bob"}, {"value", "no"}}));
  EXPECT_TRUE(ann->WaitFor(Action::Ready, {{"user", "ann"}, {"value", "no"}}));
  ann->Send(Action::LeaveGame, {});  // the client's way back to the room: nothing to end any more
  // Both flags set to "yes" start a new game with the colours swapped, as with a rematch.
  for (auto* player : {ann.client.get(), bob.client.get()}) player->Send(Action::Ready, {{"value", "yes"}});
  EXPECT_TRUE(ann->WaitFor(Action::StartGame));
  EXPECT_TRUE(bob->WaitFor(Action::Rooms, {{"action", "set"}, {"id", room}, {"white", "bob"}, {"black", "ann"}}));
}

TEST_F(ResumeTest, APlainOpponentSeesAResignationAsTheGamesEnd) {
  auto ann = LogIn("ann");
  auto bob = LogIn("bob", true);
  const std::string room = StartGame(*ann, *bob);
  ann->Send(Action::Resign, {});
  // A plain client hears of the resignation only as chat text, followed by leaving the game and
  // the room.
  EXPECT_TRUE(bob->WaitFor(Action::Chat, {{"message", "ann resigned."}}));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveRoom));
  EXPECT_TRUE(ann->WaitFor(Action::LeaveRoom));
}

TEST_F(ResumeTest, APlainOpponentIsToldOfTheDropInTheChat) {
  auto ann = LogIn("ann", true);
  auto bob = LogIn("bob");
  StartGame(*ann, *bob);
  bob.client.reset();
  // The plain client gets chat text in place of "away" and "back".
  EXPECT_TRUE(ann->WaitFor(Action::Chat, {{"message", "bob lost the connection; waiting 3 s."}}));
  ASSERT_EQ(Resume(bob, "bob"), "bob");
  EXPECT_TRUE(ann->WaitFor(Action::Chat, {{"message", "bob is back."}}));
}

TEST_F(ResumeTest, APlainClientPlaysAsBeforeAndHearsNoExtension) {
  auto ann = LogIn("ann", true);
  auto bob = LogIn("bob");
  StartGame(*ann, *bob);
  for (int column = 0; column < 3; ++column) {
    Move(*ann, *bob, column, "0");
    Move(*bob, *ann, column, "1");
  }
  // A plain client's drop ends its game at once, as it always did.
  ann.client.reset();
  EXPECT_TRUE(bob->WaitFor(Action::LeaveGame));
  EXPECT_TRUE(bob->WaitFor(Action::LeaveRoom));

  auto carl = LogIn("carl", true);
  // Used only to pump messages for the default time. The result is ignored.
  carl->ReceivesNone(Action::Unknown);
  for (const Received& received : carl->All()) {
    // Assumes that the Action enum lists every extension action from Resign onward, so a plain
    // client must only see actions below it.
    EXPECT_LT(static_cast<int>(received.action), static_cast<int>(Action::Resign));
  }
}

// packet_action is the action's wire name, turned into an Action by FromString, so actions that
// only the server sends can be sent here too.
struct BadMessage {
  const char* name;
  bool plain;
  const char* packet_action;
  ActionArgs args;
  const char* errno_text;
};

class BadExtensionMessageTest : public ResumeTest, public ::testing::WithParamInterface<BadMessage> {};

TEST_P(BadExtensionMessageTest, GetsAnErrorCodeAndTheConnectionStays) {
  auto ann = LogIn("ann", GetParam().plain);
  ann->Send(Tovrel::Net::FromString(GetParam().packet_action), GetParam().args);
  EXPECT_TRUE(ann->WaitFor(Action::Error, {{"errno", GetParam().errno_text}}));
  // A bad message must not cost the connection. It must survive 200 ms and still be able to create
  // a room.
  EXPECT_FALSE(ann->WaitForClose(200ms));
  ann->Send(Action::CreateRoom, {{"rules", RulesText()}});
  EXPECT_TRUE(ann->WaitFor(Action::JoinRoom));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadExtensionMessageTest,
    ::testing::Values(BadMessage{"RematchWithoutValue", false, "rematch", {}, "100"},
                      BadMessage{"RematchMaybe", false, "rematch", {{"value", "maybe"}}, "100"},
                      BadMessage{"RematchOutsideARoom", false, "rematch", {{"value", "yes"}}, "308"},
                      BadMessage{"ResignOutsideAGame", false, "resign", {}, "308"},
                      BadMessage{"ResignNotAnnounced", true, "resign", {}, "100"},
                      BadMessage{"ServersOwnAction", false, "resumeGame", {{"moves", "0:0"}}, "100"},
                      BadMessage{"TokenFromTheClient", false, "resumeToken", {{"token", "x"}}, "100"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ServerTest

// The lobby's logic: two players on the real server meet, chat, make a room
// and start a game; then tables of hostile and malformed server messages
// fed straight to the logic, and its bounds.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "LobbySupport.h"
#include "Support/LogCapture.h"

namespace {

using namespace LobbyTest;
using Room = LobbyModel::Room;

// Each test gets its own temporary folder and a real server on it; the players of one test share a
// single keyring.
class Lobby : public ::testing::Test {
 protected:
  TestSupport::TempFolder folder_;
  FakeKeyring keyring_;
  ServerTest::TestServer server_{folder_};
};

// Gives the names in the order of the lobby's user map; the first test expects that order to
// ignore case.
std::vector<std::string> Names(const LobbyModel& lobby) {
  std::vector<std::string> names;
  for (const auto& [name, user] : lobby.Users()) names.push_back(name);
  return names;
}

// True only for a line whose text matches exactly, not for one that merely contains it.
bool HasLine(const LobbyModel& lobby, const std::string& text) {
  const auto& chat = lobby.Chat();
  return std::any_of(chat.begin(), chat.end(), [&](const auto& line) { return line.text == text; });
}

TEST_F(Lobby, TwoPlayersMeetChatMakeARoomAndStartAGame) {
  // Zed takes no seat: he checks that a start reaches only the two seated players, and later he
  // asks to watch.
  Player ann(server_.Port(), keyring_), guest(server_.Port(), keyring_), zed(server_.Port(), keyring_);
  ASSERT_TRUE(ann.LogIn("ann", "secret1"));
  ASSERT_TRUE(zed.LogIn("Zed", "secret2"));
  ASSERT_TRUE(guest.LogInAsGuest());
  const std::string guest_name = guest.login->LoggedInName();
  std::vector<Player*> all{&ann, &guest, &zed};
  // The user lists fill only as the server reports each login, so the test waits until two of the
  // players see all three.
  ASSERT_TRUE(PumpUntil(all, [&] { return ann.lobby->Users().size() == 3 && guest.lobby->Users().size() == 3; }));
  EXPECT_EQ(Names(*ann.lobby), (std::vector<std::string>{"ann", guest_name, "Zed"})) << "by name, ignoring case";

  ASSERT_TRUE(ann.lobby->SendChatMessage("hello all"));
  // A quoted name after /msg sends a private message: the sender sees a "Send" echo and the
  // recipient a "Private message from" line.
  ASSERT_TRUE(guest.lobby->SendChatMessage("/msg \"ann\" hi ann"));
  ASSERT_TRUE(PumpUntil(all, [&] {
    return HasLine(*guest.lobby, "ann: hello all") &&
           HasLine(*ann.lobby, "Private message from `" + guest_name + "`: hi ann");
  }));
  EXPECT_TRUE(HasLine(*ann.lobby, "ann: hello all")) << "own line echoed";
  EXPECT_TRUE(HasLine(*guest.lobby, "Send \"hi ann\" to \"ann\""));

  Tovrel::Zelvane::GameRules rules;
  rules.gameRule = Tovrel::Zelvane::GameRule::Grid10x10C;
  rules.turnTimeLimit = 30;
  ann.lobby->CreateRoom(rules);
  // The server sets ann in the room she made, and the room reaches the others' lists only after a
  // round trip.
  ASSERT_TRUE(PumpUntil(all, [&] { return ann.lobby->CurrentRoom() && guest.lobby->Rooms().size() == 1; }));
  const Room& listed = guest.lobby->Rooms().begin()->second;
  EXPECT_TRUE(listed.supported);
  EXPECT_EQ(listed.rules, rules);
  EXPECT_EQ(listed.white, "ann");
  // Select takes an index in the room list, here its only entry.
  guest.lobby->Select(0);
  guest.lobby->Join();
  // Both seats must show on both sides before anyone readies, or the lamps would be checked
  // against a half-known room.
  ASSERT_TRUE(PumpUntil(all, [&] {
    return guest.lobby->CurrentRoom() && !ann.lobby->CurrentRoom()->black.empty() &&
           !guest.lobby->CurrentRoom()->white.empty();
  }));
  ann.lobby->Ready();
  ASSERT_TRUE(PumpUntil(all, [&] { return guest.lobby->WhiteReady() && ann.lobby->WhiteReady(); }));
  EXPECT_FALSE(guest.lobby->BlackReady());
  guest.lobby->Tick(std::chrono::steady_clock::now(), 5);  // the flood level falls
  guest.lobby->Ready();
  // Exactly one "start" each, so a start fired twice would also fail.
  ASSERT_TRUE(PumpUntil(all, [&] {
    return std::count(ann.out.fired.begin(), ann.out.fired.end(), "start") == 1 &&
           std::count(guest.out.fired.begin(), guest.out.fired.end(), "start") == 1;
  }));
  for (Player* player : {&ann, &guest}) {
    EXPECT_EQ(player->lobby->StartedRoom().white, "ann");
    EXPECT_EQ(player->lobby->StartedRoom().black, guest_name);
    EXPECT_EQ(player->lobby->StartedRoom().rules, rules);
  }
  EXPECT_EQ(std::count(zed.out.fired.begin(), zed.out.fired.end(), "start"), 0);

  // The game runs: the third player's Join asks to watch it instead.
  bool watching = false;
  // An extra handler sits beside the player's own and only notes a Watch answer that carries the
  // moves.
  const auto handler = zed.Net().AddMessagesHandler([&](Tovrel::Net::Session*, Action action, const ActionArgs& args) {
    watching |= action == Action::Watch && args.count("moves") == 1;
  });
  zed.lobby->Select(0);
  // Join asks to watch only once zed's lobby knows the selected room is running, so the test waits
  // for that first.
  ASSERT_TRUE(PumpUntil(all, [&] { return zed.lobby->SelectedIsRunning(); }));
  zed.lobby->Join();
  EXPECT_TRUE(PumpUntil(all, [&] { return watching; }));
  // Watching a game does not seat zed in its room.
  EXPECT_FALSE(zed.lobby->CurrentRoom());
  // The handler captures the local flag by reference, so it must go before the test returns.
  zed.Net().RemoveMessagesHandler(handler);
}

TEST_F(Lobby, FloodingIsRefusedUntilTheLevelFalls) {
  Player ann(server_.Port(), keyring_);
  ASSERT_TRUE(ann.LogIn("ann", "secret1"));
  // The room is fed straight to the lobby, so Join has something selected without a round trip.
  ann.lobby->OnReceiveMessage(Action::Rooms,
                              {{"action", "add"}, {"id", "7"}, {"rules", ServerTest::RulesText()}, {"white", "x"}});
  ann.lobby->Select(0);
  int executed = 0;
  // Three clicks back to back: FloodGuard lets the first two through and refuses the third.
  for (int click = 0; click < 3; ++click)
    if (ann.lobby->FloodGuard()) {
      ++executed;
      ann.lobby->Join();
    }
  EXPECT_EQ(executed, 2) << "level 0 -> 0.64 -> 2.07";
  const auto refused = std::count_if(ann.out.shown.begin(), ann.out.shown.end(),
                                     [](const std::string& text) { return text.find("flood") != std::string::npos; });
  // Only the refused click shows a notice mentioning flood.
  EXPECT_EQ(refused, 1);
  // After a tick of 1.1 the level has fallen far enough for the next click to pass.
  ann.lobby->Tick(std::chrono::steady_clock::now(), 1.1f);
  EXPECT_TRUE(ann.lobby->FloodGuard());
}

// With the "ratings" extension: accounts are listed with their rating
// (provisional at first), guests without; two quick matches of the same
// rules become a game, started as a joined room's is; a wait can be stopped.
TEST_F(Lobby, RatingsAreListedAndQuickMatchesStartGames) {
  using Tovrel::Zelvane::GameRule;
  Player ann(server_.Port(), keyring_), bob(server_.Port(), keyring_), guest(server_.Port(), keyring_);
  ASSERT_TRUE(ann.LogIn("ann", "secret1"));
  ASSERT_TRUE(bob.LogIn("bob", "secret2"));
  ASSERT_TRUE(guest.LogInAsGuest());
  const std::string guest_name = guest.login->LoggedInName();
  std::vector<Player*> all{&ann, &bob, &guest};
  ASSERT_TRUE(PumpUntil(all, [&] { return ann.lobby->Users().size() == 3; }));
  const auto& users = ann.lobby->Users();
  // A new account starts at the start rating, marked provisional, for every rule.
  const LobbyModel::Rating newcomer{Tovrel::Zelvane::Client::ScreenModel::kStartRating, true};
  EXPECT_EQ(LobbyModel::RatingFor(users.at("bob"), GameRule::Classic), newcomer);
  EXPECT_EQ(LobbyModel::RatingFor(users.at("bob"), GameRule::Grid10x10C), newcomer);
  // A guest gets an empty optional rather than a rating.
  EXPECT_FALSE(LobbyModel::RatingFor(users.at(guest_name), GameRule::Classic)) << "guests are not rated";
  // A provisional rating is shown with a trailing "?", a settled one as a bare number.
  EXPECT_EQ(LobbyModel::RatingText(newcomer), "1500?");
  EXPECT_EQ(LobbyModel::RatingText({1623, false}), "1623");

  // A wait stopped before anyone came.
  guest.lobby->ToggleQuickMatch({});
  EXPECT_EQ(guest.lobby->QuickMatchState(), LobbyModel::QuickMatch::Asked);
  ASSERT_TRUE(PumpUntil(all, [&] { return guest.lobby->QuickMatchState() == LobbyModel::QuickMatch::Waiting; }));
  // Stopping is local and immediate: the state is Off without waiting for the server.
  guest.lobby->ToggleQuickMatch({});
  EXPECT_EQ(guest.lobby->QuickMatchState(), LobbyModel::QuickMatch::Off);

  Tovrel::Zelvane::GameRules rules;
  rules.gameRule = GameRule::Grid10x10C;
  rules.roundTimeLimit = 120;
  // Ann asks first and waits for the server's confirmation, so she is the longer waiter when bob
  // asks.
  ann.lobby->ToggleQuickMatch(rules);
  ASSERT_TRUE(PumpUntil(all, [&] { return ann.lobby->QuickMatchState() == LobbyModel::QuickMatch::Waiting; }));
  bob.lobby->ToggleQuickMatch(rules);
  ASSERT_TRUE(PumpUntil(all, [&] {
    return std::count(ann.out.fired.begin(), ann.out.fired.end(), "start") == 1 &&
           std::count(bob.out.fired.begin(), bob.out.fired.end(), "start") == 1;
  }));
  for (Player* player : {&ann, &bob}) {
    // A started game ends the wait on both sides.
    EXPECT_EQ(player->lobby->QuickMatchState(), LobbyModel::QuickMatch::Off);
    EXPECT_EQ(player->lobby->StartedRoom().rules, rules);
    EXPECT_EQ(player->lobby->StartedRoom().white, "ann") << "the longer waiter plays White";
    EXPECT_EQ(player->lobby->StartedRoom().black, "bob");
  }
  EXPECT_EQ(std::count(guest.out.fired.begin(), guest.out.fired.end(), "start"), 0) << "the stopped wait paired nobody";
  EXPECT_EQ(guest.lobby->QuickMatchState(), LobbyModel::QuickMatch::Off);
}

// The hostile and malformed messages need no server: a manager never
// connected drops what the lobby sends.
class Hostile : public ::testing::Test {
 protected:
  // Port 1 is never connected, so whatever the lobby sends is dropped; the name "me" drives the
  // own-name cases, and EnterLobby routes messages to the lobby.
  Hostile() : player_(1, keyring_) {
    player_.lobby->SetIdentity("me", false);
    player_.EnterLobby();
    // The raw pointer is owned by the player's unique_ptr and lives as long as the fixture.
    lobby_ = player_.lobby.get();
  }
  // Calls the lobby directly, so no server or network takes part.
  void Receive(Action action, const ActionArgs& args) { lobby_->OnReceiveMessage(action, args); }
  // An empty name leaves that seat's key out, so the room arrives with the seat empty.
  void AddRoom(int id, const std::string& white, const std::string& black,
               const std::string& rules = ServerTest::RulesText()) {
    ActionArgs args{{"action", "add"}, {"id", std::to_string(id)}, {"rules", rules}};
    if (!white.empty()) args["white"] = white;
    if (!black.empty()) args["black"] = black;
    Receive(Action::Rooms, args);
  }
  FakeKeyring keyring_;
  Player player_;
  LobbyModel* lobby_;
};

TEST_F(Hostile, MalformedActionsThrowAndChangeNothing) {
  // The one good room makes a count of 1 afterwards prove that no malformed room was added.
  AddRoom(1, "me", "");
  const ActionArgs cases[] = {
      {{"action", "add"}, {"user", "u"}, {"status", "chatting"}},  // no afk
      {{"action", "add"}, {"status", "chatting"}, {"afk", "no"}},  // no user
      {{"user", "u"}, {"status", "chatting"}, {"afk", "no"}},      // no action
      {{"action", "add"}, {"user", ""}, {"status", "chatting"}, {"afk", "no"}},
  };
  // A missing field throws, as does an empty user name.
  for (const ActionArgs& args : cases) EXPECT_ANY_THROW(Receive(Action::Users, args));
  EXPECT_TRUE(lobby_->Users().empty());
  // Ids that are not digits, that are empty or that overflow all throw, as do a missing rules
  // field and a missing action.
  const ActionArgs rooms[] = {
      {{"action", "add"}, {"id", "12x"}, {"rules", "{}"}},
      {{"action", "add"}, {"id", ""}, {"rules", "{}"}},
      {{"action", "add"}, {"id", "99999999999999999999"}, {"rules", "{}"}},
      {{"action", "add"}, {"id", "2"}},
      {{"id", "2"}, {"rules", "{}"}},
  };
  for (const ActionArgs& args : rooms) EXPECT_ANY_THROW(Receive(Action::Rooms, args));
  EXPECT_EQ(lobby_->Rooms().size(), 1u);
  EXPECT_ANY_THROW(Receive(Action::JoinRoom, {{"id", "one"}}));
  EXPECT_ANY_THROW(Receive(Action::Ready, {{"value", "yes"}}));
  EXPECT_ANY_THROW(Receive(Action::Chat, {{"from", "x"}}));
  // -1 is the lobby's value for no current room.
  EXPECT_EQ(lobby_->CurrentRoomId(), -1);
  // An unknown action is neither an error nor a change: no throw here, and no user added.
  Receive(Action::Users, {{"action", "explode"}, {"user", "u"}});
  Receive(Action::Rooms, {{"action", "explode"}, {"id", "3"}});
  EXPECT_TRUE(lobby_->Users().empty());
}

TEST_F(Hostile, StartGameIsObeyedOnlyWithTwoSeatsOneOfThemOurs) {
  struct Case {
    const char* what;
    std::string white, black, rules;
    bool join;
    bool starts;
  };
  const std::string bad_rules = R"({"gameRule":"Nonsense"})";
  const std::string good = ServerTest::RulesText();
  const Case cases[] = {
      {"no room", "me", "you", good, false, false},
      {"our name in neither seat", "you", "them", good, true, false},
      {"unsupported rules", "me", "you", bad_rules, true, false},
      {"one seat empty", "me", "", good, true, false},
      {"both seats ours", "me", "ME", good, true, false},
      {"white", "me", "you", good, true, true},
      {"black, other case", "you", "Me", good, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a Reset and an empty fired list, so only this case's start can count.
    lobby_->Reset(std::chrono::steady_clock::now());
    player_.out.fired.clear();
    AddRoom(5, c.white, c.black, c.rules);
    if (c.join) Receive(Action::JoinRoom, {{"id", "5"}});
    // Every refused start must log a warning naming startGame, and an obeyed one must not.
    TestSupport::LogCapture log;
    Receive(Action::StartGame, {});
    EXPECT_EQ(player_.out.fired == std::vector<std::string>{"start"}, c.starts);
    const auto lines = log.Lines();
    const bool warned = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("WARN") != std::string::npos && line.find("startGame") != std::string::npos;
    });
    EXPECT_EQ(warned, !c.starts);
  }
}

TEST_F(Hostile, RoomsAreRefreshedFromTheirRecords) {
  const std::string bad_rules = R"({"gameRule":"Nonsense"})";
  // Unreadable rules keep the room, marked unsupported; its line says so and Join shows a notice
  // instead of joining.
  AddRoom(4, "owner", "", bad_rules);
  // The reference is kept across later updates, so the checks below rely on the map entry being
  // changed in place.
  const Room& room = lobby_->Rooms().at(4);
  EXPECT_FALSE(room.supported);
  EXPECT_NE(LobbyModel::RoomLine(room).find("Game rules not  supported"), std::string::npos);
  lobby_->Select(0);
  lobby_->Join();
  EXPECT_TRUE(player_.out.Shown("Your game version does not support the game rules present in this room."));
  // Adding the same id again with readable rules replaces the record.
  AddRoom(4, "owner", "");
  EXPECT_TRUE(room.supported) << "readable rules make the room supported again";
  EXPECT_EQ(LobbyModel::RoomLine(room).find("supported"), std::string::npos);

  Receive(Action::JoinRoom, {{"id", "4"}});
  // A ready from the user in the white seat lights the white lamp; one from a user in neither seat
  // lights nothing.
  Receive(Action::Ready, {{"user", "owner"}, {"value", "yes"}});
  EXPECT_TRUE(lobby_->WhiteReady());
  Receive(Action::Ready, {{"user", "stranger"}, {"value", "yes"}});
  EXPECT_FALSE(lobby_->BlackReady()) << "neither seat: nothing changes";
  Receive(Action::Rooms,
          {{"action", "set"}, {"id", "4"}, {"rules", ServerTest::RulesText()}, {"white", "owner"}, {"black", "me"}});
  EXPECT_TRUE(lobby_->WhiteReady()) << "a new description keeps the lamps";
  EXPECT_NE(LobbyModel::RoomLine(room).find("owner/me"), std::string::npos) << "the full room is described anew";
  // Removing the joined room clears the current room and its lamps.
  Receive(Action::Rooms, {{"action", "remove"}, {"id", "4"}});
  EXPECT_EQ(lobby_->CurrentRoom(), nullptr);
  EXPECT_FALSE(lobby_->WhiteReady());
}

TEST_F(Hostile, ListsAreBoundedAndSorted) {
  TestSupport::LogCapture log;
  // Room ids run from 10005 down to 1, so keeping the first 10000 added leaves ids 6 to 10005; the
  // smallest key of 6 shows that the last five were dropped.
  for (int i = 0; i < 10005; ++i) {
    const std::string name = fmt::format("u{}", i);
    Receive(Action::Users, {{"action", "add"}, {"user", name}, {"status", "chatting"}, {"afk", "no"}});
    AddRoom(10005 - i, name, "");
  }
  EXPECT_EQ(lobby_->Users().size(), 10000u);
  EXPECT_EQ(lobby_->Rooms().size(), 10000u);
  EXPECT_EQ(lobby_->Rooms().begin()->first, 6) << "rooms by id";
  // A set changes an existing user's status and away flag.
  Receive(Action::Users, {{"action", "set"}, {"user", "u1"}, {"status", "playing"}, {"afk", "yes"}});
  EXPECT_EQ(lobby_->Users().at("u1").status, LobbyModel::Status::Playing);
  EXPECT_TRUE(lobby_->Users().at("u1").away);
  Receive(Action::Users, {{"action", "set"}, {"user", "u1"}, {"status", "dancing"}, {"afk", "no"}});
  EXPECT_EQ(lobby_->Users().at("u1").status, LobbyModel::Status::Playing) << "an unknown status changes nothing";
  const auto lines = log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("more than 10000 users") != std::string::npos;
  }));
  // The scroll is clamped to the list's height: 10000 rows of 16 in a view of 160 stop at 160000 -
  // 160 = 159840.
  lobby_->ScrollUsers(1 << 30, 160);
  EXPECT_EQ(lobby_->UserScroll(), 10000 * 16 - 160);
  lobby_->ScrollUsers(-(1 << 30), 160);
  EXPECT_EQ(lobby_->UserScroll(), 0);
  // A negative scroll stops at 0.
  lobby_->ScrollRooms(-50, 104);
  EXPECT_EQ(lobby_->RoomScroll(), 0);
}

TEST_F(Hostile, ChatLinesAreTextBoundedAndWrapped) {
  // A 600-byte message with a control character, from a sender with a newline: each shown line
  // loses both, and the text is cut to a bounded size.
  Receive(Action::Chat, {{"message", std::string(600, 'a') + "\x01"}, {"from", "x\ny"}});
  ASSERT_FALSE(lobby_->Chat().empty());
  std::size_t bytes = 0;
  for (const auto& line : lobby_->Chat()) {
    EXPECT_EQ(line.text.find_first_of("\n\x01"), std::string::npos);
    bytes += line.text.size();
  }
  EXPECT_LE(bytes, 512u + 5 + 3 * lobby_->Chat().size());
  // Only the newest 200 lines are kept, newest first; a line with no sender gets the "*** "
  // prefix.
  for (int i = 0; i < 300; ++i) Receive(Action::Chat, {{"message", "line " + std::to_string(i)}});
  EXPECT_EQ(lobby_->Chat().size(), 200u);
  EXPECT_EQ(lobby_->Chat().front().text, "*** line 299");
  Receive(Action::Chat, {{"message", ""}, {"from", "x"}});
  EXPECT_EQ(lobby_->Chat().front().text, "*** line 299") << "an empty message is ignored";

  // 120 bytes wrap as 53 + 51 + 16: continuation lines start with two spaces, so they hold two
  // bytes less.
  const auto lines = LobbyModel::WrapChatMessage(std::string(120, 'b'));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 53u);
  EXPECT_EQ(lines[1], "  " + std::string(51, 'b'));
  EXPECT_EQ(lines[2], "  " + std::string(16, 'b'));
  // No line ends on 0xC3, the lead byte of "é" in UTF-8, so a two-byte character is never split
  // across lines.
  const auto accented = LobbyModel::WrapChatMessage(std::string(60, 'a') + "\xC3\xA9\xC3\xA9");
  for (const std::string& line : accented) EXPECT_NE(static_cast<unsigned char>(line.back()), 0xC3u);
}

TEST_F(Hostile, PrivateMessagesAndTheInputLine) {
  struct Case {
    const char* typed;
    bool sent;
    const char* echo;
  };
  const Case cases[] = {
      {"/msg bob hello there", true, "Send \"hello there\" to \"bob\""},
      {"/msg \"a b\" hi", true, "Send \"hi\" to \"a b\""},
      {"/msg bob", true, "me: /msg bob"},
      {"plain", true, "me: plain"},
  };
  for (const Case& c : cases) {
    // A tick before each line lets time pass, so the four lines are not sent as one burst.
    lobby_->Tick(std::chrono::steady_clock::now(), 10);
    lobby_->Input().SetText(c.typed);
    lobby_->SendInputLine();
    // /msg with a name but no text falls back to a plain chat line.
    EXPECT_EQ(lobby_->Chat().front().text, c.echo) << c.typed;
    EXPECT_TRUE(lobby_->Input().Text().empty());
  }
  // The newest history entry is the last line sent.
  lobby_->HistoryOlder();
  EXPECT_EQ(lobby_->Input().Text(), "plain");
  lobby_->Input().Clear();
  // The name is quoted after /msg to start a private message; one's own name, in any case, beeps
  // instead.
  lobby_->InsertUserName("bob");
  EXPECT_EQ(lobby_->Input().Text(), "/msg \"bob\" ");
  const int beeps = player_.out.beeps;
  lobby_->InsertUserName("ME");
  EXPECT_EQ(player_.out.beeps, beeps + 1) << "one's own name";
  // Each of \r, \n and \t becomes a space: "\r\n" gives two spaces and the tab one.
  lobby_->Input().SetText("pasted\r\nline\tend");
  EXPECT_EQ(lobby_->Input().Text(), "pasted  line end");
}

TEST_F(Hostile, TheSelectionFollowsItsRoomAndStaysInView) {
  for (int id = 1; id <= 9; ++id) AddRoom(id, "owner" + std::to_string(id), "");
  // From no selection (-1), eight moves reach index 7, which is room 8 since rooms are kept sorted
  // by id.
  for (int step = 0; step < 8; ++step) lobby_->MoveSelection(1);
  ASSERT_EQ(lobby_->Selected(), 7);  // room 8
  // Row 8 ends at 8 * 16 = 128, so a view of 104 scrolls by 24 to show it.
  EXPECT_EQ(lobby_->RoomScroll(), 8 * 16 - 104) << "the list scrolled to show it";
  // Rooms come, change and go around it: it stays on room 8.
  AddRoom(12, "late", "");
  Receive(Action::Rooms,
          {{"action", "set"}, {"id", "8"}, {"rules", ServerTest::RulesText()}, {"white", "owner8"}, {"black", "x"}});
  EXPECT_EQ(lobby_->Selected(), 7);
  // With rooms 1 to 6 gone, 7, 8, 9 and 12 are left and room 8 is now at index 1.
  for (int id = 1; id <= 6; ++id) Receive(Action::Rooms, {{"action", "remove"}, {"id", std::to_string(id)}});
  EXPECT_EQ(lobby_->Selected(), 1);
  EXPECT_LE(lobby_->RoomScroll(), 16) << "still in view";
  lobby_->Join();
  EXPECT_FALSE(player_.out.Shown("You must first select a room in the list."));
  // Removing the selected room clears the selection, and Join then asks for one.
  Receive(Action::Rooms, {{"action", "remove"}, {"id", "8"}});
  EXPECT_EQ(lobby_->Selected(), -1) << "gone with its room";
  lobby_->Join();
  EXPECT_TRUE(player_.out.Shown("You must first select a room in the list."));
}

TEST_F(Hostile, HistoryKeepsTheLineBeingTypedAndEditsBeepAtTheirLimits) {
  lobby_->Input().SetText("first");
  lobby_->SendInputLine();
  lobby_->Input().SetText("half-typ");
  // Going back in the history keeps the half-typed line, and coming forward past the newest entry
  // brings it back.
  lobby_->HistoryOlder();
  EXPECT_EQ(lobby_->Input().Text(), "first");
  lobby_->HistoryNewer();
  EXPECT_EQ(lobby_->Input().Text(), "half-typ") << "the line being typed comes back";
  struct Case {
    const char* text;
    LobbyModel::InputEdit edit;
    bool at_end;  // cursor at the end (else at the start)
    bool beeps;
  };
  using Edit = LobbyModel::InputEdit;
  // An edit beeps when it can do nothing: Backspace on an empty line or at the start, Delete at
  // the end, Home at the start, End at the end, Left at the start, Right at the end.
  const Case cases[] = {
      {"", Edit::Backspace, true, true}, {"ab", Edit::Backspace, false, true}, {"ab", Edit::Backspace, true, false},
      {"ab", Edit::Delete, true, true},  {"ab", Edit::Delete, false, false},   {"ab", Edit::Home, false, true},
      {"ab", Edit::Home, true, false},   {"ab", Edit::End, true, true},        {"ab", Edit::Left, false, true},
      {"ab", Edit::Right, true, true},   {"ab", Edit::Right, false, false},
  };
  for (const Case& c : cases) {
    lobby_->Input().SetText(c.text);
    if (!c.at_end) lobby_->Input().MoveHome();
    const int beeps = player_.out.beeps;
    lobby_->EditInput(c.edit);
    EXPECT_EQ(player_.out.beeps - beeps, c.beeps ? 1 : 0) << c.text << " " << static_cast<int>(c.edit) << c.at_end;
  }
}

TEST_F(Hostile, IncomingLinesDoNotBeepWhileTheOldestPageIsShown) {
  for (int i = 0; i < 30; ++i) Receive(Action::Chat, {{"message", "line " + std::to_string(i)}});
  // Scrolling by 1000 stops at the oldest page.
  lobby_->ScrollChat(1000);
  const int beeps = player_.out.beeps;
  for (int i = 0; i < 300; ++i) Receive(Action::Chat, {{"message", "more " + std::to_string(i)}});
  EXPECT_EQ(player_.out.beeps, beeps);
  // The view stays clamped to the oldest page of the 200 lines kept, and no line beeps while it is
  // shown.
  EXPECT_EQ(lobby_->ChatScroll(), 200 - 11);
}

TEST_F(Hostile, LinesBeyondTheChatBudgetAreShownAsNotSent) {
  int sent = 0;
  // Back to back, only the first four lines go out.
  for (int line = 0; line < 8; ++line) sent += lobby_->SendChatMessage("line " + std::to_string(line));
  EXPECT_EQ(sent, 4);
  // A refused line leaves a notice at the front of the chat and no echo of its own.
  EXPECT_EQ(lobby_->Chat().front().text, "*** Not sent: too many lines at once. Wait a moment.");
  EXPECT_FALSE(HasLine(*lobby_, "me: line 7"));
  lobby_->Input().SetText("kept");
  lobby_->SendInputLine();
  EXPECT_EQ(lobby_->Input().Text(), "kept") << "a refused line stays to be sent again";
}

TEST_F(Hostile, AwayAfterFiveMinutesOnAMonotonicClock) {
  const auto start = std::chrono::steady_clock::now();
  lobby_->Reset(start);
  // The lobby is away after 300 idle seconds: not at 299, yes at 301.
  lobby_->Tick(start + std::chrono::seconds(299), 0);
  EXPECT_FALSE(lobby_->IsAway());
  lobby_->Tick(start + std::chrono::seconds(301), 0);
  EXPECT_TRUE(lobby_->IsAway());
  // Activity clears the away state at the next tick.
  lobby_->NoteActivity(start + std::chrono::seconds(302));
  lobby_->Tick(start + std::chrono::seconds(302), 0);
  EXPECT_FALSE(lobby_->IsAway());
}

TEST_F(Hostile, MalformedRatingsThrowAndChangeNothing) {
  const ActionArgs user{{"action", "add"}, {"user", "u"}, {"status", "chatting"}, {"afk", "no"}};
  // Each entry is rule:rating:flag; a missing part, a non-digit or overflowing rating, a flag
  // other than yes or no, an empty rule and a trailing comma all throw.
  for (const char* ratings : {"Classic", "Classic:1500", "Classic:15x0:no", "Classic:1500:maybe", ":1500:no",
                              "Classic::no", "Classic:1500:no,", "Classic:99999999999:no"}) {
    ActionArgs args = user;
    args["ratings"] = ratings;
    EXPECT_ANY_THROW(Receive(Action::Users, args)) << ratings;
  }
  EXPECT_TRUE(lobby_->Users().empty());
  ActionArgs good = user;
  // The flag is the provisional mark: "Classic:1612:no" reads as {1612, false}.
  good["ratings"] = "Classic:1612:no,Grid10x10C:1480:yes";
  Receive(Action::Users, good);
  const auto& listed = lobby_->Users().at("u");
  EXPECT_EQ(LobbyModel::RatingFor(listed, Tovrel::Zelvane::GameRule::Classic), (LobbyModel::Rating{1612, false}));
  // Without "ratings" (a plain server) the user is shown unrated.
  Receive(Action::Users, {{"action", "set"}, {"user", "u"}, {"status", "chatting"}, {"afk", "no"}});
  EXPECT_FALSE(LobbyModel::RatingFor(lobby_->Users().at("u"), Tovrel::Zelvane::GameRule::Classic));
}

// A refused quick match ends the wait with a clear message; a full queue's
// in the player's language. Errors of other requests leave a wait alone.
TEST_F(Hostile, ARefusedQuickMatchEndsTheWaitWithAMessage) {
  lobby_->ToggleQuickMatch({});
  // A refusal of the quick match (313) ends the wait, and the client shows its own wording instead
  // of the server's.
  Receive(Action::Error, {{"errno", "313"}, {"msg", "Too many players are waiting; please try again later."}});
  EXPECT_EQ(lobby_->QuickMatchState(), LobbyModel::QuickMatch::Off);
  EXPECT_TRUE(player_.out.Shown("Too many players are waiting for a quick match; please try again later."));
  // Time passes before the next toggle, so it is not refused as flooding.
  lobby_->Tick(std::chrono::steady_clock::now(), 2);
  lobby_->ToggleQuickMatch({});
  // This refusal also ends the wait, and its text is shown as the server gave it.
  Receive(Action::Error, {{"errno", "303"}, {"msg", "These game rules are not valid."}});
  EXPECT_EQ(lobby_->QuickMatchState(), LobbyModel::QuickMatch::Off);
  EXPECT_TRUE(player_.out.Shown("These game rules are not valid."));
  lobby_->Tick(std::chrono::steady_clock::now(), 2);
  lobby_->ToggleQuickMatch({});
  Receive(Action::QuickMatch, {{"value", "waiting"}});
  // Once the wait is confirmed, the error of another request leaves it alone; a logout ends it.
  Receive(Action::Error, {{"errno", "305"}, {"msg", "You are not in a room."}});
  EXPECT_EQ(lobby_->QuickMatchState(), LobbyModel::QuickMatch::Waiting);
  Receive(Action::Logout, {});
  EXPECT_EQ(lobby_->QuickMatchState(), LobbyModel::QuickMatch::Off);
}

TEST_F(Hostile, LogoutLeavesTheLobby) {
  Receive(Action::Logout, {});
  // A logout shows the lost connection and fires "back" and nothing else.
  EXPECT_TRUE(player_.out.Shown("Lost server connection."));
  EXPECT_EQ(player_.out.fired, std::vector<std::string>{"back"});
}

// The server's refusals are shown as it words them, except a refused resume
// token: the reconnection tells that one in the player's language.
TEST_F(Hostile, ServerErrorsAreShownButARefusedResumeTokenIsLeftToTheReconnection) {
  Receive(Action::Error, {{"errno", "206"}, {"msg", "This resume token has expired."}});
  Receive(Action::Error, {{"errno", "305"}, {"msg", "You are not in a room."}});
  // The 206 refusal is not shown at all; the 305 refusal is shown in the server's words.
  EXPECT_EQ(player_.out.shown, std::vector<std::string>{"You are not in a room."});
}

}  // namespace

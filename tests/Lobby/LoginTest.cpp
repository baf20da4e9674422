// The connection screen's logic against the real server: answers and
// errors, the end of every wait, and the remembered password, which reaches
// the keyring only after a successful login and never config.cfg.
#include <gtest/gtest.h>

#include "LobbySupport.h"
#include "Support/LogCapture.h"
#include "Tovrel/Platform/MachineIdentity.h"

namespace {

using namespace LobbyTest;
using Tovrel::Platform::FoldedDigest;
using Tovrel::Platform::MachineIdentifier;
using Tovrel::Zelvane::Client::ScreenModel::DeobfuscatePassword;
using Tovrel::Zelvane::Client::ScreenModel::ObfuscatePassword;

// Each test gets its own temporary folder, fake keyring and running test server built on that
// folder. Members start in declaration order, so folder_ exists before server_ uses it. server_ is
// held by unique_ptr so a test can destroy the server or replace it with one built from other
// settings.
class Login : public ::testing::Test {
 protected:
  TestSupport::TempFolder folder_;
  FakeKeyring keyring_;
  std::unique_ptr<ServerTest::TestServer> server_ = std::make_unique<ServerTest::TestServer>(folder_);
};

// Every case logs a fresh Player into the same server and keyring. The accepted "Ann" case stores
// a password first, so a refusal is checked as "no new store" against the snapshot taken before
// the attempt, not as an empty keyring.
TEST_F(Login, AnswersOfTheServer) {
  struct Case {
    const char* user;
    const char* password;
    bool accepted;
    const char* notice;  // shown on refusal
  };
  const Case cases[] = {
      {"Ann", "secret1", true, nullptr},
      {"Ann", "wrong", false, nullptr},
      {"x", "secret1", false, nullptr},  // a name too short for the server
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    Player player(server_->Port(), keyring_);
    // Snapshot of the store count, so this case's effect is measured apart from earlier cases.
    const int stores = keyring_.stores;
    EXPECT_EQ(player.LogIn(c.user, c.password), c.accepted);
    EXPECT_FALSE(player.login->IsWaiting()) << "every answer ends the wait";
    // The password setting reads back empty whatever the outcome, accepted or refused.
    EXPECT_EQ(static_cast<std::string>(*player.config.Password), "") << "config.cfg never holds the password";
    if (c.accepted) {
      EXPECT_EQ(player.login->LoggedInName(), c.user);
      // Remembered passwords are keyed by the pair (server host, user name); the test server is
      // reached as "localhost".
      const std::pair<std::string, std::string> key("localhost", c.user);
      EXPECT_EQ(keyring_.passwords[key], c.password);
      EXPECT_EQ(static_cast<std::string>(*player.config.UserName), c.user);
    } else {
      EXPECT_EQ(keyring_.stores, stores) << "a refused password is not remembered";
      EXPECT_TRUE(player.Net().IsClosed()) << "a refusal closes the connection";
      // A refusal shows at least one message and fires no event, whereas an accepted login fires
      // "ok" (see the tests below).
      EXPECT_FALSE(player.out.shown.empty());
      EXPECT_TRUE(player.out.fired.empty());
    }
  }
}

// A guest login stores nothing in the keyring and leaves the remembered user name empty.
TEST_F(Login, GuestNeedsNoAccountAndLeavesTheSettingsAlone) {
  Player player(server_->Port(), keyring_);
  ASSERT_TRUE(player.LogInAsGuest());
  EXPECT_TRUE(player.login->IsGuest());
  // rfind with position 0 can only match at index 0, so this checks that the name begins with
  // "Guest"; the name itself is streamed on failure.
  EXPECT_EQ(player.login->LoggedInName().rfind("Guest", 0), 0u) << player.login->LoggedInName();
  EXPECT_EQ(keyring_.stores, 0);
  EXPECT_EQ(static_cast<std::string>(*player.config.UserName), "");
}

// With both fields empty, Connect shows a notice and starts no wait. After a name and password are
// typed, the second Connect and the Guest call come while a login is pending.
TEST_F(Login, ButtonsRefuseWhileWaitingAndWithEmptyFields) {
  Player player(server_->Port(), keyring_);
  player.login->Connect();
  EXPECT_TRUE(player.out.Shown("You must enter a user and a password."));
  EXPECT_FALSE(player.login->IsWaiting());
  player.login->User().SetText("Bob");
  player.login->Password().SetText("secret2");
  player.login->Connect();
  ASSERT_TRUE(player.login->IsWaiting());
  player.login->Connect();
  player.login->Guest();
  // Across the three Connect and Guest calls the screen shows "Please wait..." exactly twice, and
  // the only event fired at the end is a single "ok".
  EXPECT_EQ(std::count(player.out.shown.begin(), player.out.shown.end(), "Please wait..."), 2);
  ASSERT_TRUE(PumpUntil({&player}, [&] { return !player.login->IsWaiting(); }));
  EXPECT_EQ(player.out.fired, std::vector<std::string>{"ok"}) << "one login sent, one answer";
}

// Each scope builds its own Player, which is destroyed before the next way of ending a wait is
// tried.
TEST_F(Login, WaitsEndWithoutAnAnswer) {
  {
    SCOPED_TRACE("no answer within the limit");
    Player player(server_->Port(), keyring_);
    player.login->Guest();
    ASSERT_TRUE(player.login->IsWaiting());
    // Tick is handed a time 21 seconds ahead, past the login's limit, so the timeout fires without
    // the test sleeping. It must end the wait and close the connection.
    player.login->Tick(std::chrono::steady_clock::now() + 21s);
    EXPECT_FALSE(player.login->IsWaiting());
    EXPECT_TRUE(player.Net().IsClosed());
  }
  {
    SCOPED_TRACE("the connection dies silently");
    Player player(server_->Port(), keyring_);
    player.login->Guest();
    ASSERT_TRUE(player.login->IsWaiting());
    // Destroying the server drops the connection without any answer. Tick runs inside the pump's
    // condition so the screen keeps checking while the network is polled.
    server_.reset();
    ASSERT_TRUE(PumpUntil({&player}, [&] {
      player.login->Tick(std::chrono::steady_clock::now());
      return !player.login->IsWaiting();
    }));
    EXPECT_TRUE(player.out.Shown("Disconnected."));
  }
  {
    SCOPED_TRACE("no server at all");
    // Port 1 has no test server behind it. The failure to connect is reported at once, so no wait
    // is left pending.
    Player player(1, keyring_);
    player.login->Guest();
    EXPECT_FALSE(player.login->IsWaiting());
    EXPECT_TRUE(player.out.Shown("Could not connect to the server. :("));
  }
}

// The server is rebuilt with min_version 8, which this client fails, so each guest login is
// refused with error 201. After attempt n exactly n pages have been opened: one per attempt.
TEST_F(Login, OldVersionOpensTheWebPageOncePerAttempt) {
  // The running server is destroyed before the new one is built on the same folder_.
  server_.reset();
  auto settings = ServerTest::FastSettings();
  settings.lobby.min_version = 8;
  server_ = std::make_unique<ServerTest::TestServer>(folder_, settings);
  Player player(server_->Port(), keyring_);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_FALSE(player.LogInAsGuest());
    EXPECT_EQ(player.out.opened.size(), static_cast<std::size_t>(attempt));
  }
  EXPECT_EQ(player.out.opened.front(), "https://localhost/?id=2");
  // A second "error" 201 within one attempt opens nothing more.
  player.login->OnReceiveMessage(Action::Error, {{"errno", "201"}, {"msg", "old"}});
  EXPECT_EQ(player.out.opened.size(), 2u);
}

// The first Player logs in inside a scope and is destroyed, leaving only the keyring entry. The
// second Player starts from the stored user name, and Load fetches the password for it.
TEST_F(Login, RememberedPassword) {
  {
    Player first(server_->Port(), keyring_);
    ASSERT_TRUE(first.LogIn("Cleo", "pass-word"));
  }
  Player player(server_->Port(), keyring_);
  *player.config.UserName = "Cleo";
  player.login->Load();
  EXPECT_TRUE(player.login->UsesSavedPassword());
  // The field shows twelve stars for the nine-character "pass-word", so the mask does not reveal
  // the password's length.
  EXPECT_EQ(player.login->PasswordField().Text(), "************");
  player.login->Connect();
  ASSERT_TRUE(PumpUntil({&player}, [&] { return !player.login->IsWaiting(); }));
  EXPECT_EQ(player.out.fired, std::vector<std::string>{"ok"});
  // Typing in the field forgets the remembered password shown there.
  player.login->Password().Insert("x");
  EXPECT_FALSE(player.login->UsesSavedPassword());
  EXPECT_EQ(player.login->PasswordField().Text(), "x");
}

// A remembered password is tied to the name in the field at Connect time. With a different name,
// Connect treats the password as empty: the field is cleared, the saved flag drops, the connection
// closes, and nothing is stored under the new name.
TEST_F(Login, ARememberedPasswordIsSentOnlyForItsOwnName) {
  {
    Player first(server_->Port(), keyring_);
    ASSERT_TRUE(first.LogIn("Cleo", "pass-word"));
  }
  Player player(server_->Port(), keyring_);
  *player.config.UserName = "Cleo";
  player.login->Load();
  ASSERT_TRUE(player.login->UsesSavedPassword());
  // Another name typed over the remembered one: its password is not Cleo's.
  player.login->User().SetText("Mallory");
  player.login->Connect();
  EXPECT_FALSE(player.login->IsWaiting());
  EXPECT_TRUE(player.out.Shown("You must enter a user and a password."));
  EXPECT_FALSE(player.login->UsesSavedPassword());
  EXPECT_EQ(player.login->PasswordField().Text(), "");
  EXPECT_TRUE(player.Net().IsClosed());
  EXPECT_EQ(keyring_.passwords.count({"localhost", "Mallory"}), 0u);
  // A name edited and typed back: its own remembered password serves again.
  Player again(server_->Port(), keyring_);
  *again.config.UserName = "Cleo";
  again.login->Load();
  // Changing the name away and back to "Cleo" before Connect still sends Cleo's saved password, so
  // only the final name matters.
  again.login->User().SetText("Dan");
  again.login->User().SetText("Cleo");
  again.login->Connect();
  ASSERT_TRUE(PumpUntil({&again}, [&] { return !again.login->IsWaiting(); }));
  EXPECT_EQ(again.out.fired, std::vector<std::string>{"ok"});
}

// The watcher's user list shows whether the server holds a session for "Ghost". The pending login
// must be removed from the server by Cancel, with no "ok" fired on the player's side.
TEST_F(Login, CancellingAPendingLoginLeavesNoGhostOnTheServer) {
  Player watcher(server_->Port(), keyring_);
  ASSERT_TRUE(watcher.LogIn("Watcher", "pw-w"));
  Player player(server_->Port(), keyring_);
  player.login->User().SetText("Ghost");
  player.login->Password().SetText("pw-g");
  player.login->Connect();
  ASSERT_TRUE(player.login->IsWaiting());
  // The player's side is polled only until its login has left (the poll
  // that sends it cannot also read the answer), so the answer stays unread,
  // as while the player looks at "Please wait...".
  const auto ghost_seen = [&] { return watcher.lobby->Users().count("Ghost") == 1; };
  // Each round polls the player's connection once, so the login goes out while its answer stays
  // unread. It then pumps only the watcher for up to one second. At most 10 rounds run before the
  // assertion below.
  for (int poll = 0; poll < 10 && !ghost_seen(); ++poll) {
    player.Net().Poll();
    PumpUntil({&watcher}, ghost_seen, 1s);
  }
  ASSERT_TRUE(ghost_seen());
  ASSERT_TRUE(player.login->IsWaiting());
  player.login->Cancel();
  EXPECT_FALSE(player.login->IsWaiting());
  EXPECT_TRUE(player.Net().IsClosed());
  // After Cancel the server drops Ghost, which the watcher sees in its user list.
  EXPECT_TRUE(PumpUntil({&watcher}, [&] { return watcher.lobby->Users().count("Ghost") == 0; }));
  EXPECT_TRUE(player.out.fired.empty());
}

// With no keyring the login still succeeds and nothing is stored anywhere.
TEST_F(Login, WithoutKeyringNothingIsRememberedAndTheUserIsTold) {
  keyring_.available = false;
  Player player(server_->Port(), keyring_);
  ASSERT_TRUE(player.LogIn("Dora", "pw-dora"));
  // After "ok", whose handling closes the message box: the notice stays.
  EXPECT_EQ(player.out.sequence.back(), "show: No desktop keyring is available: your password will not be remembered.");
  // end()[-2] is the second-to-last entry.
  EXPECT_EQ(player.out.sequence.end()[-2], "fire: ok");
  EXPECT_TRUE(keyring_.passwords.empty());
  EXPECT_EQ(static_cast<std::string>(*player.config.Password), "");
}

// An old scrambled password in the settings is moved to the keyring when one is available. With no
// keyring, or with a stored text that does not read back, it is dropped. In all three cases the
// setting is blanked and saved exactly once; a second Load saves nothing more.
TEST_F(Login, OldScrambledPasswordMovesToTheKeyringOnce) {
  struct Case {
    bool keyring;
    const char* stored;
    bool remembered;
  };
  const Case cases[] = {{true, nullptr, true}, {false, nullptr, false}, {true, "obf1:zz", false}};
  for (const Case& c : cases) {
    FakeKeyring keyring;
    keyring.available = c.keyring;
    Player player(server_->Port(), keyring);
    *player.config.UserName = "Emil";
    *player.config.Password = c.stored ? c.stored : ObfuscatePassword("old-pw");
    TestSupport::LogCapture log;
    player.login->Load();
    EXPECT_EQ(static_cast<std::string>(*player.config.Password), "") << "blanked in every case";
    EXPECT_EQ(player.out.saves, 1);
    EXPECT_EQ(player.login->UsesSavedPassword(), c.remembered);
    // No captured log line may contain the plain old password.
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("old-pw"), std::string::npos) << line;
    player.login->Load();
    EXPECT_EQ(player.out.saves, 1) << "moved once";
  }
}

// The first table covers texts that must fail to read back: no colon, an odd number of characters
// after "obf1:", another prefix, a "g" in the payload, and an empty text. "obf1:" with an empty
// payload reads back as the empty password.
TEST(Scrambling, OldFormReadsBack) {
  struct Case {
    const char* text;
    std::optional<std::string> password;
  };
  const Case cases[] = {{"obf1:", ""},
                        {"obf1", std::nullopt},
                        {"obf1:0", std::nullopt},
                        {"obf2:00", std::nullopt},
                        {"obf1:g0", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(DeobfuscatePassword(c.text), c.password) << c.text;
  for (const std::string password : {"", "abc", "a password of thirty-one bytes!"}) {
    const std::string text = ObfuscatePassword(password);
    // The scrambled text is the 5-character prefix plus two characters per byte: "abc" gives 5 + 6
    // = 11 characters, and the 31-byte password gives 67.
    EXPECT_EQ(text.size(), 5 + 2 * password.size());
    EXPECT_EQ(DeobfuscatePassword(text), password);
  }
}

// FoldedDigest yields 19 characters: four groups of four joined by dashes. A non-empty string wins
// over the number. An absent or empty string with no number gives a fixed text. A number alone is
// digested as its four bytes, lowest first: 0x04030201 becomes bytes 01 02 03 04.
TEST(MachineIdentity, DigestFoldedToEightBytes) {
  // MD5("") = d41d8cd98f00b204e9800998ecf8427e
  EXPECT_EQ(FoldedDigest(""), "c955-8fb6-6991-143c");
  EXPECT_EQ(MachineIdentifier(std::nullopt, std::nullopt), "unkown_c:");
  EXPECT_EQ(MachineIdentifier(std::string(""), std::nullopt), "unkown_c:");
  EXPECT_EQ(MachineIdentifier(std::string("abc"), 7u), FoldedDigest("abc"));
  EXPECT_EQ(MachineIdentifier(std::nullopt, 0x04030201u), FoldedDigest(std::string("\x01\x02\x03\x04", 4)));
  EXPECT_EQ(FoldedDigest("anything").size(), 19u);
}

}  // namespace

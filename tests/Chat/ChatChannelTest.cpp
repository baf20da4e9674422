// The chat of a network game over real sessions on loopback: two players of
// a game on the real server (TLS with the test certificates), and a scripted
// server-side session for the values a hostile server could send.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../Server/ServerTestSupport.h"
#include "ScriptedServer.h"
#include "Support/TempFolder.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatChannel.h"

namespace {

using namespace std::chrono_literals;
using ServerTest::TestClient;
using ServerTest::TestServer;
using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Zelvane::Client::GameObject::ChatChannel;
using Tovrel::Zelvane::Client::GameObject::ChatColour;
using Tovrel::Zelvane::Client::GameObject::ChatMessage;

// A chat that notes the sounds it plays.
struct Chat {
  // Every sound the channel asks for is appended to sounds. sounds is declared before channel, so
  // the vector exists before the callback capturing this can first run.
  Chat(std::shared_ptr<Tovrel::Net::ClientSessionManager> net, const std::string& own, const std::string& opponent)
      : channel(std::move(net), own, opponent, [this](std::size_t sound) { sounds.push_back(sound); }) {}
  // The message list keeps the newest line at the front; the list must not be empty.
  const ChatMessage& Newest() const { return channel.Messages().Get().front(); }
  bool Shows(const std::string& text) const {
    for (const ChatMessage& message : channel.Messages().Get())
      if (message.text == text) return true;
    return false;
  }
  std::vector<std::size_t> sounds;
  ChatChannel channel;
};

void ExpectColour(const ChatMessage& message, ChatColour expected) {
  EXPECT_FLOAT_EQ(message.colour.red, expected.red) << message.text;
  EXPECT_FLOAT_EQ(message.colour.green, expected.green) << message.text;
  EXPECT_FLOAT_EQ(message.colour.blue, expected.blue) << message.text;
}

// The sounds a "lol" may play, whichever entry the random start finds first.
const std::set<std::size_t> kLolSounds = {0, 2, 22, 26, 27};

// Ann (white) and Bob (black) in a game on the real server.
class ChatInGame : public ::testing::Test {
 protected:
  // Both players log in, Ann creates the room and Bob joins it by the id in Ann's JoinRoom reply.
  // Both declare ready, and the chats are built and opened only after each client has seen
  // StartGame.
  void SetUp() override {
    ann_client = LoggedIn("ann");
    bob_client = LoggedIn("bob");
    ann_client->Send(Action::CreateRoom, {{"rules", ServerTest::RulesText()}});
    const auto joined = ann_client->WaitFor(Action::JoinRoom);
    ASSERT_TRUE(joined);
    bob_client->Send(Action::JoinRoom, {{"id", joined->at("id")}});
    ASSERT_TRUE(bob_client->WaitFor(Action::JoinRoom));
    ann_client->Send(Action::Ready, {{"value", "yes"}});
    bob_client->Send(Action::Ready, {{"value", "yes"}});
    ASSERT_TRUE(ann_client->WaitFor(Action::StartGame));
    ASSERT_TRUE(bob_client->WaitFor(Action::StartGame));
    ann = std::make_unique<Chat>(ann_client->Manager(), "ann", "bob");
    bob = std::make_unique<Chat>(bob_client->Manager(), "bob", "ann");
    ASSERT_TRUE(ann->channel.Open());
    ASSERT_TRUE(bob->channel.Open());
  }
  std::unique_ptr<TestClient> LoggedIn(const std::string& name) {
    auto client = std::make_unique<TestClient>(server->Port());
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(client->Login(name, "pw"), name);
    return client;
  }
  // Polls both ends until `done`.
  bool Until(const std::function<bool()>& done) {
    return NetTest::PumpUntil(done, [&] {
      ann_client->Poll();
      bob_client->Poll();
      ann->channel.Update(0.0f);
      bob->channel.Update(0.0f);
    });
  }

  // The folder is declared first, so the server built over it is destroyed before it.
  TestSupport::TempFolder folder;
  std::unique_ptr<TestServer> server = std::make_unique<TestServer>(folder);
  std::unique_ptr<TestClient> ann_client, bob_client;
  // The chats are declared last, so they are destroyed before the clients whose managers they use.
  std::unique_ptr<Chat> ann, bob;
};

// The input starts as the private prefix for Bob, and the greeting is a green line. Sending the
// bare prefix returns kEmpty and adds no line.
TEST_F(ChatInGame, TheOpeningInputIsAnEmptyPrivateLineToTheOpponent) {
  EXPECT_EQ(ann->channel.Input().Text(), "/msg \"bob\" ");
  ExpectColour(ann->Newest(), {0.4f, 0.9f, 0.4f});
  EXPECT_EQ(ann->Newest().text, "<Player bob connected>");
  EXPECT_EQ(ann->channel.SendChatMessage(ann->channel.Input().Text()), ChatChannel::kEmpty);
  EXPECT_EQ(ann->channel.Messages().Get().size(), 1u);
}

// Watchers of the game (they announced "watch"): a chat without an
// opponent, whose lines reach the other watchers and not the players.
TEST_F(ChatInGame, TheWatchersChatHasNoOpponentAndStaysAmongThem) {
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<std::unique_ptr<Chat>> watchers;
  // Each watcher logs in with the "watch" extension and watches game "1", and its chat is built
  // with an empty opponent.
  for (const std::string name : {"cid", "dee"}) {
    clients.push_back(std::make_unique<TestClient>(server->Port()));
    ASSERT_EQ(clients.back()->LoginWith(name, "pw", {{"ext", "watch"}}), name);
    clients.back()->Send(Action::Watch, {{"id", "1"}});
    ASSERT_TRUE(clients.back()->WaitFor(Action::Watch));
    watchers.push_back(std::make_unique<Chat>(clients.back()->Manager(), name, ""));
    ASSERT_TRUE(watchers.back()->channel.Open());
  }
  Chat& cid = *watchers[0];
  // Without an opponent, the input has no prefix and no notice is shown.
  EXPECT_EQ(cid.Newest().text, "<Spectators' chat>");
  EXPECT_EQ(cid.channel.Input().Text(), "");
  EXPECT_EQ(cid.channel.CurrentNotice(), ChatChannel::Notice::None);
  ASSERT_EQ(cid.channel.SendChatMessage("nice one"), ChatChannel::kSent);
  EXPECT_EQ(cid.Newest().text, "cid: nice one");
  // The watchers' own clients are polled inside done, since Until polls only the players.
  ASSERT_TRUE(Until([&] {
    for (const auto& client : clients) client->Poll();
    return watchers[1]->Shows("cid: nice one");
  }));
  EXPECT_FALSE(ann->Shows("cid: nice one"));
  EXPECT_FALSE(bob->Shows("cid: nice one"));
}

// The typed text goes after the prefix, so the line is private to Bob. Ann sees it in blue and Bob
// in white, and each side plays one sound from kLolSounds although the text is upper case.
TEST_F(ChatInGame, PrivateLinesReachTheOpponentWithTheirSound) {
  ann->channel.Input().Insert("LOL");
  ASSERT_EQ(ann->channel.SendChatMessage(ann->channel.Input().Text()), ChatChannel::kSent);
  EXPECT_EQ(ann->Newest().text, "ann: LOL");
  ExpectColour(ann->Newest(), {0.4f, 0.4f, 1.0f});
  ASSERT_EQ(ann->sounds.size(), 1u);
  EXPECT_TRUE(kLolSounds.count(ann->sounds[0]));

  ASSERT_TRUE(Until([&] { return bob->Shows("ann: LOL"); }));
  ExpectColour(bob->Newest(), {1.0f, 1.0f, 1.0f});
  ASSERT_EQ(bob->sounds.size(), 1u);
  EXPECT_TRUE(kLolSounds.count(bob->sounds[0]));
}

// Neither a public line nor a private line to anyone but the opponent plays a sound, even with
// "lol" in it. The line to Carol is echoed as a "Send" note, not as Ann's words.
TEST_F(ChatInGame, PublicLinesAndOtherRecipientsAreEchoedWithoutSound) {
  ASSERT_EQ(ann->channel.SendChatMessage("good game lol"), ChatChannel::kSent);
  EXPECT_EQ(ann->Newest().text, "ann: good game lol");
  ExpectColour(ann->Newest(), {0.6f, 0.6f, 0.8f});
  ASSERT_EQ(ann->channel.SendChatMessage("/msg carol hi"), ChatChannel::kSent);
  EXPECT_EQ(ann->Newest().text, "Send \"hi\" to \"carol\"");
  EXPECT_TRUE(ann->sounds.empty());
  // The server answers the unknown recipient itself.
  ASSERT_TRUE(Until([&] { return ann->Shows("*** No user named \"carol\" is here."); }));
  ExpectColour(ann->Newest(), {0.7f, 0.7f, 0.7f});
  // A public line typed in a game reaches the opponent, in grey.
  ASSERT_TRUE(Until([&] { return bob->Shows("ann: good game lol"); }));
  ExpectColour(bob->Newest(), {0.6f, 0.6f, 0.6f});
}

TEST_F(ChatInGame, LinesBeyondTheBudgetAreShownAsNotSentOnEveryPath) {
  // The lobby and this chat draw on one budget: the session manager's.
  int sent = 0;
  for (int line = 0; line < 6; ++line)
    sent += ann->channel.SendChatMessage("/msg bob line " + std::to_string(line)) == ChatChannel::kSent;
  EXPECT_EQ(sent, 4);
  EXPECT_EQ(ann->channel.SendChatMessage("/msg bob more"), ChatChannel::kTooFast);
  EXPECT_EQ(ann->Newest().text, "<Not sent: too many lines at once. Wait a moment.>");
  EXPECT_FALSE(ann->Shows("ann: more"));
  ASSERT_TRUE(Until([&] { return bob->Shows("ann: line 3"); }));
  EXPECT_FALSE(bob->Shows("ann: line 4"));
  // A line the server refuses all the same is shown as refused too.
  ann_client->Manager()->NotifyPacketReceived(nullptr, Action::Error,
                                              {{"errno", "400"}, {"msg", "You are sending chat lines too fast."}});
  EXPECT_EQ(ann->Newest().text, "<You are sending chat lines too fast.>");
}

// 513 bytes is one over kMaxLineBytes and is refused with a log entry, while 512 is sent. Insert
// returns false for text that does not fit, and the input ends at exactly kMaxLineBytes bytes.
TEST_F(ChatInGame, OverlongLinesAreRefusedAndTheInputKeepsAtMost512Bytes) {
  NetTest::LogCapture log;
  EXPECT_EQ(ann->channel.SendChatMessage(std::string(513, 'x')), ChatChannel::kTooLong);
  EXPECT_TRUE(log.Contains("Can not send chat message: Chat message's length is too big."));
  EXPECT_EQ(ann->channel.SendChatMessage(std::string(512, 'x')), ChatChannel::kSent);
  EXPECT_FALSE(ann->channel.Input().Insert(std::string(600, 'y')));
  EXPECT_EQ(ann->channel.Input().Text().size(), ChatChannel::kMaxLineBytes);
}

// Once Bob has left, ClearInput leaves the input empty instead of restoring the private prefix,
// and the session itself stays up.
TEST_F(ChatInGame, TheOpponentLeavingClearsThePresenceAndThePrivatePrefix) {
  bob_client->Send(Action::LeaveGame, {});
  ASSERT_TRUE(Until([&] { return !ann->channel.IsOpponentPresent(); }));
  ann->channel.ClearInput();
  EXPECT_EQ(ann->channel.Input().Text(), "");
  EXPECT_TRUE(ann->channel.IsConnected());
}

TEST_F(ChatInGame, ALostServerCountsAsALogout) {
  NetTest::LogCapture log;
  // Dropping the server closes both sessions, and both channels show the loss as a logout.
  server.reset();
  ASSERT_TRUE(Until([&] { return !ann->channel.IsConnected() && !bob->channel.IsConnected(); }));
  for (Chat* chat : {ann.get(), bob.get()}) {
    EXPECT_EQ(chat->Newest().text, "<Disconnected>");
    ExpectColour(chat->Newest(), {0.9f, 0.4f, 0.4f});
  }
  // Sending while disconnected returns kNotConnected and logs the reason.
  EXPECT_EQ(ann->channel.SendChatMessage("/msg bob anyone?"), ChatChannel::kNotConnected);
  EXPECT_TRUE(log.Contains("Can not send chat message: You're not connected to another player."));
  // The loss is announced over the board, unless a reconnection is under way.
  EXPECT_EQ(ann->channel.CurrentNotice(), ChatChannel::Notice::ConnectionLost);
  ann->channel.SetReconnecting(true);
  EXPECT_EQ(ann->channel.CurrentNotice(), ChatChannel::Notice::None);
  ann->channel.SetReconnecting(false);
  EXPECT_EQ(ann->channel.CurrentNotice(), ChatChannel::Notice::ConnectionLost);
  // A second Logout adds no second "<Disconnected>" line.
  ann->channel.OnReceiveMessage(nullptr, Action::Logout, {});  // told again: shown once
  std::size_t shown = 0;
  for (const ChatMessage& message : ann->channel.Messages().Get()) shown += message.text == "<Disconnected>";
  EXPECT_EQ(shown, 1u);
}

// The chat of a client whose server is scripted by the test.
class ChatFromScriptedServer : public ::testing::Test {
 protected:
  // The scripted server must be connected before the channel can open.
  void SetUp() override {
    ASSERT_TRUE(server.Connect());
    ASSERT_TRUE(chat.channel.Open());
  }
  void Deliver(Action action, const ActionArgs& args) { ASSERT_TRUE(server.Deliver(action, args)); }

  // server is declared first because chat is built from server.net.
  ChatTest::ScriptedServer server;
  Chat chat{server.net, "ann", "bob"};
};

// One received chat packet: its arguments, the line expected at the front, its colour, and whether
// a sound plays.
struct ReceivedCase {
  const char* name;
  ActionArgs args;
  std::string shown;
  ChatColour colour;
  bool sound;
};

class ChatReceiving : public ChatFromScriptedServer, public testing::WithParamInterface<ReceivedCase> {};

TEST_P(ChatReceiving, ShowsCleanBoundedLines) {
  const ReceivedCase& c = GetParam();
  Deliver(Action::Chat, c.args);
  EXPECT_EQ(chat.Newest().text, c.shown);
  ExpectColour(chat.Newest(), c.colour);
  EXPECT_EQ(chat.sounds.size(), c.sound ? 1u : 0u);
}

// 600 bytes, more than any kept line. "bob: " takes 5 bytes, so the message is cut to 507 and the
// line is 512. A 600-byte sender fills all 512 bytes by itself.
const std::string kLong(600, 'z');

// Only a private line from the opponent plays a sound. Lines with no sender or an empty sender
// come from the server: they are prefixed "*** " and are lighter when private. Tabs and line
// breaks become blanks, and other control bytes such as ESC and BEL are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ChatReceiving,
    testing::Values(
        ReceivedCase{"Private", {{"message", "hi :D"}, {"from", "bob"}, {"to", "ann"}}, "bob: hi :D", {1, 1, 1}, true},
        ReceivedCase{"Public", {{"message", "hi :D"}, {"from", "bob"}}, "bob: hi :D", {0.6f, 0.6f, 0.6f}, false},
        ReceivedCase{"ServerPrivate", {{"message", "note"}, {"to", "ann"}}, "*** note", {0.9f, 0.9f, 0.9f}, false},
        ReceivedCase{"ServerPublic", {{"message", "note"}}, "*** note", {0.7f, 0.7f, 0.7f}, false},
        ReceivedCase{
            "EmptySenderIsTheServer", {{"message", "note"}, {"from", ""}}, "*** note", {0.7f, 0.7f, 0.7f}, false},
        ReceivedCase{"ControlCharactersRemoved",
                     {{"message", "a\nb\x1B[31m\x07"}, {"from", "b\tob"}},
                     "b ob: a b[31m",
                     {0.6f, 0.6f, 0.6f},
                     false},
        ReceivedCase{"LongLineCutTo512Bytes",
                     {{"message", kLong}, {"from", "bob"}},
                     "bob: " + kLong.substr(0, 507),
                     {0.6f, 0.6f, 0.6f},
                     false},
        ReceivedCase{
            "LongSenderCut", {{"message", "hi"}, {"from", kLong}}, kLong.substr(0, 512), {0.6f, 0.6f, 0.6f}, false}),
    [](const testing::TestParamInfo<ReceivedCase>& info) { return info.param.name; });

// A Chat packet without a message argument fails packet processing, which is logged, and adds no
// line.
TEST_F(ChatFromScriptedServer, AChatWithoutMessageIsLoggedAndIgnored) {
  NetTest::LogCapture log;
  const std::size_t lines = chat.channel.Messages().Get().size();
  Deliver(Action::Chat, {{"from", "bob"}});
  EXPECT_TRUE(log.Contains("Packet processing failed: "));
  EXPECT_EQ(chat.channel.Messages().Get().size(), lines);
}

// All 60 packets are pumped through before counting. Only the newest 40 lines remain, with the
// last one sent at the front.
TEST_F(ChatFromScriptedServer, AFloodKeepsFortyLines) {
  for (int k = 0; k < 60; ++k) server.Send(Action::Chat, {{"message", std::to_string(k)}, {"from", "bob"}});
  ASSERT_TRUE(NetTest::PumpUntil([&] { return server.Seen() >= 60; }, [&] { server.Pump(); }));
  EXPECT_EQ(chat.channel.Messages().Get().size(), 40u);
  EXPECT_EQ(chat.Newest().text, "bob: 59");
}

// A Logout sent by the server disconnects the channel and posts the same line as a lost
// connection.
TEST_F(ChatFromScriptedServer, TheServersLogoutShowsTheDisconnection) {
  Deliver(Action::Logout, {});
  EXPECT_FALSE(chat.channel.IsConnected());
  EXPECT_EQ(chat.Newest().text, "<Disconnected>");
}

// With no session manager the channel cannot open, and a send is refused as not connected.
TEST(ChatWithoutConnection, CannotOpen) {
  ChatChannel channel(nullptr, "ann", "bob");
  EXPECT_FALSE(channel.Open());
  EXPECT_EQ(channel.SendChatMessage("hi"), ChatChannel::kNotConnected);
}

}  // namespace

// The human player against a scripted glass, and the distant player against
// a real session manager connected to our server role on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/ClientSessionManager.h"
#include "Tovrel/Net/WebSocketSession.h"
#include "Tovrel/Platform/Socket.h"
#include "Tovrel/Zelvane/Client/HumanPlayer.h"
#include "Tovrel/Zelvane/DistantPlayer.h"

namespace {

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::ClientSessionManager;
using Tovrel::Net::Session;
using Tovrel::Net::WebSocketSession;
using Tovrel::Zelvane::DistantPlayer;
using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::PlayerType;
using Tovrel::Zelvane::Client::HumanPlayer;
using Tovrel::Zelvane::Client::IPlayerInput;
using Tovrel::Zelvane::Connect4Grid::CounterType;

// Stands in for the in-game glass: records the requests, gives a choice
// once one is set.
class ScriptedGlass : public IPlayerInput {
 public:
  void AskPlayerInput(bool ask) override {
    asked.push_back(ask);
    if (ask) pending = false;
  }
  bool GetPlayed(CounterType& type, int& column) override {
    if (!pending) return false;
    type = choiceType;
    column = choiceColumn;
    return true;
  }
  void Choose(CounterType type, int column) {
    choiceType = type;
    choiceColumn = column;
    pending = true;
  }
  std::vector<bool> asked;

 private:
  bool pending = false;
  CounterType choiceType = CounterType::None;
  int choiceColumn = -1;
};

TEST(HumanPlayer, MovesComeFromTheGlassAndThePrivateGridFollows) {
  NetTest::LogCapture log;
  auto glass = std::make_shared<ScriptedGlass>();
  HumanPlayer player(glass);
  EXPECT_EQ(player.GetPlayerType(), PlayerType::Human);
  EXPECT_EQ(player.GetName(), "");

  GameRules rules;
  rules.gameRule = GameRule::TwoCounters;
  rules.whitesStart = false;
  player.SetGameRules(rules, true);
  player.StartRound();
  ASSERT_TRUE(player.GetGrid());
  EXPECT_FALSE(player.GetGrid()->IsWhitesTurn());

  CounterType type = CounterType::None;
  int column = -1;
  glass->Choose(CounterType::White, 1);  // a stale choice is forgotten
  player.OnPlay();
  EXPECT_EQ(glass->asked, std::vector<bool>{true});
  EXPECT_FALSE(player.GetPlayed(type, column, true, true));
  glass->Choose(CounterType::White, 5);
  EXPECT_TRUE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(type, CounterType::White);
  EXPECT_EQ(column, 5);

  player.OnDropCounter(CounterType::Black, 2);
  EXPECT_EQ(player.GetGrid()->GetCount(), 1);
  player.OnDropCounter(CounterType::Black, 2);  // White's turn now: refused
  EXPECT_TRUE(log.Contains("Failed to drop counter 1 in column 2"));
  player.OnDropCounter(CounterType::White, -4);
  EXPECT_TRUE(log.Contains("Failed to drop counter 0 in column -4"));
  EXPECT_EQ(player.GetGrid()->GetCount(), 1);
}

TEST(HumanPlayer, WithoutAGlassNeverMoves) {
  NetTest::LogCapture log;
  HumanPlayer player(nullptr);
  CounterType type = CounterType::None;
  int column = -1;
  player.OnDropCounter(CounterType::White, 0);  // no grid yet
  EXPECT_TRUE(log.Contains("Failed to drop counter 0 in column 0"));
  player.SetGameRules(GameRules{}, false);
  player.StartRound();
  player.OnPlay();
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(column, -1);
}

// A distant player on a manager connected to a server-side session.
class DistantPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = std::make_shared<ClientSessionManager>();
    ASSERT_TRUE(manager->ConnectTo("127.0.0.1", listener.Port(), false));
    const int socket = listener.Accept();
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(Tovrel::Platform::SetNonBlocking(socket, true));
    server = std::make_unique<WebSocketSession>(
        [this](Session*, Action action, const ActionArgs& args) {
          std::string text(Tovrel::Net::ToString(action));
          for (const char* key : {"type", "column"})
            if (args.count(key)) text += std::string(" ") + key + "=" + args.at(key);
          received.push_back(text);
        },
        socket, "127.0.0.1");
  }
  void PumpServer() {
    server->TrySendData();
    const std::string packet = server->ReceivePacket();
    if (!packet.empty()) server->NotifyPacketReceived(packet);
  }
  void Pump() {
    manager->Poll();
    PumpServer();
  }
  // Pumps both ends until the server has received `count` actions.
  bool ServerReceives(std::size_t count) {
    return NetTest::PumpUntil([&] { return received.size() >= count; }, [&] { Pump(); });
  }
  // The server sends a "dropCounter"; pumps until the client has dispatched it.
  void ServerDrops(const ActionArgs& args, DistantPlayer& player, bool expectMove) {
    server->Send(Action::DropCounter, args);
    int column = -1;
    CounterType type = CounterType::None;
    if (expectMove) {
      ASSERT_TRUE(NetTest::PumpUntil([&] { return player.GetPlayed(type, column, false, false); }, [&] { Pump(); }));
    } else {
      // Nothing to wait on but the log line of the refused packet.
      ASSERT_TRUE(NetTest::PumpUntil([&] { return log.Count("ERROR") > errors; }, [&] { Pump(); }));
      errors = log.Count("ERROR");
    }
  }

  NetTest::LogCapture log;
  NetTest::Listener listener;
  std::shared_ptr<ClientSessionManager> manager;
  std::unique_ptr<WebSocketSession> server;
  std::vector<std::string> received;
  int errors = 0;
};

TEST_F(DistantPlayerTest, DropCounterRoundTrip) {
  DistantPlayer player(manager);
  EXPECT_EQ(player.GetPlayerType(), PlayerType::Distant);
  EXPECT_EQ(player.GetName(), "Distant");
  CounterType type = CounterType::None;
  int column = -1;
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));

  // This machine's move leaves as "dropCounter".
  player.OnDropCounter(CounterType::White, 2);
  ASSERT_TRUE(ServerReceives(1));
  EXPECT_EQ(received[0], "dropCounter type=0 column=2");

  // The opponent's move arrives and stays pending until it is dropped.
  ServerDrops({{"type", "1"}, {"column", "3"}}, player, true);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(player.GetPlayed(type, column, false, false));
    EXPECT_EQ(type, CounterType::Black);
    EXPECT_EQ(column, 3);
  }
  player.OnDropCounter(CounterType::Black, 3);  // its own move coming back
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));

  // The next local move goes out; only it reached the server.
  player.OnDropCounter(CounterType::White, 4);
  ASSERT_TRUE(ServerReceives(2));
  EXPECT_EQ(received, (std::vector<std::string>{"dropCounter type=0 column=2", "dropCounter type=0 column=4"}));
}

struct BadDropCase {
  ActionArgs args;
  std::string logged;
};

TEST_F(DistantPlayerTest, ArgumentsAreDecimalTextsAndBadOnesAreRefused) {
  DistantPlayer player(manager);
  CounterType type = CounterType::None;
  int column = -1;
  ServerDrops({{"type", " +1x"}, {"column", "+0006"}}, player, true);  // spaces, sign, trailing text
  ASSERT_TRUE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(type, CounterType::Black);
  EXPECT_EQ(column, 6);
  player.OnDropCounter(CounterType::Black, 6);

  // A good move waits; no bad message may change it, not even in part.
  ServerDrops({{"type", "3"}, {"column", "9"}}, player, true);
  const BadDropCase cases[] = {
      {{{"type", "0"}}, "dropCounter: no argument 'column'"},
      {{{"column", "2"}}, "dropCounter: no argument 'type'"},
      {{{"type", "0"}, {"column", "left"}}, "dropCounter: 'column' is not a number: left"},
      {{{"type", "white"}, {"column", "2"}}, "dropCounter: 'type' is not a number: white"},
      {{{"type", "0"}, {"column", "99999999999"}}, "dropCounter: 'column' is out of range: 99999999999"},
      {{{"type", "256"}, {"column", "2"}}, "dropCounter: 'type' is out of range: 256"},
      {{{"type", "4"}, {"column", "2"}}, "dropCounter: 'type' is out of range: 4"},
      {{{"type", "-1"}, {"column", "2"}}, "dropCounter: 'type' is out of range: -1"},
      {{{"type", "0"}, {"column", "10"}}, "dropCounter: 'column' is out of range: 10"},
      {{{"type", "0"}, {"column", "-6"}}, "dropCounter: 'column' is out of range: -6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    ServerDrops(c.args, player, false);
    EXPECT_TRUE(log.Contains(c.logged));
    ASSERT_TRUE(player.GetPlayed(type, column, false, false));
    EXPECT_EQ(type, CounterType::Neutral);
    EXPECT_EQ(column, 9);
  }
  EXPECT_FALSE(manager->IsClosed());

  // Without a pending move a bad message leaves none.
  player.OnDropCounter(CounterType::Neutral, 9);
  ServerDrops({{"type", "1"}, {"column", "12"}}, player, false);
  EXPECT_FALSE(player.GetPlayed(type, column, false, false));
}

TEST_F(DistantPlayerTest, StartRoundSendsOncePerRoundAndOtherActionsAreIgnored) {
  DistantPlayer player(manager);
  player.SetGameRules(GameRules{}, true);  // nothing to send
  player.OnPlay();
  player.StartRound();
  ASSERT_TRUE(ServerReceives(1));
  EXPECT_EQ(received, std::vector<std::string>{"startRound"});
  player.StartRound();
  ASSERT_TRUE(ServerReceives(2));
  EXPECT_EQ(received[1], "startRound");

  // A move, then actions with the same argument names: only the move counts.
  std::vector<Action> seen;
  const auto watcher =
      manager->AddMessagesHandler([&](Session*, Action action, const ActionArgs&) { seen.push_back(action); });
  server->Send(Action::DropCounter, {{"type", "0"}, {"column", "6"}});
  server->Send(Action::Chat, {{"type", "1"}, {"column", "1"}});
  server->Send(Action::StartRound, {{"type", "1"}, {"column", "1"}});
  ASSERT_TRUE(NetTest::PumpUntil([&] { return seen.size() == 3; }, [&] { Pump(); }));
  manager->RemoveMessagesHandler(watcher);
  CounterType type = CounterType::None;
  int column = -1;
  ASSERT_TRUE(player.GetPlayed(type, column, false, false));
  EXPECT_EQ(type, CounterType::White);
  EXPECT_EQ(column, 6);
}

TEST_F(DistantPlayerTest, MovesWhileClosedAreOnlyLogged) {
  DistantPlayer player(manager);
  manager->Close();
  player.OnDropCounter(CounterType::White, 2);
  EXPECT_TRUE(log.Contains("You're not connected to another player."));
  player.StartRound();  // dropped silently by the manager
  for (int i = 0; i < 50; ++i) PumpServer();
  EXPECT_TRUE(received.empty());
}

TEST_F(DistantPlayerTest, DestructionUnregistersTheHandler) {
  { DistantPlayer player(manager); }
  // A message after the player is gone reaches nobody (and nothing crashes).
  server->Send(Action::DropCounter, {{"type", "1"}, {"column", "3"}});
  DistantPlayer later(manager);
  CounterType type;
  int column;
  ASSERT_TRUE(NetTest::PumpUntil([&] { return later.GetPlayed(type, column, false, false); }, [&] { Pump(); }));
  EXPECT_FALSE(log.Contains("Failed to remove the message handler"));
}

}  // namespace

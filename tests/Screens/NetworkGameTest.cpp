// A network game as both players' playing states run it, in one hidden GL
// window, against the real server on loopback (TLS with the test
// certificates): keys choose the moves and type the chat, a whole round is
// played and scored the same on both sides and on the server, then one
// player leaves and the other stops playing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GUI/GuiTestSupport.h"
#include "GlTestContext.h"
#include "Server/ServerTestSupport.h"
#include "Support/TempFolder.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatObject.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/HumanPlayer.h"
#include "Tovrel/Zelvane/DistantPlayer.h"

namespace {

using namespace std::chrono_literals;
using ServerTest::TestClient;
using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Net::Action;
using Tovrel::Zelvane::PlayerColour;
using Tovrel::Zelvane::Client::GameState::PlayingState;
using Zelvane::Testing::KeyDown;
using Zelvane::Testing::TextInput;

// One player's machine: a logged-in client and the playing state of its game.
struct Side {
  Side(int port, const std::string& name) : client(std::make_unique<TestClient>(port)) {
    EXPECT_TRUE(client->Connected());
    EXPECT_EQ(client->Login(name, "pw"), name);
    services.scene_size = [] { return glm::ivec2(800, 600); };
    playing = std::make_shared<PlayingState>(
        scene, config, [] { return 9; }, services);
  }
  ~Side() {
    playing.reset();
    scene.RemoveAllObjects();
  }
  // Builds the game as the loading screen does, this side playing `colour`.
  bool Load(PlayerColour colour, const std::string& white, const std::string& black,
            const Tovrel::Zelvane::GameRules& rules) {
    auto human = std::make_shared<Tovrel::Zelvane::Client::HumanPlayer>(playing->GetPlayerInput());
    auto distant = std::make_shared<Tovrel::Zelvane::DistantPlayer>(client->Manager());
    const bool white_here = colour == PlayerColour::White;
    playing->SetPlayer(PlayerColour::White, white_here ? std::shared_ptr<Tovrel::Zelvane::Player>(human) : distant);
    playing->SetPlayer(PlayerColour::Black, white_here ? std::shared_ptr<Tovrel::Zelvane::Player>(distant) : human);
    playing->SetNetworkGame(client->Manager(), white, black);
    playing->SetGameRules(rules);
    if (!playing->PreInitialize()) return false;
    playing->OnEntry();
    return true;
  }
  void Event(SDL_Event event) { scene.OnEvent(&event); }
  // Plays `column` (from 0) with the keys: F<n> marks it, F<n> again drops.
  void Play(int column) {
    for (int k = 0; k < 2; ++k) Event(KeyDown(SDLK_F1 + column));
  }
  void Step(float dt) {
    client->Poll();
    playing->Do();
    scene.UpdateObjects(dt);
  }
  bool Shows(const std::string& text) const {
    for (const auto& message : playing->GetChat()->Channel().Messages().Get())
      if (message.text == text) return true;
    return false;
  }

  std::unique_ptr<TestClient> client;
  Tovrel::Zelvane::Client::Console::Config config;
  Tovrel::Game::Scene::SceneManager scene;
  Tovrel::Zelvane::Client::GameState::ScreenServices services;
  std::shared_ptr<PlayingState> playing;
};

class NetworkGame : public ::testing::Test {
 protected:
  NetworkGame() : context(800, 600) {
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
  }
  ~NetworkGame() override {
    ann.reset();
    bob.reset();
    LegacyResourceManager::singleton_.reset();
  }
  // Ann (white) makes a room with `rules`, Bob joins, both get ready, and
  // both load the game.
  void StartGame(const Tovrel::Zelvane::GameRules& rules = {}) {
    ann->client->Send(Action::CreateRoom, {{"rules", rules.Dump()}});
    const auto joined = ann->client->WaitFor(Action::JoinRoom);
    ASSERT_TRUE(joined);
    bob->client->Send(Action::JoinRoom, {{"id", joined->at("id")}});
    ASSERT_TRUE(bob->client->WaitFor(Action::JoinRoom));
    for (Side* side : {ann.get(), bob.get()}) side->client->Send(Action::Ready, {{"value", "yes"}});
    for (Side* side : {ann.get(), bob.get()}) ASSERT_TRUE(side->client->WaitFor(Action::StartGame));
    ASSERT_TRUE(ann->Load(PlayerColour::White, "ann", "bob", rules));
    ASSERT_TRUE(bob->Load(PlayerColour::Black, "ann", "bob", rules));
  }
  // Steps both machines until `done` (at most 20 s of real time).
  bool Until(const std::function<bool()>& done, float dt = 0.1f) {
    return NetTest::PumpUntil(
        done,
        [&] {
          ann->Step(dt);
          bob->Step(dt);
        },
        20s);
  }
  static int Counters(const Side& side) {
    int count = 0;
    const auto& grid = *side.playing->GetGrid();
    for (int column = 0; column < grid.GetColumns(); ++column)
      for (int row = 0; row < grid.GetRows(); ++row)
        count += grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)) !=
                 Tovrel::Zelvane::Connect4Grid::CounterType::None;
    return count;
  }

  Zelvane::Testing::GlTestContext context;
  TestSupport::TempFolder folder;
  std::unique_ptr<ServerTest::TestServer> server = std::make_unique<ServerTest::TestServer>(folder);
  std::unique_ptr<Side> ann = std::make_unique<Side>(server->Port(), "ann");
  std::unique_ptr<Side> bob = std::make_unique<Side>(server->Port(), "bob");
};

TEST_F(NetworkGame, ARoundIsPlayedAndScoredAlikeWithChatAndThenTheOpponentLeaves) {
  NetTest::LogCapture log;
  StartGame();
  // White stacks four in column 1 while Black plays column 2.
  const int moves[] = {0, 1, 0, 1, 0, 1, 0};
  for (int k = 0; k < 7; ++k) {
    Side& mover = k % 2 == 0 ? *ann : *bob;
    ASSERT_TRUE(Until([&] {
      return mover.playing->GetCurrentPlayer() == (k % 2 == 0 ? PlayerColour::White : PlayerColour::Black) &&
             mover.playing->GetDelay() == 0;
    })) << "move "
        << k;
    mover.Play(moves[k]);
    ASSERT_TRUE(Until([&] { return Counters(*ann) == k + 1 && Counters(*bob) == k + 1; })) << "move " << k;
    if (k == 1) {
      // Neither side can take a move back in a network game, and says so.
      EXPECT_EQ(ann->playing->Undo(), "Undo and redo are not available in network games.");
      EXPECT_EQ(bob->playing->Redo(), "Undo and redo are not available in network games.");
      EXPECT_EQ(ann->playing->GetHud()->GetStatusText(), "Undo and redo are not available in network games.");
      EXPECT_EQ(Counters(*ann), 2);
    }
  }
  ASSERT_TRUE(Until([&] {
    return ann->playing->GetScore(PlayerColour::White) > 0 && bob->playing->GetScore(PlayerColour::White) > 0;
  }));
  EXPECT_EQ(ann->playing->GetScore(PlayerColour::White), bob->playing->GetScore(PlayerColour::White));
  EXPECT_EQ(ann->playing->GetScore(PlayerColour::Black), 0);
  EXPECT_TRUE(log.Contains("In-Game: Send score 1 for whites, 0 for blacks."));
  // The server counts the same: no "score" complaint reaches either side.
  EXPECT_TRUE(ann->client->ReceivesNone(Action::Error));
  EXPECT_TRUE(bob->client->ReceivesNone(Action::Error));

  // The chat, typed on Bob's machine, and sent from Ann's console.
  bob->Event(TextInput("well played lol"));
  bob->Event(KeyDown(SDLK_RETURN));
  EXPECT_TRUE(bob->Shows("bob: well played lol"));
  EXPECT_EQ(bob->playing->GetChat()->Channel().Input().Text(), "/msg \"ann\" ");
  ASSERT_TRUE(Until([&] { return ann->Shows("bob: well played lol"); }));
  auto command = ann->config.GetRoot()->FindCommand("Chat");
  ASSERT_TRUE(command);
  Tovrel::Console::DefaultTerminal terminal;
  char word[] = "Chat", line[] = "/msg bob thanks";
  char* argv[] = {word, line};
  EXPECT_EQ(command->Execute(2, argv, terminal), 0);
  ASSERT_TRUE(Until([&] { return bob->Shows("ann: thanks"); }));
  ann->scene.RenderObjects();
  // For a look at the picture: ZELVANE_SHOT_DIR=<folder>.
  if (const char* shots = std::getenv("ZELVANE_SHOT_DIR")) context.SavePng(std::string(shots) + "/network-game.png");

  // Bob ends the game: Ann's game stops and says so.
  bob->client->Send(Action::LeaveGame, {});
  bob->playing->OnExit();
  EXPECT_FALSE(bob->config.GetRoot()->FindCommand("Chat"));
  ASSERT_TRUE(Until([&] { return !ann->playing->IsPlayable(); }));
  EXPECT_FALSE(ann->playing->GetChat()->Channel().IsOpponentPresent());
  ann->playing->OnExit();
  EXPECT_FALSE(ann->config.GetRoot()->FindCommand("Chat"));
  EXPECT_FALSE(ann->playing->IsNetworkGame());
  EXPECT_FALSE(log.Contains("Chat command was not found"));
}

// A chat that cannot start (here one without a connection) leaves the game
// without a chat, but the game still hears its connection: a move, a score
// and the opponent's leaving all arrive.
TEST_F(NetworkGame, AGameWhoseChatFailsStillHearsTheOpponentLeave) {
  NetTest::LogCapture log;
  bob->playing->SetChatMaker([](auto, std::string own, std::string opponent) {
    return std::make_shared<Tovrel::Zelvane::Client::GameObject::ChatObject>(nullptr, own, opponent);
  });
  StartGame();
  EXPECT_TRUE(log.Contains("Chat creation failed"));
  EXPECT_FALSE(bob->playing->GetChat());
  EXPECT_FALSE(bob->config.GetRoot()->FindCommand("Chat"));
  ASSERT_TRUE(bob->playing->IsNetworkGame());
  ASSERT_TRUE(Until([&] { return ann->playing->GetDelay() == 0 && ann->playing->GetHud(); }));
  ann->Play(2);
  ASSERT_TRUE(Until([&] { return Counters(*bob) == 1; }));
  const float running = bob->playing->GetTimeLeft(PlayerColour::Black);
  bob->playing->Update(0.5f);
  ASSERT_LT(bob->playing->GetTimeLeft(PlayerColour::Black), running);  // Bob is to move: his clock runs
  ann->client->Send(Action::LeaveGame, {});
  ann->playing->OnExit();
  ASSERT_TRUE(Until([&] { return !bob->playing->IsPlayable(); }));
  bob->playing->OnExit();
}

// Once the game is over (the opponent left; for a watcher, the server said
// so) the clock of the player to move stands still.
TEST_F(NetworkGame, TheClocksStopWhenTheGameIsOver) {
  Tovrel::Zelvane::GameRules rules;
  rules.roundTimeLimit = 300.0f;
  StartGame(rules);
  ASSERT_TRUE(Until([&] { return ann->playing->GetDelay() == 0 && ann->playing->GetHud(); }));
  ann->Play(2);
  ASSERT_TRUE(Until([&] { return Counters(*bob) == 1; }));
  ann->client->Send(Action::LeaveGame, {});
  ann->playing->OnExit();
  ASSERT_TRUE(Until([&] { return !bob->playing->IsPlayable(); }));
  const float left = bob->playing->GetTimeLeft(PlayerColour::Black);
  for (int step = 0; step < 20; ++step) bob->playing->Update(0.1f);
  EXPECT_EQ(bob->playing->GetTimeLeft(PlayerColour::Black), left);
  bob->playing->OnExit();
}

TEST_F(NetworkGame, ARoundTimeOutIsCountedOnceOnBothSidesAndOnTheServer) {
  NetTest::LogCapture log;
  Tovrel::Zelvane::GameRules rules;
  rules.roundTimeLimit = 1.0f;
  StartGame(rules);
  // White (Ann) lets the round time run out; Bob's machine gets it from the
  // server and echoes it.
  ASSERT_TRUE(Until([&] {
    return ann->playing->GetScore(PlayerColour::White) == -1 && bob->playing->GetScore(PlayerColour::White) == -1;
  }));
  EXPECT_EQ(log.Count("In-Game: Round time-out."), 2);
  EXPECT_EQ(log.Count("In-Game: Send score -1 for whites, 0 for blacks."), 2);
  EXPECT_TRUE(ann->client->ReceivesNone(Action::Error));
  EXPECT_TRUE(bob->client->ReceivesNone(Action::Error));
  for (Side* side : {ann.get(), bob.get()}) side->playing->OnExit();
}

// The opponent's machine runs its clocks late (it entered the game late, or a
// message box stopped its frames): the server's time-out still counts there
// at once, and both agree on the next round.
TEST_F(NetworkGame, ARoundTimeOutCountsOnAMachineWhoseClockLags) {
  NetTest::LogCapture log;
  Tovrel::Zelvane::GameRules rules;
  rules.roundTimeLimit = 1.0f;
  StartGame(rules);
  // Bob's frames advance his clocks at a quarter of the real time.
  const auto step = [&] {
    ann->Step(0.1f);
    bob->Step(0.025f);
  };
  ASSERT_TRUE(NetTest::PumpUntil([&] { return bob->playing->GetScore(PlayerColour::White) == -1; }, step, 20s));
  EXPECT_GT(bob->playing->GetTimeLeft(PlayerColour::White), -0.5f);
  ASSERT_TRUE(
      NetTest::PumpUntil([&] { return ann->playing->GetDelay() == 0 && bob->playing->GetDelay() == 0; }, step, 20s));
  // The next round: Black starts on both machines, and Black's move counts.
  EXPECT_EQ(ann->playing->GetCurrentPlayer(), PlayerColour::Black);
  EXPECT_EQ(bob->playing->GetCurrentPlayer(), PlayerColour::Black);
  bob->Play(2);
  ASSERT_TRUE(NetTest::PumpUntil([&] { return Counters(*ann) == 1 && Counters(*bob) == 1; }, step, 20s));
  EXPECT_TRUE(ann->client->ReceivesNone(Action::Error));
  EXPECT_TRUE(bob->client->ReceivesNone(Action::Error));
  for (Side* side : {ann.get(), bob.get()}) side->playing->OnExit();
}

// With both limits, a turn time-out plays a random move and the round goes
// on, on both machines and on the server alike.
TEST_F(NetworkGame, ATurnTimeOutWithBothLimitsKeepsTheRound) {
  Tovrel::Zelvane::GameRules rules;
  rules.turnTimeLimit = 1.0f;
  rules.roundTimeLimit = 60.0f;
  StartGame(rules);
  // Ann (White) lets her turn run out: her machine plays for her.
  ASSERT_TRUE(Until([&] { return Counters(*ann) == 1 && Counters(*bob) == 1; }));
  ASSERT_TRUE(
      Until([&] { return bob->playing->GetDelay() == 0 && bob->playing->GetCurrentPlayer() == PlayerColour::Black; }));
  bob->Play(6);
  ASSERT_TRUE(Until([&] { return Counters(*ann) == 2 && Counters(*bob) == 2; }));
  EXPECT_EQ(ann->playing->GetScore(PlayerColour::White), 0);
  EXPECT_TRUE(ann->client->ReceivesNone(Action::Error));
  EXPECT_TRUE(bob->client->ReceivesNone(Action::Error));
  for (Side* side : {ann.get(), bob.get()}) side->playing->OnExit();
}

TEST_F(NetworkGame, AServerLostInTheMiddleOfAGameStopsBothGames) {
  StartGame();
  ASSERT_TRUE(Until([&] { return ann->playing->GetDelay() == 0 && ann->playing->GetHud(); }));
  ann->Play(3);
  ASSERT_TRUE(Until([&] { return Counters(*bob) == 1; }));
  server.reset();
  ASSERT_TRUE(Until([&] { return !ann->playing->IsPlayable() && !bob->playing->IsPlayable(); }));
  for (Side* side : {ann.get(), bob.get()}) {
    ASSERT_TRUE(Until([&] { return side->Shows("<Disconnected>"); }));
    EXPECT_FALSE(side->playing->GetChat()->Channel().IsConnected());
    side->Play(4);  // the keys no longer play
    side->Step(1.0f);
    EXPECT_EQ(Counters(*side), 1);
    side->playing->OnExit();
  }
}

}  // namespace

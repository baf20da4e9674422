// The state machine with its real screens, media and players in a hidden GL
// window: start-up screens, local games to "Game over" and back, the
// options round trip, and what a game leaves behind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "GUI/GuiTestSupport.h"
#include "GlTestContext.h"
#include "Support/TempFolder.h"
#include "Tovrel/Console/Console.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/GUI/InGameGlass.h"
#include "Tovrel/Zelvane/Client/GameState/LocalMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/RulesMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace {

using namespace Tovrel::Zelvane::Client::GameState;
using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Zelvane::PlayerColour;
using Zelvane::Testing::GlTestContext;
using Zelvane::Testing::KeyDown;

// A player whose moves are given by the test; it counts when it is asked.
class ScriptedPlayer : public Tovrel::Zelvane::Player {
 public:
  Tovrel::Zelvane::PlayerType GetPlayerType() const override { return Tovrel::Zelvane::PlayerType::Human; }
  void StartRound() override {}
  void SetGameRules(const Tovrel::Zelvane::GameRules&, bool) override {}
  bool GetPlayed(Tovrel::Zelvane::Connect4Grid::CounterType& type, int& column, bool, bool) override {
    if (!asked || moves.empty()) return false;
    asked = false;
    column = moves.front();
    moves.erase(moves.begin());
    type = colour;
    return true;
  }
  void OnDropCounter(Tovrel::Zelvane::Connect4Grid::CounterType, int) override {}
  void OnPlay() override {
    asked = true;
    ++asks;
  }
  Tovrel::Zelvane::Connect4Grid::CounterType colour = Tovrel::Zelvane::Connect4Grid::CounterType::White;
  std::vector<int> moves;
  bool asked = false;
  int asks = 0;
};

// Keeps what the shell prints.
struct Recorder : Tovrel::Console::ITerminal {
  void ClearScreen() override {}
  void PrintUserCommand(std::string_view) override {}
  void Print(std::string_view text) override { printed += std::string(text) + "\n"; }
  void PrintError(std::string_view text, Tovrel::Console::ErrorLevel) override { printed += std::string(text) + "\n"; }
  std::string printed;
};

class Screens : public ::testing::Test {
 protected:
  Screens() : context_(800, 600) {
    LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
        std::make_shared<Tovrel::Game::Res::DiskFileSystem>("media"), "");
    *config_.RunCount = 20;
    services_.scene_size = [] { return glm::ivec2(800, 600); };
    services_.display_message = [this](const std::string& text) { messages_.push_back(text); };
    services_.request_quit = [this] { ++quits_; };
    services_.config_filename = [this] { return (folder_.Path() / "config.cfg").string(); };
  }
  ~Screens() override {
    machine_.reset();
    scene_.RemoveAllObjects();
    LegacyResourceManager::singleton_.reset();
  }

  StateMachine& Machine() {
    if (!machine_) machine_ = std::make_unique<StateMachine>(scene_, config_, services_, maker_);
    return *machine_;
  }
  // One main-loop step of `dt` seconds.
  void Step(float dt = 1.0f / 60.0f) {
    Machine().Do();
    scene_.UpdateObjects(dt);
  }
  void Press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    Machine();
    SDL_Event event = KeyDown(key, modifiers);
    scene_.OnEvent(&event);
    Step();
  }
  // Steps until the machine is in `state` (at most `seconds` of game time).
  bool RunUntil(Screen state, float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) {
      if (Machine().GetCurrentState() == state) return true;
      Step(0.05f);
      if (Machine().GetCurrentState() == Screen::PlayingLocal) SDL_Delay(1);  // let a computer player think
    }
    return Machine().GetCurrentState() == state;
  }
  // From the main menu onto the loading screen of a local game of the two
  // player types; the step that enters it lasts `entry_step` seconds.
  void EnterLoading(int white, int black, float entry_step = 1.0f / 60.0f) {
    *config_.Player1Type = static_cast<float>(white);
    *config_.Player2Type = static_cast<float>(black);
    Press(SDLK_RETURN);  // "local"
    ASSERT_EQ(Machine().GetCurrentState(), Screen::LocalMenu);
    Press(SDLK_TAB, KMOD_SHIFT);  // Next
    Press(SDLK_RETURN);
    ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
    Press(SDLK_TAB, KMOD_SHIFT);  // Validate
    SDL_Event event = KeyDown(SDLK_RETURN, KMOD_NONE);
    scene_.OnEvent(&event);
    Step(entry_step);
    ASSERT_EQ(Machine().GetCurrentState(), Screen::LoadingLocal);
  }
  // From the main menu into a local game of the two player types.
  void StartLocalGame(int white, int black) {
    EnterLoading(white, black);
    ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f)) << GetStateName(Machine().GetCurrentState());
  }

  Zelvane::Testing::GlTestContext context_;
  TestSupport::TempFolder folder_;
  Tovrel::Game::Scene::SceneManager scene_;
  Tovrel::Zelvane::Client::Console::Config config_;
  ScreenServices services_;
  std::vector<std::string> messages_;
  int quits_ = 0;
  StateMachine::PlayerMaker maker_ = StateMachine::MakeLocalPlayer;
  std::unique_ptr<StateMachine> machine_;
};

// Two scripted players for the next local game.
struct Scripted {
  std::shared_ptr<ScriptedPlayer> white = std::make_shared<ScriptedPlayer>();
  std::shared_ptr<ScriptedPlayer> black = std::make_shared<ScriptedPlayer>();
  StateMachine::PlayerMaker Maker() {
    black->colour = Tovrel::Zelvane::Connect4Grid::CounterType::Black;
    return [this, made = 0](int, std::shared_ptr<Tovrel::Zelvane::Client::IPlayerInput>) mutable
           -> std::shared_ptr<Tovrel::Zelvane::Player> { return made++ % 2 == 0 ? white : black; };
  }
};

// Does nothing; stands for the objects other parts keep in the scene.
struct Bystander : Tovrel::Game::Scene::IObject {
  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {}
  void OnEvent(SDL_Event*) override {}
};

TEST_F(Screens, SplashOnlyForTheFirstTenRuns) {
  for (const auto& [count, first, after] :
       {std::tuple{10.0f, Screen::SplashScreen, 11.0f}, std::tuple{11.0f, Screen::MainMenu, 12.0f}}) {
    machine_.reset();
    *config_.RunCount = count;
    EXPECT_EQ(Machine().GetCurrentState(), first);
    EXPECT_EQ(static_cast<float>(*config_.RunCount), after);
  }
}

TEST_F(Screens, AKeySkipsTheSplash) {
  *config_.RunCount = 0;
  ASSERT_EQ(Machine().GetCurrentState(), Screen::SplashScreen);
  Step(0.5f);
  Press(SDLK_SPACE);
  EXPECT_TRUE(RunUntil(Screen::MainMenu, 1.5f));  // a second of fading, not the 9.2 s intro
}

TEST_F(Screens, QuitLeavesTheMenuOnceAndAsksToQuit) {
  Machine();
  Press(SDLK_TAB, KMOD_SHIFT);  // Quit
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::None);
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(scene_.GetCount(), 0);
}

TEST_F(Screens, ConnectionScreenCanBeLeftWithoutConnecting) {
  Machine();
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::InternetConnexionMenu);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::InternetConnexionMenu);
  Press(SDLK_TAB, KMOD_SHIFT);  // Cancel
  Press(SDLK_RETURN);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Machine().GetSessionManager()->IsClosed());
}

TEST_F(Screens, TheLoadingPictureStaysHalfASecondAfterALongMenuStep) {
  // The step that enters the loading screen carries the menu's pause; it does
  // not count towards the half second.
  EnterLoading(0, 0, 0.45f);
  Step(0.3f);
  Step(0.1f);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::LoadingLocal);
  EXPECT_EQ(Machine().GetPlayingState()->GetGrid(), nullptr);  // the game is not built yet
  EXPECT_TRUE(RunUntil(Screen::PlayingLocal, 0.5f));
}

TEST_F(Screens, ARetryAfterAFailedLoadStartsTheGame) {
  Scripted players;
  maker_ = players.Maker();
  EnterLoading(0, 0);
  // The game's pictures are missing while it is built.
  std::filesystem::copy_file("media/locale.json", folder_.Path() / "locale.json");
  auto media = std::move(LegacyResourceManager::singleton_);
  LegacyResourceManager::singleton_ = std::make_unique<Tovrel::Game::Res::ResourceManager>(
      std::make_shared<Tovrel::Game::Res::DiskFileSystem>(folder_.Path().string()), "");
  Step(0.6f);
  Machine().Do();  // builds the game, which fails
  LegacyResourceManager::singleton_ = std::move(media);
  Step();
  ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
  Press(SDLK_RETURN);  // Validate again, with the same players
  ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f)) << GetStateName(Machine().GetCurrentState());
  EXPECT_GE(players.white->asks, 1);
}

TEST_F(Screens, AFailedEntryIntoTheGameGoesBackToTheMainMenu) {
  Scripted players;
  maker_ = players.Maker();
  EnterLoading(0, 0);
  Step(0.6f);
  Machine().Do();  // builds the game and fires "loaded"
  auto& playing = *Machine().GetPlayingState();
  std::weak_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid = playing.WatchGrid();
  ASSERT_FALSE(grid.expired());
  playing.SetPlayer(PlayerColour::Black, nullptr);  // the game can no longer be entered
  Step();
  EXPECT_TRUE(RunUntil(Screen::MainMenu, 0.5f)) << GetStateName(Machine().GetCurrentState());
  EXPECT_EQ(messages_, std::vector<std::string>{"The game could not be started."});
  EXPECT_TRUE(grid.expired());
  EXPECT_EQ(scene_.GetCount(), 1);  // the main menu alone
}

TEST_F(Screens, ComputerAgainstComputerPlaysRoundsAndCanBeLeft) {
  StartLocalGame(1, 1);
  auto& playing = *Machine().GetPlayingState();
  std::weak_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid = playing.WatchGrid();
  std::weak_ptr<Tovrel::Zelvane::Client::GameObject::GridObject> object = playing.GetGridObject();
  // Rounds follow one another: play until the first one is over and the next has begun.
  bool over = false;
  for (int i = 0; i < 20000 && !over; ++i) {
    Step(0.05f);
    SDL_Delay(1);
    over = playing.GetScore(PlayerColour::White) + playing.GetScore(PlayerColour::Black) > 0 ||
           (playing.GetGrid() && playing.GetGrid()->IsGameOver());
  }
  ASSERT_TRUE(over);
  // END GAME works while nobody is asked for a move.
  playing.GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_TRUE(grid.expired());
  EXPECT_TRUE(object.expired());
  EXPECT_EQ(scene_.GetCount(), 1);  // the main menu alone
}

TEST_F(Screens, WhiteWinsInOneColumn) {
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  for (int move = 0; move < 7; ++move) {
    const SDL_Keycode column = move % 2 == 0 ? SDLK_F1 : SDLK_F2;
    Press(column);
    Press(column);
    for (int i = 0; i < 12; ++i) Step(0.05f);  // the pause after a drop
  }
  EXPECT_TRUE(playing.GetGrid()->IsGameOver());
  EXPECT_EQ(playing.GetScore(PlayerColour::White), 1);
  EXPECT_EQ(playing.GetScore(PlayerColour::Black), 0);
  EXPECT_EQ(playing.GetHud()->GetScoreText(PlayerColour::White), "0000");  // shown after the 7 s pause
  for (int i = 0; i < 150; ++i) Step(0.05f);
  EXPECT_EQ(playing.GetHud()->GetScoreText(PlayerColour::White), "0001");
  EXPECT_FALSE(playing.GetGrid()->IsGameOver());  // the next round, black starting
  EXPECT_FALSE(playing.GetGrid()->IsWhitesTurn());
}

TEST_F(Screens, GridCommandsExistOnlyDuringAGame) {
  Tovrel::Console::Shell shell;
  shell.SetCommandList(config_.GetRoot());
  auto out = std::make_shared<Recorder>();
  shell.SetTerminal(out);
  std::istringstream none;
  StartLocalGame(0, 0);
  Press(SDLK_F1);
  Press(SDLK_F1);
  for (int i = 0; i < 40; ++i) Step(0.05f);
  shell.Execute("Grid/Dump", none);
  EXPECT_NE(out->printed.find("00 | 00 | -1 | -1 | -1 | -1 | -1 | -1 |\n"), std::string::npos) << out->printed;
  shell.Execute("Grid/Check", none);
  EXPECT_NE(out->printed.find("Done."), std::string::npos);
  EXPECT_EQ(out->printed.find("Difference"), std::string::npos);
  Machine().GetPlayingState()->GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  ASSERT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  out->printed.clear();
  shell.Execute("Grid/Check", none);
  EXPECT_NE(out->printed.find("Grid/Check: Command not found."), std::string::npos) << out->printed;
}

TEST_F(Screens, ARefusedMoveIsAskedForAgainAndPausesComeFirst) {
  Scripted players;
  maker_ = players.Maker();
  players.white->moves = {9, -1, 0};  // two refused, then column 1
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  for (int i = 0; i < 10 && playing.GetGrid()->IsEmpty(); ++i) Step();
  EXPECT_EQ(players.white->asks, 3);  // on entry, then once after each refusal (not every step)
  EXPECT_EQ(playing.GetGrid()->GetCounter(0, 0), Tovrel::Zelvane::Connect4Grid::CounterType::White);
  EXPECT_NEAR(playing.GetDelay(), 0.5f, 0.02f);
  players.black->moves = {1};
  const int black_asked = players.black->asks;
  Step(0.3f);
  Step(0.1f);
  EXPECT_EQ(players.black->asks, black_asked);  // the pause runs
  Step(0.2f);
  Step(0.01f);
  EXPECT_EQ(players.black->asks, black_asked + 1);
}

TEST_F(Screens, ATurnTimeOutPlaysAnAcceptableMove) {
  Scripted players;
  maker_ = players.Maker();
  *config_.TurnTimeLimit = 5;
  *config_.RoundTimeLimit = 0;
  StartLocalGame(0, 0);
  auto& playing = *Machine().GetPlayingState();
  EXPECT_NEAR(playing.GetTimeLeft(PlayerColour::White), 5.0f, 0.1f);
  for (int i = 0; i < 48; ++i) Step(0.1f);
  EXPECT_TRUE(playing.GetGrid()->IsEmpty());
  for (int i = 0; i < 4; ++i) Step(0.1f);  // nobody moved for 5 s
  EXPECT_EQ(playing.GetGrid()->GetCount(), 1);
  EXPECT_GT(playing.GetDelay(), 0.0f);
  for (int i = 0; i < 7; ++i) Step(0.1f);
  EXPECT_FLOAT_EQ(playing.GetTimeLeft(PlayerColour::White), 5.0f);  // both clocks reset for the next turn
}

TEST_F(Screens, ScreensLeaveOtherObjectsInTheScene) {
  Bystander bystander;
  scene_.AddObject(&bystander);
  StartLocalGame(0, 0);
  Machine().GetPlayingState()->GetHud()->ExecuteControl(Tovrel::Zelvane::Client::GUI::InGameGlass::kEndGame);
  Step();
  EXPECT_EQ(scene_.GetCount(), 2);
  EXPECT_EQ(scene_.GetAt(0), &bystander);
  machine_.reset();
  EXPECT_EQ(scene_.GetCount(), 1);
  scene_.RemoveObject(&bystander);
}

TEST_F(Screens, SavedRulesSurviveAStart) {
  *config_.GameRule = 3;
  *config_.TurnTimeLimit = 20;
  Machine();
  EXPECT_EQ(static_cast<float>(*config_.GameRule), 3.0f);
  EXPECT_EQ(static_cast<float>(*config_.TurnTimeLimit), 20.0f);
}

TEST_F(Screens, OptionsOkSavesTheVolumeAndKeepsAnUnlistedSize) {
  *config_.ScreenWidth = 1000;
  *config_.ScreenHeight = 700;
  Tovrel::Console::GetShellInstance().SetCommandList(config_.GetRoot());
  Machine();
  Press(SDLK_DOWN);
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);  // "options"
  ASSERT_EQ(Machine().GetCurrentState(), Screen::Options);
  for (int i = 0; i < 8; ++i) Press(SDLK_DOWN);  // music up
  Press(SDLK_RETURN);
  for (int i = 0; i < 4; ++i) Press(SDLK_TAB);  // OK
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_TRUE(messages_.empty());  // the size did not change
  std::ifstream file(folder_.Path() / "config.cfg");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\"/Audio/MusicVolume\" \"0.25"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"/Video/ScreenWidth\" \"1000"), std::string::npos);
  Tovrel::Console::GetShellInstance().SetCommandList(nullptr);
}

}  // namespace

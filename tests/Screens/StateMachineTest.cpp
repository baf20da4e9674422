// The state machine with its real screens, media and players in a hidden GL
// window: start-up screens, local games to "Game over" and back, the
// options round trip, and what a game leaves behind.
#include <SDL.h>
#include <gtest/gtest.h>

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
    if (!machine_) machine_ = std::make_unique<StateMachine>(scene_, config_, services_);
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
  // From the main menu into a local game of the two player types.
  void StartLocalGame(int white, int black) {
    *config_.Player1Type = static_cast<float>(white);
    *config_.Player2Type = static_cast<float>(black);
    Press(SDLK_RETURN);  // "local"
    ASSERT_EQ(Machine().GetCurrentState(), Screen::LocalMenu);
    Press(SDLK_TAB, KMOD_SHIFT);  // Next
    Press(SDLK_RETURN);
    ASSERT_EQ(Machine().GetCurrentState(), Screen::RulesMenu);
    Press(SDLK_TAB, KMOD_SHIFT);  // Validate
    Press(SDLK_RETURN);
    ASSERT_TRUE(RunUntil(Screen::PlayingLocal, 2.0f)) << GetStateName(Machine().GetCurrentState());
  }

  Zelvane::Testing::GlTestContext context_;
  TestSupport::TempFolder folder_;
  Tovrel::Game::Scene::SceneManager scene_;
  Tovrel::Zelvane::Client::Console::Config config_;
  ScreenServices services_;
  std::vector<std::string> messages_;
  int quits_ = 0;
  std::unique_ptr<StateMachine> machine_;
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

TEST_F(Screens, InternetLeadsBackToTheMainMenuWithAMessage) {
  Machine();
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);
  EXPECT_EQ(Machine().GetCurrentState(), Screen::InternetConnexionMenu);
  Step();
  EXPECT_EQ(Machine().GetCurrentState(), Screen::MainMenu);
  EXPECT_EQ(messages_.size(), 1u);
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

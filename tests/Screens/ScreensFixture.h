// The fixture of the state machine's tests: the real screens, media and
// players in a hidden GL window, a temporary folder, and players scripted by
// the test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "Tovrel/Zelvane/Client/GameObject/GridObject.h"
#include "Tovrel/Zelvane/Client/GameState/LocalMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/OptionsMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/GameState/RulesMenuState.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace ScreensTest {

using namespace Tovrel::Zelvane::Client::GameState;
using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Zelvane::PlayerColour;
using Zelvane::Testing::GlTestContext;
using Zelvane::Testing::KeyDown;

// A player whose moves are given by the test; it counts when it is asked.
// It says it is a person unless `type` says otherwise.
class ScriptedPlayer : public Tovrel::Zelvane::Player {
 public:
  Tovrel::Zelvane::PlayerType GetPlayerType() const override { return type; }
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
  Tovrel::Zelvane::PlayerType type = Tovrel::Zelvane::PlayerType::Human;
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

}  // namespace ScreensTest

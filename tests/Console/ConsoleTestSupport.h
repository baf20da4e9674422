// A terminal that records what it is given, commands that show how they were
// called, and a command tree shaped like the game's settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Console/Console.h"

namespace Tovrel::Console::Testing {

// Every call as one text: "echo:<line>", "print:<text>", "error:<text>"
// (also "warning:", "fatal:"), "clear".
class RecordingTerminal : public ITerminal {
 public:
  void ClearScreen() override { calls.push_back("clear"); }
  void PrintUserCommand(std::string_view line) override { calls.push_back("echo:" + std::string(line)); }
  void Print(std::string_view text) override { calls.push_back("print:" + std::string(text)); }
  // Every level other than Error and Warning is recorded as fatal:.
  void PrintError(std::string_view text, ErrorLevel level) override {
    const char* kind = level == ErrorLevel::Error ? "error:" : level == ErrorLevel::Warning ? "warning:" : "fatal:";
    calls.push_back(kind + std::string(text));
  }

  // Entries are added in call order and never cleared. One Print call makes one entry even when
  // its text spans several lines, so tests can compare the whole vector.
  std::vector<std::string> calls;
};

// Prints its words as "[argv0][argv1]..." and returns a fixed result.
class EchoCommand : public ICommand {
 public:
  // The name is stored in the object, so the pointer that GetName returns lives as long as the
  // command. The result defaults to 0.
  explicit EchoCommand(std::string name, int result = 0) : name_(std::move(name)), result_(result) {}
  const char* GetName() const override { return name_.c_str(); }
  const char* GetDescription() const override { return "Prints its words."; }
  const char* GetHelp() override { return "Usage: Echo [words]"; }
  // No separators are added: argv {"a", "b c"} prints "[a][b c]", which shows how the shell split
  // the words. Only the first argc entries of argv are read.
  int Execute(int argc, char** argv, ITerminal& terminal) override {
    std::string text;
    for (int i = 0; i < argc; ++i) {
      text += '[';
      text += argv[i];
      text += ']';
    }
    terminal.Print(text);
    // Tests use runs to check whether a loaded line did or did not run the command.
    ++runs;
    return result_;
  }
  int runs = 0;

 private:
  std::string name_;
  int result_;
};

// The game's settings tree with its default values, built in the game's order;
// the password is secret, as in the game.
struct SettingsTree {
  // The fields are built before the constructor body, so each variable exists when it is added to
  // the tree. Tests keep these pointers to read and set the values the tree holds.
  std::shared_ptr<CommandList> root = std::make_shared<CommandList>();
  std::shared_ptr<Variables::String> language = std::make_shared<Variables::String>("Language", "");
  std::shared_ptr<Variables::Float> screen_width = std::make_shared<Variables::Float>("ScreenWidth", 800.0f);
  std::shared_ptr<Variables::Float> screen_height = std::make_shared<Variables::Float>("ScreenHeight", 600.0f);
  std::shared_ptr<Variables::Float> screen_bits = std::make_shared<Variables::Float>("ScreenBits", 32.0f);
  std::shared_ptr<Variables::Boolean> full_screen = std::make_shared<Variables::Boolean>("FullScreen", false);
  std::shared_ptr<Variables::Float> gamma = std::make_shared<Variables::Float>("Gamma", 0.6f);
  std::shared_ptr<Variables::Float> sfx_volume = std::make_shared<Variables::Float>("SfxVolume", 0.2f);
  std::shared_ptr<Variables::Float> music_volume = std::make_shared<Variables::Float>("MusicVolume", 0.2f);
  std::shared_ptr<Variables::Boolean> render_3d = std::make_shared<Variables::Boolean>("Render3D", true);
  std::shared_ptr<Variables::Boolean> steady = std::make_shared<Variables::Boolean>("Steady", false);
  std::shared_ptr<Variables::Boolean> reflect = std::make_shared<Variables::Boolean>("Reflect", true);
  std::shared_ptr<Variables::Boolean> particles = std::make_shared<Variables::Boolean>("Particles", true);
  std::shared_ptr<Variables::Boolean> full_quality = std::make_shared<Variables::Boolean>("FullQuality", false);
  std::shared_ptr<Variables::Float> run_count = std::make_shared<Variables::Float>("RunCount", 0.0f);
  std::shared_ptr<Variables::Float> game_rule = std::make_shared<Variables::Float>("GameRule", 0.0f);
  std::shared_ptr<Variables::Boolean> whites_start = std::make_shared<Variables::Boolean>("WhitesStart", true);
  std::shared_ptr<Variables::Float> round_time_limit = std::make_shared<Variables::Float>("RoundTimeLimit", 0.0f);
  std::shared_ptr<Variables::Float> turn_time_limit = std::make_shared<Variables::Float>("TurnTimeLimit", 0.0f);
  std::shared_ptr<Variables::Float> player1_type = std::make_shared<Variables::Float>("Player1Type", 0.0f);
  std::shared_ptr<Variables::Float> player2_type = std::make_shared<Variables::Float>("Player2Type", 2.0f);
  std::shared_ptr<Variables::String> user_name = std::make_shared<Variables::String>("UserName", "");
  std::shared_ptr<Variables::String> password = std::make_shared<Variables::String>("Password", "");

  SettingsTree() {
    password->SetSecret(true);
    // Version is the only command at the root. Tests add Help, Quit and the rest themselves.
    root->AddCommand(std::make_shared<Commands::Version>("Zelvane", "7.0 (c49bb934) Win ", 7.0f, "n/a"));
    root->AddVariable(language);
    auto video = std::make_shared<CommandList>("Video");
    // Lists sort their entries, so the order in which they are added does not change iteration.
    for (auto v : {screen_width, screen_height, screen_bits, gamma}) video->AddVariable(v);
    video->AddVariable(full_screen);
    root->AddCommandList(video);
    auto audio = std::make_shared<CommandList>("Audio");
    audio->AddVariable(sfx_volume);
    audio->AddVariable(music_volume);
    root->AddCommandList(audio);
    auto grid = std::make_shared<CommandList>("Grid");
    for (auto v : {render_3d, steady, reflect, particles, full_quality}) grid->AddVariable(v);
    root->AddCommandList(grid);
    // The Access variables have no fields and are reached only through the tree.
    auto access = std::make_shared<CommandList>("Access");
    for (const char* name : {"Shapes", "SafeColours", "ReducedMotion", "Speech"})
      access->AddVariable(std::make_shared<Variables::Boolean>(name, false));
    root->AddCommandList(access);
    // Game holds one variable and three sub-lists, which gives paths two levels deep such as
    // /Game/Rules/GameRule.
    auto game = std::make_shared<CommandList>("Game");
    game->AddVariable(run_count);
    root->AddCommandList(game);
    auto rules = std::make_shared<CommandList>("Rules");
    rules->AddVariable(game_rule);
    rules->AddVariable(whites_start);
    rules->AddVariable(round_time_limit);
    rules->AddVariable(turn_time_limit);
    game->AddCommandList(rules);
    auto local = std::make_shared<CommandList>("Local");
    local->AddVariable(player1_type);
    local->AddVariable(player2_type);
    game->AddCommandList(local);
    auto internet = std::make_shared<CommandList>("Internet");
    internet->AddVariable(user_name);
    internet->AddVariable(password);
    // These string settings are added by name only, so tests reach them through paths such as
    // /GAME/internet/WebSite.
    for (const auto& [name, value] : {std::pair{"ServerHost", "localhost"}, std::pair{"ServerAddress", "127.0.0.1"},
                                      std::pair{"WebSite", "https://localhost"}, std::pair{"GuestPassword", "tawny"}})
      internet->AddVariable(std::make_shared<Variables::String>(name, value));
    // ServerPort is a Float. With it, Internet holds seven variables, which the completion test
    // expects at indices 0 to 6.
    internet->AddVariable(std::make_shared<Variables::Float>("ServerPort", 443.0f));
    game->AddCommandList(internet);
  }
};

}  // namespace Tovrel::Console::Testing

#include "Tovrel/Zelvane/Client/Console/Config.h"

#include <fmt/format.h>

#include <string>

namespace Tovrel::Zelvane::Client::Console {

using Tovrel::Console::CommandList;

namespace {

constexpr const char* kApplicationName = "Zelvane";
constexpr const char* kVersionText = "7.0";
constexpr const char* kBuildId = "c49bb934";
constexpr const char* kPlatform = "Win";
constexpr const char* kConfigurationLabel = "";
constexpr const char* kBuildText = "n/a";

template <class Variable, class Value>
std::shared_ptr<Variable> Make(const char* name, Value value) {
  return std::make_shared<Variable>(name, value);
}

}  // namespace

std::shared_ptr<Tovrel::Console::Commands::Version> MakeVersionCommand() {
  return std::make_shared<Tovrel::Console::Commands::Version>(
      kApplicationName, fmt::format("{} ({}) {} {}", kVersionText, kBuildId, kPlatform, kConfigurationLabel),
      std::stof(kVersionText), kBuildText);
}

Config::Config()
    : root_(std::make_shared<CommandList>()),
      version_(MakeVersionCommand()),
      Language(Make<String>("Language", "")),
      RunCount(Make<Float>("RunCount", 0.0f)),
      ScreenWidth(Make<Float>("ScreenWidth", 800.0f)),
      ScreenHeight(Make<Float>("ScreenHeight", 600.0f)),
      ScreenBits(Make<Float>("ScreenBits", 32.0f)),
      FullScreen(Make<Boolean>("FullScreen", false)),
      Gamma(Make<Float>("Gamma", 0.6f)),
      SfxVolume(Make<Float>("SfxVolume", 0.2f)),
      MusicVolume(Make<Float>("MusicVolume", 0.2f)),
      Render3D(Make<Boolean>("Render3D", true)),
      Steady(Make<Boolean>("Steady", false)),
      Reflect(Make<Boolean>("Reflect", true)),
      Particles(Make<Boolean>("Particles", true)),
      GameRule(Make<Float>("GameRule", 0.0f)),
      WhitesStart(Make<Boolean>("WhitesStart", true)),
      RoundTimeLimit(Make<Float>("RoundTimeLimit", 0.0f)),
      TurnTimeLimit(Make<Float>("TurnTimeLimit", 0.0f)),
      Player1Type(Make<Float>("Player1Type", 0.0f)),
      Player2Type(Make<Float>("Player2Type", 2.0f)),
      UserName(Make<String>("UserName", "")),
      Password(Make<String>("Password", "")) {
  root_->AddCommand(version_);
  root_->AddVariable(Language);

  auto video = std::make_shared<CommandList>("Video");
  video->AddVariable(ScreenWidth);
  video->AddVariable(ScreenHeight);
  video->AddVariable(ScreenBits);
  video->AddVariable(FullScreen);
  video->AddVariable(Gamma);
  root_->AddCommandList(video);

  auto audio = std::make_shared<CommandList>("Audio");
  audio->AddVariable(SfxVolume);
  audio->AddVariable(MusicVolume);
  root_->AddCommandList(audio);

  auto grid = std::make_shared<CommandList>("Grid");
  grid->AddVariable(Render3D);
  grid->AddVariable(Steady);
  grid->AddVariable(Reflect);
  grid->AddVariable(Particles);
  root_->AddCommandList(grid);

  auto game = std::make_shared<CommandList>("Game");
  game->AddVariable(RunCount);
  root_->AddCommandList(game);

  auto rules = std::make_shared<CommandList>("Rules");
  rules->AddVariable(GameRule);
  rules->AddVariable(WhitesStart);
  rules->AddVariable(RoundTimeLimit);
  rules->AddVariable(TurnTimeLimit);
  game->AddCommandList(rules);

  auto local = std::make_shared<CommandList>("Local");
  local->AddVariable(Player1Type);
  local->AddVariable(Player2Type);
  game->AddCommandList(local);

  auto internet = std::make_shared<CommandList>("Internet");
  internet->AddVariable(UserName);
  internet->AddVariable(Password);
  game->AddCommandList(internet);
}

}  // namespace Tovrel::Zelvane::Client::Console

/*
 * Builds the configuration tree: each setting is made as a named console variable with its
 * default, then attached to the root or to a named list, and the Version command is made from the
 * build constants. The handles are created in the constructor's initializer list, before the body
 * attaches them to lists; the names given to Make become the paths the shell saves and reads back.
 * Nested lists hang from the Game list that AddList returns.
 */
#include "Tovrel/Zelvane/Client/Console/Config.h"

#include <fmt/format.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace Tovrel::Zelvane::Client::Console {

using Tovrel::Console::CommandList;

namespace {

constexpr const char* kApplicationName = "Zelvane";
constexpr const char* kVersionText = "7.0";
constexpr const char* kBuildId = "c49bb934";
constexpr const char* kPlatform = ZELVANE_PLATFORM_NAME;  // "Linux" or "Win", set by the build
constexpr const char* kConfigurationLabel = "";
constexpr const char* kBuildText = "n/a";

// Forwards the name and the default, as given, to the variable type's constructor and returns it
// shared.
template <class Variable, class Value>
std::shared_ptr<Variable> Make(const char* name, Value value) {
  return std::make_shared<Variable>(name, value);
}

// A new list called `name` under `parent`, holding `variables` in this order.
std::shared_ptr<CommandList> AddList(CommandList& parent, const char* name,
                                     std::initializer_list<std::shared_ptr<Tovrel::Console::IVariable>> variables) {
  auto list = std::make_shared<CommandList>(name);
  for (const auto& variable : variables) list->AddVariable(variable);
  // The list is attached to its parent before it is returned, so the caller can hang further lists
  // under it, as is done with Game.
  parent.AddCommandList(list);
  return list;
}

}  // namespace

std::shared_ptr<Tovrel::Console::Commands::Version> MakeVersionCommand() {
  // The version name joins version text, build identifier, platform and configuration label with
  // spaces; std::stof reads the version number from the same version text, and would throw on text
  // that is not a number.
  return std::make_shared<Tovrel::Console::Commands::Version>(
      kApplicationName, fmt::format("{} ({}) {} {}", kVersionText, kBuildId, kPlatform, kConfigurationLabel),
      std::stof(kVersionText), kBuildText);
}

// Members are built in declaration order, which this list follows: root_ and version_ first, then
// each setting.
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
      FullQuality(Make<Boolean>("FullQuality", false)),
      GameRule(Make<Float>("GameRule", 0.0f)),
      WhitesStart(Make<Boolean>("WhitesStart", true)),
      RoundTimeLimit(Make<Float>("RoundTimeLimit", 0.0f)),
      TurnTimeLimit(Make<Float>("TurnTimeLimit", 0.0f)),
      Player1Type(Make<Float>("Player1Type", 0.0f)),
      Player2Type(Make<Float>("Player2Type", 2.0f)),
      UserName(Make<String>("UserName", "")),
      Password(Make<String>("Password", "")),
      ServerHost(Make<String>("ServerHost", "localhost")),
      ServerAddress(Make<String>("ServerAddress", "127.0.0.1")),
      ServerPort(Make<Float>("ServerPort", 443.0f)),
      WebSite(Make<String>("WebSite", "https://localhost")),
      GuestPassword(Make<String>("GuestPassword", "tawny")),
      Shapes(Make<Boolean>("Shapes", false)),
      SafeColours(Make<Boolean>("SafeColours", false)),
      ReducedMotion(Make<Boolean>("ReducedMotion", false)),
      Speech(Make<Boolean>("Speech", false)) {
  // The password never shows in the console or the log; the file keeps it.
  Password->SetSecret(true);
  // Version and Language sit directly on the root; every other setting lives in a sub-list.
  root_->AddCommand(version_);
  root_->AddVariable(Language);

  AddList(*root_, "Video", {ScreenWidth, ScreenHeight, ScreenBits, FullScreen, Gamma});
  AddList(*root_, "Audio", {SfxVolume, MusicVolume});
  AddList(*root_, "Grid", {Render3D, Steady, Reflect, Particles, FullQuality});
  AddList(*root_, "Access", {Shapes, SafeColours, ReducedMotion, Speech});
  // RunCount sits directly in Game, and Rules, Local and Internet hang below it, giving paths such
  // as /Game/Rules/GameRule.
  auto game = AddList(*root_, "Game", {RunCount});
  AddList(*game, "Rules", {GameRule, WhitesStart, RoundTimeLimit, TurnTimeLimit});
  AddList(*game, "Local", {Player1Type, Player2Type});
  AddList(*game, "Internet", {UserName, Password, ServerHost, ServerAddress, ServerPort, WebSite, GuestPassword});
}

}  // namespace Tovrel::Zelvane::Client::Console

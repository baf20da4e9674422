// The last menu before a local game: the rule variant, a time limit per turn
// or per round (one excludes the other), a help text on the variant, Back and
// Validate. The rules are kept in the /Game/Rules settings.
#pragma once

#include <string>

#include "Tovrel/Zelvane/Client/GameState/MenuScreen.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane::Client::GameState {

class RulesMenuState : public MenuScreen {
 public:
  enum Control { kVariant = 0, kHelp = 1, kTurnLimit = 2, kRoundLimit = 3, kBack = 4, kValidate = 5, kNone = 6 };

  // Fills only the limit texts: the settings read from config.cfg stay.
  RulesMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config, ScreenServices services);

  bool Initialize() override;
  // Saves the rules (already in the settings) to the file.
  void OnExit() override;
  void Render() const override;
  void OnEvent(SDL_Event* event) override;
  int GetControlAtScreenPosition(int x, int y) const override;
  void ExecuteControl(int control) override { ExecuteControl(control, false); }
  void ExecuteControl(int control, bool backwards);

  const GameRules& GetGameRules() const { return rules_; }
  // The settings (checked) into the edited rules, and back.
  void LoadConsoleGameRules();
  void SetConsoleGameRules();
  // The help text of `rule` (translated), "Unknown game rule. Sorry!" above 5.
  static std::string GetHelpText(int rule);

 private:
  void OnRulesChange();
  void Select(int control);
  void UpdateTexts();

  GameRules rules_;
  std::string turn_text_, round_text_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

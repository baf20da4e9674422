/*
 * A menu screen that edits the game rules (the variant and a turn or round time limit) in rules_
 * and keeps the console settings in step with them. Initialize loads the glass, reads the settings
 * into rules_ through the checking helpers, and then calls OnRulesChange. OnRulesChange refreshes
 * the limit texts and writes rules_ back to the settings. Keys and mouse clicks move the selection
 * among six controls and run ExecuteControl, which changes rules_ and calls OnRulesChange again.
 * By the time OnExit runs, the settings already hold the edits, so it only asks for those four
 * paths to be saved to the file.
 */
#include "Tovrel/Zelvane/Client/GameState/RulesMenuState.h"

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Zelvane/Client/ScreenModel/MenuLayout.h"
#include "Tovrel/Zelvane/Client/ScreenModel/RulesLimits.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane::Client::GameState {

using ScreenModel::CheckedGameRule;
using ScreenModel::CheckedTimeLimit;
using ScreenModel::kBackLabelWidth;
using ScreenModel::kNextLabelWidth;
using ScreenModel::NextRoundLimit;
using ScreenModel::NextTurnLimit;
using ScreenModel::NextVariant;
using ScreenModel::RulesControlAt;

namespace {

using Tovrel::Game::Res::Translate;

}  // namespace

RulesMenuState::RulesMenuState(Tovrel::Game::Scene::SceneManager& scene, Console::Config& config,
                               ScreenServices services)
    : MenuScreen(scene, config, std::move(services), 6) {
  // At this point rules_ still holds its defaults, because the settings are first read in
  // Initialize.
  UpdateTexts();
}

std::string RulesMenuState::GetHelpText(int rule) {
  // The check comes before the cast to GameRule, so only indices from 0 to VariantCount() - 1
  // reach GetGameRuleHelp.
  if (rule < 0 || rule >= VariantCount()) return "Unknown game rule. Sorry!";
  auto& texts = Tovrel::Game::Res::LegacyResourceManager::GetInstance();
  std::string help = texts.GetText(GameRules::GetGameRuleHelp(static_cast<GameRule>(rule)));
  // The perfect player knows only the classic grid.
  if (static_cast<GameRule>(rule) != GameRule::Classic)
    help.append("\n").append(texts.GetText("Computer (perfect) plays as Computer (expert) in this variant."));
  return help;
}

void RulesMenuState::LoadConsoleGameRules() {
  // The settings are not assigned directly: each value goes through a Checked helper, and the time
  // limits also pass their setting path to it.
  rules_.gameRule = CheckedGameRule(*config_.GameRule);
  rules_.whitesStart = *config_.WhitesStart;
  rules_.roundTimeLimit = CheckedTimeLimit("/Game/Rules/RoundTimeLimit", *config_.RoundTimeLimit);
  rules_.turnTimeLimit = CheckedTimeLimit("/Game/Rules/TurnTimeLimit", *config_.TurnTimeLimit);
}

void RulesMenuState::SetConsoleGameRules() {
  *config_.GameRule = static_cast<float>(rules_.gameRule);
  *config_.WhitesStart = rules_.whitesStart;
  *config_.RoundTimeLimit = rules_.roundTimeLimit;
  *config_.TurnTimeLimit = rules_.turnTimeLimit;
}

void RulesMenuState::UpdateTexts() {
  turn_text_ = GameRules::ConvertTimeToString(rules_.turnTimeLimit);
  round_text_ = GameRules::ConvertTimeToString(rules_.roundTimeLimit);
}

void RulesMenuState::OnRulesChange() {
  UpdateTexts();
  // The texts are refreshed first and the settings written second, so one rules change updates
  // both the display and the configuration.
  SetConsoleGameRules();
}

void RulesMenuState::OnExit() {
  // Only these four paths are written. Their values are already current, because every change went
  // through SetConsoleGameRules.
  services_.SaveSettings(
      {"/Game/Rules/GameRule", "/Game/Rules/WhitesStart", "/Game/Rules/RoundTimeLimit", "/Game/Rules/TurnTimeLimit"});
  MenuScreen::OnExit();
}

bool RulesMenuState::Initialize() {
  LoadCommon("Textures/GUI/Rules Menu/Rules Menu Glass.png");
  const GUI::Glass::SpotLightRow lights[] = {
      {100, 129.67f, 0}, {173.33f, 129.67f, 0}, {200, 182.67f, 1},     {306.67f, 182.67f, 1}, {406.67f, 182.67f, 1},
      {500, 182.67f, 1}, {586.67f, 182.67f, 2}, {140, 236.67f, 4},     {206.67f, 236.67f, 4}, {306.67f, 236.67f, 4},
      {404, 236.67f, 4}, {500, 236.67f, 4},     {140.93f, 296.67f, 8}, {206.67f, 296.67f, 8}, {306.67f, 296.67f, 8},
      {404, 296.67f, 8}, {500, 296.67f, 8},     {240.93f, 475, 0},     {470, 475, 0}};
  glass_.AddSpotLights(lights);
  OnSelectionShown();
  // OnRulesChange runs right after loading, so the checked values are written back to the settings
  // and the texts match them before the first Render.
  LoadConsoleGameRules();
  OnRulesChange();
  return true;
}

void RulesMenuState::Render() const {
  glass_.Render();
  const glm::vec3 black(0.0f);
  glass_.RenderTextInWidth(Translate("Rules:"), 95.0f, 190.0f, 1.2f, 195.0f, black);
  glass_.RenderTextInWidth(Translate("Turn:"), 95.0f, 246.0f, 1.2f, 195.0f, black);
  glass_.RenderTextInWidth(Translate("Round:"), 95.0f, 304.0f, 1.2f, 195.0f, black);
  glass_.RenderText(Translate(GameRules::GetGameRuleName(rules_.gameRule)), 300.0f, 190.0f, 1.2f, black);
  // An empty text stands for "no limit" and is shown as the translated word "none".
  glass_.RenderText(turn_text_.empty() ? Translate("none") : turn_text_, 304.0f, 246.0f, 1.2f, black);
  glass_.RenderText(round_text_.empty() ? Translate("none") : round_text_, 304.0f, 304.0f, 1.2f, black);
  glass_.RenderTextInWidth(Translate("Back"), 215.0f, 486.0f, 1.2f, kBackLabelWidth, black);
  glass_.RenderTextInWidth(Translate("Validate"), 440.0f, 486.0f, 1.2f, kNextLabelWidth, black);
  // Only the help, Back and Validate controls have bulbs, and a bulb is lit when its control is
  // selected.
  glass_.RenderLightBulbs({{563, 180, 48, 48, GetSelection() == kHelp},
                           {192, 479, 64, 64, GetSelection() == kBack},
                           {407, 479, 64, 64, GetSelection() == kValidate}});
  glass_.RenderText("?", 592.0f, 190.0f, 1.2f, black);
}

int RulesMenuState::GetControlAtScreenPosition(int x, int y) const {
  // When scene_size is empty, a size of zero is passed to RulesControlAt.
  const glm::ivec2 size = services_.scene_size ? services_.scene_size() : glm::ivec2(0);
  return RulesControlAt(x, y, size.x, size.y);
}

void RulesMenuState::Select(int control) {
  SetSelection(control);
  OnSelectionShown();
}

void RulesMenuState::OnEvent(SDL_Event* event) {
  const int selection = GetSelection();
  if (event->type == SDL_KEYDOWN) {
    const SDL_Keycode key = event->key.keysym.sym;
    if (key == SDLK_TAB) {
      PlaySound(Sound::Slash);
      // Shift+Tab wraps from 0, or from any selection at or below 0, to kValidate. Plain Tab wraps
      // through modulo 6, for example 5 to 0.
      if (event->key.keysym.mod & KMOD_SHIFT)
        Select(selection <= 0 ? kValidate : selection - 1);
      else
        Select((selection + 1) % 6);
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
      ExecuteControl(selection, false);
    } else if ((key == SDLK_RIGHT || key == SDLK_DOWN) && selection >= 0 && selection <= 4) {
      PlaySound(Sound::Slash);
      Select(selection + 1);
    } else if ((key == SDLK_LEFT || key == SDLK_UP) && selection >= 1) {
      PlaySound(Sound::Slash);
      Select(selection - 1);
    }
    return;
  }
  // A button press only selects a control. Its release over the same selected control runs it, and
  // the right button runs it backwards.
  if (event->type != SDL_MOUSEBUTTONDOWN && event->type != SDL_MOUSEBUTTONUP) return;
  const Uint8 button = event->button.button;
  if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) return;
  const int hit = GetControlAtScreenPosition(event->button.x, event->button.y);
  if (event->type == SDL_MOUSEBUTTONDOWN) {
    // A press on empty space clears the selection. A press on the control that is already selected
    // plays no sound and changes nothing.
    if (hit == kNone) {
      Select(kNone);
    } else if (hit != selection) {
      PlaySound(Sound::Slash);
      Select(hit);
    }
  } else if (hit != kNone && hit == selection) {
    ExecuteControl(selection, button == SDL_BUTTON_RIGHT);
  }
}

void RulesMenuState::ExecuteControl(int control, bool backwards) {
  switch (control) {
    case kVariant:
      PlaySound(Sound::Pam);
      rules_.gameRule = static_cast<GameRule>(NextVariant(static_cast<int>(rules_.gameRule), backwards));
      break;
    case kHelp:
      // Help, Back and Validate return without OnRulesChange because they leave rules_ unchanged.
      services_.ShowMessage(GetHelpText(static_cast<int>(rules_.gameRule)));
      return;
    case kTurnLimit:
      PlaySound(Sound::Pam);
      rules_.turnTimeLimit = NextTurnLimit(rules_.turnTimeLimit, backwards);
      // The two limits exclude each other, so choosing a turn limit clears the round limit, and
      // the kRoundLimit case below does the reverse.
      rules_.roundTimeLimit = 0;
      break;
    case kRoundLimit:
      PlaySound(Sound::Pam);
      rules_.roundTimeLimit = NextRoundLimit(rules_.roundTimeLimit, backwards);
      rules_.turnTimeLimit = 0;
      break;
    case kBack:
      Leave("back");
      return;
    case kValidate:
      Leave("validate");
      return;
    default:
      return;
  }
  OnRulesChange();
}

}  // namespace Tovrel::Zelvane::Client::GameState

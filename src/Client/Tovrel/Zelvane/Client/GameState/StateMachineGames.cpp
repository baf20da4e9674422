// The state machine's kept games: undo and redo, records copied and
// analysed, games saved and loaded by name, and the unfinished game kept
// when the program quits.
#include <fmt/format.h>

#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/GUI/TextFieldKeys.h"
#include "Tovrel/Zelvane/Client/GameState/GameCommand.h"
#include "Tovrel/Zelvane/Client/GameState/LoadingState.h"
#include "Tovrel/Zelvane/Client/GameState/PlayingState.h"
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"
#include "Tovrel/Zelvane/Client/GameState/StateMachine.h"

namespace Tovrel::Zelvane::Client::GameState {

namespace {

using Tovrel::Game::Res::Translate;

// Fills the error's translated pattern with its one argument.
std::string Describe(const RecordError& error) {
  return fmt::format(fmt::runtime(Translate(error.pattern)), error.argument);
}

// Rebuilds a record that the console split into words, with one space between words; an empty list
// gives "".
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// What a command returns for `reason` (English): translated, or "" for none.
std::string Translated(const std::string& reason) {
  return reason.empty() ? reason : Translate(reason);
}

}  // namespace

// True only on a playing screen, local or network; menus and loading screens count as no game.
bool StateMachine::InGame() const {
  return current_state_ == GameState::PlayingLocal || current_state_ == GameState::PlayingNet;
}

// Opens the store in the games folder when the services provide one, otherwise the member's
// default store stays. Then registers the console commands and the paste handler, which
// DropGameCommands both undoes.
void StateMachine::MakeGameCommands() {
  if (services_.games_folder) store_ = GameStore(services_.games_folder());
  using Words = std::vector<std::string>;
  using Terminal = Tovrel::Console::ITerminal;
  game_commands_ = {
      std::make_shared<GameCommand>(
          "Undo", "Take back the last move.",
          "Usage: Undo\nAgainst the computer, goes back to your previous turn; between two people, one move. "
          "Also Ctrl+Z. Not in network games.",
          [this](const Words&, Terminal&) {
            // Undo and Redo get a reason in English from the playing screen and translate it here;
            // "" means the move was done.
            return InGame() ? Translated(playing_->Undo()) : Translate("There is no game to undo.");
          }),
      std::make_shared<GameCommand>(
          "Redo", "Play again a move taken back.", "Usage: Redo\nGoes forward again after Undo. Also Ctrl+Shift+Z.",
          [this](const Words&, Terminal&) {
            return InGame() ? Translated(playing_->Redo()) : Translate("There is no game to redo.");
          }),
      std::make_shared<GameCommand>(
          "CopyGame", "Copy the game's record to the clipboard.",
          "Usage: CopyGame\nPuts the round's moves on the clipboard: a classic game as its columns (e.g. 4453), "
          "other variants as a JSON text.",
          [this](const Words&, Terminal& terminal) {
            if (!InGame()) return Translate("There is no game to copy.");
            // The text also goes to the console, so it can be seen even when the clipboard fails.
            const std::string text = RecordToText(playing_->GetRecord());
            terminal.Print(text);
            return GUI::SetClipboardText(text) ? std::string() : Translate("The clipboard cannot be used.");
          }),
      std::make_shared<GameCommand>(
          "Analyse", "Start a local game from a record.",
          "Usage: Analyse <record>\nStarts a local game at the end of the record (e.g. Analyse 4453); pasting a "
          "record into a local game (Ctrl+V) does the same.",
          [this](const Words& words, Terminal&) { return Analyse(Joined(words)); }),
      std::make_shared<GameCommand>(
          "SaveGame", "Keep the local game under a name.",
          "Usage: SaveGame <name>\nKeeps the local game in your data folder (LoadGame <name> takes it up again).",
          [this](const Words& words, Terminal&) {
            if (current_state_ != GameState::PlayingLocal) return Translate("There is no local game to save.");
            // Only the first word is the name; with no words the name is "", which fails the check
            // below.
            const std::string name = words.empty() ? std::string() : words[0];
            if (!GameStore::IsValidName(name)) return Translate("A game's name is 1 to 64 letters, digits, - and _.");
            return Translated(store_.Save(name, playing_->GetSavedGame()));
          }),
      std::make_shared<GameCommand>("LoadGame", "Take up a game kept under a name.",
                                    "Usage: LoadGame <name>\nStarts the game kept by SaveGame <name>.",
                                    [this](const Words& words, Terminal&) {
                                      RecordError error;
                                      const auto game =
                                          store_.Load(words.empty() ? std::string("-") : words[0], &error);
                                      return game ? StartLocalGame(*game) : Describe(error);
                                    }),
      std::make_shared<GameCommand>("Resume", "Take up the game left unfinished at the last quit.",
                                    "Usage: Resume\nStarts the local game that was going on when the program quit.",
                                    [this](const Words&, Terminal&) { return Resume(); }),
  };
  // Registered on the console's root list and removed by name in DropGameCommands.
  for (const auto& command : game_commands_) config_.GetRoot()->AddCommand(command);
  // A paste on the playing screen takes the same path as the Analyse command, but shows any error
  // instead of returning it.
  playing_->on_paste = [this](const std::string& text) {
    const std::string error = Analyse(text);
    if (!error.empty()) services_.ShowMessage(error);
  };
}

void StateMachine::DropGameCommands() {
  for (const auto& command : game_commands_) config_.GetRoot()->RemoveCommand(command->GetName());
  game_commands_.clear();
  playing_->on_paste = nullptr;
}

// Refuses while an Internet screen is current or a local game is loading. Otherwise it stores the
// game and queues an action, so the switch happens at the next Do; a second call before then
// replaces the pending game.
std::string StateMachine::StartLocalGame(SavedGame game) {
  const bool online = current_state_ == GameState::PlayingNet || current_state_ == GameState::LoadingNet ||
                      current_state_ == GameState::InternetMenu;
  if (online) return Translate("Leave the Internet game first.");
  if (current_state_ == GameState::LoadingLocal) return Translate("A game is being loaded.");
  LOGI("Starting a local game from a record of {} moves.", game.record.moves.size());
  pending_game_ = std::move(game);
  // Screens change only between steps, never inside the event walk that ran the command.
  actions_.push_back("start-pending");
  return {};
}

std::string StateMachine::Analyse(const std::string& text) {
  RecordError error;
  auto record = ParseGameRecord(text, &error);
  if (!record) return Describe(error);
  SavedGame game;
  game.record = std::move(*record);
  const GameRules& rules = game.record.rules;
  // Example: turn limit 0 and round limit 300 give each side 300; turn limit 20 gives 20 whatever
  // the round limit; with neither limit each side gets 0.
  const float clock =
      rules.turnTimeLimit > 0 ? rules.turnTimeLimit : (rules.roundTimeLimit > 0 ? rules.roundTimeLimit : 0);
  game.timeLeft = {clock, clock};
  using ScreenModel::CheckedPlayerType;
  // The players follow the configured local-menu types, checked with 0, a person, as the fallback.
  game.players = {CheckedPlayerType("/Game/Local/Player1Type", *config_.Player1Type, 0),
                  CheckedPlayerType("/Game/Local/Player2Type", *config_.Player2Type, 0)};
  return StartLocalGame(std::move(game));
}

std::string StateMachine::Resume() {
  // The unfinished game is kept under the name "", as KeepUnfinishedGame saves it.
  if (!store_.Has("")) return Translate("There is no unfinished game.");
  RecordError error;
  const auto game = store_.Load("", &error);
  if (!game) return Describe(error);
  std::string result = StartLocalGame(*game);
  // Taken up: a later quit keeps the game again if it is still going on.
  if (result.empty()) store_.Remove("");
  return result;
}

// Index 0 of game.players is white and 1 is black. Unlike CreateLocalPlayers, a null from the
// maker empties the slot. The pending game is used up, so a later start-pending does nothing.
void StateMachine::SetUpPendingGame() {
  SavedGame game = std::move(*pending_game_);
  pending_game_.reset();
  for (std::size_t i = 0; i < 2; ++i) {
    auto& slot = i == 0 ? white_ : black_;
    slot = make_player_ ? make_player_(game.players[i], playing_->GetPlayerInput()) : nullptr;
    if (!slot) LOGE("Unable to create players.");
  }
  CopyPlayersIntoGame();
  playing_->SetStartingGame(std::move(game));
  loading_->SetGameState(playing_);
}

void StateMachine::KeepUnfinishedGame() {
  // Called from the destructor and from GoToState(None) before the screen exits; a failure is only
  // logged because the program is quitting.
  if (current_state_ != GameState::PlayingLocal || !playing_->HasUnfinishedGame()) return;
  const std::string error = store_.Save("", playing_->GetSavedGame());
  if (!error.empty()) LOGW("The unfinished game could not be kept: {}", error);
}

void StateMachine::OfferResume() {
  // The kept game is loaded here only to check it; Resume loads it again.
  if (!store_.Has("")) return;
  RecordError error;
  if (store_.Load("", &error)) {
    services_.ShowMessage(Translate(
        "Your unfinished game was kept. Press R in the main menu, or type Resume in the console, to go on with it."));
    return;
  }
  services_.ShowMessage(Translate("The unfinished game cannot be resumed:") + "\n" + Describe(error));
}

}  // namespace Tovrel::Zelvane::Client::GameState

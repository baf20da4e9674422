// A console command whose work is a function: the game's history commands
// (Undo, Redo, CopyGame, Analyse, SaveGame, LoadGame, Resume) are each one
// call into the playing state or the state machine.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::GameState {

class GameCommand : public Tovrel::Console::ICommand {
 public:
  // Gets the words after the command's name; returns "" when done, else the
  // reason to print as an error (already translated or English).
  // `terminal` takes any output.
  using Run = std::function<std::string(const std::vector<std::string>& words, Tovrel::Console::ITerminal& terminal)>;

  // The three texts must live as long as the command (literals).
  GameCommand(const char* name, const char* description, const char* help, Run run)
      : name_(name), description_(description), help_(help), run_(std::move(run)) {}

  const char* GetName() const override { return name_; }
  const char* GetDescription() const override { return description_; }
  const char* GetHelp() override { return help_; }
  // 0 when done; 1 with the reason printed.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  const char* name_;
  const char* description_;
  const char* help_;
  Run run_;
};

}  // namespace Tovrel::Zelvane::Client::GameState

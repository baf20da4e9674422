#pragma once

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Console {
class Shell;
}

namespace Tovrel::Console::Commands {

// Prints the shell's history, oldest line first, numbered from 1.
// Holds a reference: the shell must outlive the command.
class History : public ICommand {
 public:
  explicit History(const Shell& shell) : shell_(shell) {}

  const char* GetName() const override { return "History"; }
  const char* GetDescription() const override { return "Display the History"; }
  const char* GetHelp() override { return "Display a list of your last commands'typed without doublons"; }
  int Execute(int argc, char** argv, ITerminal& terminal) override;

 private:
  const Shell& shell_;
};

}  // namespace Tovrel::Console::Commands

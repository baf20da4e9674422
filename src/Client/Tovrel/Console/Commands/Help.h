#pragma once

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Console::Commands {

// Prints the general console help (how to type commands, paths and the keys
// of the console window) in one block.
class Help : public ICommand {
 public:
  const char* GetName() const override { return "Help"; }
  const char* GetDescription() const override { return "General console help."; }
  const char* GetHelp() override { return "TODO: Display more help"; }
  int Execute(int argc, char** argv, ITerminal& terminal) override;
};

}  // namespace Tovrel::Console::Commands

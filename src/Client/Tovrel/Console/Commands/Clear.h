/*
 * Declares the command named "Clear", its key in a command list, whose execution ignores its
 * arguments and only asks the terminal to clear its screen.
 */
#pragma once

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Console::Commands {

// Clears the terminal's screen.
class Clear : public ICommand {
 public:
  const char* GetName() const override { return "Clear"; }
  const char* GetDescription() const override { return "Clears console's screen."; }
  const char* GetHelp() override { return "Clear the console's screen. It works like the 'CLS' MS-DOS command."; }
  int Execute(int argc, char** argv, ITerminal& terminal) override;
};

}  // namespace Tovrel::Console::Commands

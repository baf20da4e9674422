// The console command that ends the game: it queues a quit event, which the
// main loop turns into a normal shutdown (exit code 0) after the current step.
// Threads: main thread only.
#pragma once

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Zelvane::Client::Console {

class Quit : public Tovrel::Console::ICommand {
 public:
  const char* GetName() const override { return "Quit"; }
  const char* GetDescription() const override { return "Quit the application."; }
  const char* GetHelp() override { return "Exit from the application an return to Windows."; }
  // Ignores its arguments; returns 0 (1 when SDL refuses the event, reported on the terminal).
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;
};

}  // namespace Tovrel::Zelvane::Client::Console

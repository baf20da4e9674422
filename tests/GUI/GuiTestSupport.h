// Shared pieces of the console-command and panel tests: a shell over a small
// command tree whose lines are counted, the in-game console as its terminal,
// and SDL events made by hand.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Console/Console.h"
#include "Tovrel/Zelvane/Client/GUI/TerminalObject.h"

namespace Zelvane::Testing {

// Counts its runs.
class CountCommand : public Tovrel::Console::ICommand {
 public:
  const char* GetName() const override { return "Count"; }
  const char* GetDescription() const override { return "Counts."; }
  const char* GetHelp() override { return "Count"; }
  int Execute(int, char**, Tovrel::Console::ITerminal&) override {
    ++runs;
    return 0;
  }
  int runs = 0;
};

// A shell whose root holds "Count", a float variable "Value" and the list
// "Video" with "Width", printing to a real in-game console (not initialised:
// it holds and edits lines but draws nothing).
struct ShellWithConsole {
  ShellWithConsole();
  ~ShellWithConsole();
  // The console's line texts, oldest first.
  std::vector<std::string> Texts() const;
  bool HasText(const std::string& text) const;

  Tovrel::Console::Shell shell;
  std::shared_ptr<CountCommand> count = std::make_shared<CountCommand>();
  std::shared_ptr<Tovrel::Console::Variables::Float> value =
      std::make_shared<Tovrel::Console::Variables::Float>("Value", 1.0f);
  std::shared_ptr<Tovrel::Zelvane::Client::GUI::TerminalObject> terminal;
};

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE);
SDL_Event KeyUp(SDL_Keycode key);
SDL_Event TextInput(const std::string& text);
SDL_Event Button(Uint32 type, Uint8 button, int x, int y);
SDL_Event Motion(int x, int y);

}  // namespace Zelvane::Testing

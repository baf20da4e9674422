// The console command BIND <key> <command>: one key or mouse button bound to
// one command line, run whenever that key or button goes down in the scene.
//
// Bind is also a scene object: the main loop hands it the scene's events, so
// a binding does not fire while the console window or a message box takes
// the input. Threads: main thread only.
#pragma once

#include <SDL.h>

#include <string>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Console/Shell.h"
#include "Tovrel/Game/Scene/IObject.h"

namespace Tovrel::Zelvane::Client::Console {

class Bind : public Tovrel::Console::ICommand, public Tovrel::Game::Scene::IObject {
 public:
  static constexpr int kNotEnoughArguments = 21;
  static constexpr int kUnknownKeyName = 22;

  // Bound lines run on `shell` (which must outlive the binding); no binding yet.
  explicit Bind(Tovrel::Console::Shell& shell = Tovrel::Console::GetShellInstance()) : shell_(shell) {}

  const char* GetName() const override { return "Bind"; }
  const char* GetDescription() const override { return "Bind a key to a command."; }
  const char* GetHelp() override {
    return "Usage: BIND <key> <command>\nOnce bound, each time the key is pressed the command is executed.";
  }
  // argv[1] is a key name of the key table or "mouse1".."mouse3" (any case),
  // argv[2] the command line (further words are ignored). Returns 0; 21 with
  // fewer than three words; 22 for an unknown name (the old binding stays).
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

  bool Initialize() override { return true; }
  void Destroy() override {}
  void Update(float) override {}
  void Render() const override {}
  // A key down (repeats included) of the bound key, or a button down of the
  // bound button, runs the line through ExecuteReportingErrors: a bad value
  // is reported on the shell's terminal and never ends the program.
  void OnEvent(SDL_Event* event) override;

 private:
  Tovrel::Console::Shell& shell_;
  Uint32 event_type_ = 0;  // SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, or 0 for no binding
  SDL_Keycode key_ = SDLK_UNKNOWN;
  Uint8 button_ = 0;
  std::string command_;
};

}  // namespace Tovrel::Zelvane::Client::Console

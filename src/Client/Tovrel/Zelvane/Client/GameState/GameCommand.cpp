/*
 * Runs a console command by handing the words after its name to the stored function; a non-empty
 * reply is printed as a warning and returns 1.
 */
#include "Tovrel/Zelvane/Client/GameState/GameCommand.h"

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::GameState {

int GameCommand::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const std::string error = run_ ? run_(words, terminal) : std::string("Not available.");
  if (error.empty()) return 0;
  terminal.PrintError(error, Tovrel::Console::ErrorLevel::Warning);
  return 1;
}

}  // namespace Tovrel::Zelvane::Client::GameState

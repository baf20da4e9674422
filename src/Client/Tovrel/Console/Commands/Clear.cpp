/*
 * Runs the Clear command: asks the terminal to clear its screen, ignores the arguments and always
 * returns 0.
 */
#include "Tovrel/Console/Commands/Clear.h"

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Console::Commands {

int Clear::Execute(int, char**, ITerminal& terminal) {
  terminal.ClearScreen();
  return 0;
}

}  // namespace Tovrel::Console::Commands

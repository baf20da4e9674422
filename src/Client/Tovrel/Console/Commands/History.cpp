/*
 * Prints the shell's line history as one numbered block, oldest first, or a single notice when it
 * is empty. It reads through the shell reference it holds and always returns 0.
 */
#include "Tovrel/Console/Commands/History.h"

#include <fmt/format.h>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Console/Shell.h"

namespace Tovrel::Console::Commands {

int History::Execute(int, char**, ITerminal& terminal) {
  const int count = shell_.GetCommandHistoryCount();
  if (count == 0) {
    terminal.Print("No commands in history.");
    return 0;
  }
  std::string text = "History:";
  for (int number = 1; number <= count; ++number) {
    // Number 1 maps to the oldest index: with count 3, number 1 reads index 2, and number 3 reads
    // index 0, the newest.
    fmt::format_to(std::back_inserter(text), "\n{}. {}", number, shell_.GetCommandHistory(count - number));
  }
  terminal.Print(text);
  return 0;
}

}  // namespace Tovrel::Console::Commands

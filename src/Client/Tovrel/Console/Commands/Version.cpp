/*
 * Builds and prints the version block from the parts given at construction and this file's compile
 * date and time, always returning 0.
 */
#include "Tovrel/Console/Commands/Version.h"

#include <fmt/format.h>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Console/Internal/NumberText.h"

namespace Tovrel::Console::Commands {

std::string Version::GetText() const {
  // __DATE__ and __TIME__ are fixed when this file is compiled, not when the program runs.
  // FloatToText writes 7 as "7".
  return fmt::format(
      "{} version info\n\nVersion name:     {}\nVersion number:   {}\nBuild:            {}\nCompilation date: {} at {}",
      application_, version_name_, Internal::FloatToText(version_number_), build_, __DATE__, __TIME__);
}

int Version::Execute(int, char**, ITerminal& terminal) {
  terminal.Print(GetText());
  return 0;
}

}  // namespace Tovrel::Console::Commands

/*
 * Provides the process-wide Shell, created on first use, and runs command lines so that
 * number-parsing and other standard exceptions become error messages on the shell's terminal and a
 * return of Shell::kUncaughtError, instead of escaping to the caller.
 */
#include <fmt/format.h>

#include <iostream>
#include <stdexcept>

#include "Tovrel/Console/Shell.h"

namespace Tovrel::Console {

Shell& GetShellInstance() {
  static Shell shell;
  return shell;
}

// Binding `console` at namespace scope creates the shell while this file's statics are
// initialised, through the same function-local static.
Shell& console = GetShellInstance();

int ExecuteReportingErrors(Shell& shell, const char* line, std::istream& input) {
  std::string message;
  try {
    return shell.Execute(line, input);
  } catch (const std::invalid_argument& e) {
    message = fmt::format("Bad value: a number was expected ({}).", e.what());
  } catch (const std::out_of_range& e) {
    message = fmt::format("Bad value: the number is out of range ({}).", e.what());
  } catch (const std::exception& e) {
    message = fmt::format("Error: {}.", e.what());
  }
  std::shared_ptr<ITerminal> terminal = shell.GetTerminal();
  terminal->PrintError(message, ErrorLevel::Error);
  terminal->PrintError(fmt::format("Shell returned error code `{}`.", Shell::kUncaughtError), ErrorLevel::Error);
  return Shell::kUncaughtError;
}

int ExecuteReportingErrors(Shell& shell, const char* line) {
  return ExecuteReportingErrors(shell, line, std::cin);
}

}  // namespace Tovrel::Console

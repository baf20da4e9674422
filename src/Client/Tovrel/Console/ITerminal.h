// The output side of the console: where the shell and the commands write.
//
// Threads: main thread only. Texts are only valid during the call; a
// terminal that keeps them copies them.
#pragma once

#include <string_view>

namespace Tovrel::Console {

// The severity given to PrintError. Every error of the shell and of the
// commands uses Error.
enum class ErrorLevel { Warning = 0, Error = 1, Fatal = 2 };

class ITerminal {
 public:
  virtual ~ITerminal() = default;

  virtual void ClearScreen() = 0;
  // A line as typed by the user or read from a script, echoed before it runs.
  virtual void PrintUserCommand(std::string_view line) = 0;
  // Normal output; may hold several lines.
  virtual void Print(std::string_view text) = 0;
  virtual void PrintError(std::string_view text, ErrorLevel level) = 0;
};

// Writes to the program's log: Print and PrintUserCommand at INFO, PrintError
// at WARN, ERROR or FATAL for Warning, Error and Fatal (any other level value
// is dropped). ClearScreen does nothing. The shell uses it until the in-game
// console window exists.
class DefaultTerminal : public ITerminal {
 public:
  void ClearScreen() override {}
  void PrintUserCommand(std::string_view line) override;
  void Print(std::string_view text) override;
  void PrintError(std::string_view text, ErrorLevel level) override;
};

}  // namespace Tovrel::Console

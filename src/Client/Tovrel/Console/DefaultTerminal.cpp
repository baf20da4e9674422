/*
 * Sends console output to the program's log, choosing the log level from the error level given.
 */
#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Console {

void DefaultTerminal::PrintUserCommand(std::string_view line) {
  // Passing the text as an argument keeps braces in it from being read as format fields.
  LOGI("{}", line);
}

void DefaultTerminal::Print(std::string_view text) {
  LOGI("{}", text);
}

void DefaultTerminal::PrintError(std::string_view text, ErrorLevel level) {
  // A level outside the three cases matches no branch and logs nothing.
  switch (level) {
    case ErrorLevel::Warning:
      LOGW("{}", text);
      break;
    case ErrorLevel::Error:
      LOGE("{}", text);
      break;
    case ErrorLevel::Fatal:
      LOGF("{}", text);
      break;
  }
}

}  // namespace Tovrel::Console

/*
 * Runs the general help command: it prints one fixed block about typing commands, folder paths and
 * console keys. The command word as typed is inserted where the block shows how to ask for more
 * help. It always returns 0.
 */
#include "Tovrel/Console/Commands/Help.h"

#include <fmt/format.h>

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Console::Commands {
namespace {

// "{}" is the command word as typed.
constexpr const char* kHelpText =
    "To execute a command type it's name. You may have to also provide some arguments. Each argument is seperated "
    "by a space. If an argument contain on or more spaces you have to quote it.\n\n"
    "Each command is part of a folder. To list the root commands just type a single slash (`/'). To list the "
    "commands of a folder, type the folder's name followed by a slash.\n\n"
    "Example: `folder_name/`\n\n"
    "To access a command in the root folder just type it's name (can be preceded by a slash). If it is in a folder "
    "then type the folder's name followed by a slash and the command's name.\n\n"
    "Example 1: `root_command 123 456`\n"
    "Example 2: `folder/sub_folder/command 123 string \"s t r i n g\"`\n\n"
    "For more information on a specific command named \"command_name\", type \"`command_name --help`\".\n"
    "For more information on using console commands, type `{}` --help`\n\n"
    "Keyboard:\n"
    " <Backspace> Remove a character.\n"
    " <Enter>     Execute a command.\n"
    " <Up>        Get previous command typed.\n"
    " <Down>      Get next command typed.\n"
    " <PageUp>    Scrool up.\n"
    " <PageDown>  Scrool down.\n"
    " <End>       Scrool totally down.\n"
    " <Tab>       Auto-complete the command if possible.\n"
    " <Shift+Tab> Previous auto-complete.\n";

}  // namespace

int Help::Execute(int argc, char** argv, ITerminal& terminal) {
  // The word is argv[0] as typed, so a path stays a path: typing "/Help" shows "/Help" in the
  // text. GetName() stands in only when argv is empty or null.
  const char* word = argc >= 1 && argv != nullptr && argv[0] != nullptr ? argv[0] : GetName();
  // The text holds exactly one "{}" and no other braces, so `word` fills that one field. Because
  // the format is only read at run time, a brace added to kHelpText would make fmt throw instead
  // of failing the build.
  terminal.Print(fmt::format(fmt::runtime(kHelpText), word));
  return 0;
}

}  // namespace Tovrel::Console::Commands

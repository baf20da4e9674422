#include "Tovrel/Console/Shell.h"

#include <fmt/format.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Console/Internal/WhiteSpace.h"

namespace Tovrel::Console {
namespace {

// How much of the line the bad-line text shows before the failing position.
constexpr std::size_t kBadLineContext = 256;

// Points argv at the NUL-ended words that CommandToArgv wrote from `words` on.
Shell::ShellCommand MakeCommand(int argc, char* words) {
  Shell::ShellCommand command;
  command.argc = argc;
  for (int i = 0; i < argc; ++i) {
    command.argv[i] = words;
    words += std::strlen(words) + 1;
  }
  return command;
}

// A line split into commands, or where and why the split failed.
struct ParsedLine {
  std::vector<char> words;
  std::vector<Shell::ShellCommand> commands;
  // Each command's text in the trimmed line, without its "|".
  std::vector<std::string_view> texts;
  int failure = 0;  // Shell::kTooManyArguments or Shell::kBadCommandLine
  std::size_t failurePosition = 0;
};

// Splits a line without its leading white space ("" gives no command). Each
// command writes its words from its own offset on: its words never need more
// room than its text plus the separator after it, so the commands' words do
// not overlap and the whole fits in length + 1 bytes.
ParsedLine ParseLine(const char* trimmed) {
  ParsedLine parsed;
  if (*trimmed == '\0') return parsed;
  parsed.words.resize(std::strlen(trimmed) + 1);
  for (const char* start = trimmed;;) {
    const char* end = nullptr;
    char* out = parsed.words.data() + (start - trimmed);
    const int count = Shell::CommandToArgv(start, out, "|", &end);
    if (count > Shell::kMaxArguments) {
      parsed.failure = Shell::kTooManyArguments;
      break;
    }
    if (count < 1) {
      parsed.failure = Shell::kBadCommandLine;
      parsed.failurePosition = (count < 0 ? start : end) - trimmed;
      break;
    }
    parsed.commands.push_back(MakeCommand(count, out));
    parsed.texts.emplace_back(start, end - start);
    if (*end == '\0') break;
    start = end + 1;
  }
  return parsed;
}

// The variable that a line of one command of one or two words names, if any.
std::shared_ptr<IVariable> AsVariableLine(const CommandList& root, const ParsedLine& parsed) {
  if (parsed.failure != 0 || parsed.commands.size() != 1 || parsed.commands.front().argc > 2) return nullptr;
  return root.FindVariable(parsed.commands.front().argv[0]);
}

// The line as it may be shown when some command of it gives a value to a
// secret variable: such a command becomes "<path> ***"; nothing otherwise.
std::optional<std::string> HideSecrets(const CommandList& root, const ParsedLine& parsed) {
  std::string shown;
  bool hidden = false;
  for (std::size_t i = 0; i < parsed.commands.size(); ++i) {
    const Shell::ShellCommand& command = parsed.commands[i];
    const auto variable = command.argc >= 2 ? root.FindVariable(command.argv[0]) : nullptr;
    if (i > 0) shown += '|';
    if (variable && variable->IsSecret()) {
      fmt::format_to(std::back_inserter(shown), "{} {}", command.argv[0], kHiddenValue);
      hidden = true;
    } else {
      shown += parsed.texts[i];
    }
  }
  return hidden ? std::optional<std::string>(std::move(shown)) : std::nullopt;
}

}  // namespace

Shell::Shell() : terminal_(std::make_shared<DefaultTerminal>()) {}

void Shell::SetTerminal(std::shared_ptr<ITerminal> terminal) {
  terminal_ = terminal ? std::move(terminal) : std::make_shared<DefaultTerminal>();
}

int Shell::Execute(const char* line, std::istream&) {
  if (line == nullptr) line = "";
  // Local handles: a command may replace the terminal or the root list while it runs.
  std::shared_ptr<ITerminal> terminal = terminal_;
  const std::shared_ptr<CommandList> root = root_;
  const char* trimmed = Internal::SkipWhiteSpace(line);
  ParsedLine parsed = ParseLine(trimmed);

  // A line that sets a secret is echoed with the value hidden and kept out of
  // the history, whose lines are listed and recalled.
  const std::optional<std::string> hidden = root ? HideSecrets(*root, parsed) : std::nullopt;
  terminal->PrintUserCommand(hidden ? *hidden : line);
  if (!hidden) AddCommandToHistory(line);
  if (!root) {
    terminal->PrintError("No root command list defined.", ErrorLevel::Error);
    return kNoRootList;
  }
  if (*trimmed == '\0') return 0;

  int code = 0;
  if (parsed.failure == kTooManyArguments) {
    terminal->PrintError("Too many arguments.", ErrorLevel::Error);
    code = kTooManyArguments;
  } else if (parsed.failure == kBadCommandLine) {
    code = ReportBadLine(trimmed, parsed.failurePosition);
  } else if (auto variable = AsVariableLine(*root, parsed)) {
    const ShellCommand& command = parsed.commands.front();
    if (command.argc == 2) variable->LoadValue(command.argv[1]);
    terminal_->Print(fmt::format("{} = {}", command.argv[0], ShownValue(*variable)));
    return 0;
  } else {
    for (ShellCommand& command : parsed.commands) {
      terminal = terminal_;
      code = ExecuteCommand(command.argc, command.argv, *terminal);
      if (code != 0) break;
    }
  }
  if (code != 0) {
    terminal = terminal_;
    terminal->PrintError(fmt::format("Shell returned error code `{}`.", code), ErrorLevel::Error);
  }
  return code;
}

int Shell::ReportBadLine(const std::string_view trimmed, std::size_t position) {
  const std::string_view context = position < kBadLineContext
                                       ? trimmed.substr(0, position + 1)
                                       : trimmed.substr(position - kBadLineContext, kBadLineContext);
  const std::string blanks(context.empty() ? 0 : context.size() - 1, ' ');
  std::shared_ptr<ITerminal> terminal = terminal_;
  terminal->PrintError(
      fmt::format("Bad command line near character {}:\n`{}...\n{}^ here\n", position + 1, context, blanks),
      ErrorLevel::Error);
  return kBadCommandLine;
}

int Shell::ExecuteCommand(int argc, char** argv, ITerminal& terminal) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return kNoArguments;
  // A help request comes first, so that asking for the help of a command that
  // does not exist answers like a help ("Command: x", "Command not found.").
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], "--help") == 0) return DisplayCommandsHelp(argv[0], terminal);
  }
  const std::shared_ptr<CommandList> root = root_;
  std::shared_ptr<ICommand> command = root ? root->Find(argv[0]) : nullptr;
  std::shared_ptr<ITerminal> own_terminal = terminal_;
  if (!command) {
    own_terminal->PrintError(fmt::format("{}: Command not found.", argv[0]), ErrorLevel::Error);
    return kCommandNotFound;
  }
  const int result = command->Execute(argc, argv, *own_terminal);
  if (result == 0) return 0;
  own_terminal = terminal_;
  own_terminal->Print(fmt::format("Command `{}` returned error {}", argv[0], result));
  return kCommandFailed;
}

int Shell::DisplayCommandsHelp(const char* name, ITerminal& terminal) {
  if (name == nullptr) name = "";
  terminal.Print(fmt::format("Command: {}", name));
  const std::shared_ptr<CommandList> root = root_;
  std::shared_ptr<ICommand> command = root ? root->Find(name) : nullptr;
  if (!command) {
    terminal.PrintError("Command not found.", ErrorLevel::Error);
    return kCommandNotFound;
  }
  const char* description = command->GetDescription();
  const char* help = command->GetHelp();
  terminal.Print(fmt::format("Description: {}", description ? description : ""));
  terminal.Print(help ? help : "");
  return 0;
}

bool Shell::AddCommandToHistory(const char* line) {
  if (line == nullptr) line = "";
  if (history_count_ > 0 && history_[newest_] == line) return true;
  newest_ = (newest_ + 1) % kHistorySize;
  history_[newest_] = line;
  if (history_count_ < kHistorySize) ++history_count_;
  return true;
}

const char* Shell::GetCommandHistory(int index) const {
  if (index < 0 || index >= history_count_) return nullptr;
  return history_[(newest_ - index + kHistorySize) % kHistorySize].c_str();
}

std::string Shell::AutoComplete(const char* text, int index) const {
  return root_ ? root_->AutoComplete(text, index) : std::string();
}

int Shell::GetAutoCompleteCount(const char* text) const {
  if (!root_ || text == nullptr || *text == '\0') return 0;
  int count = 0;
  while (!root_->AutoComplete(text, count).empty()) ++count;
  return count;
}

}  // namespace Tovrel::Console

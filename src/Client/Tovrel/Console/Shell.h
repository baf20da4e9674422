// The shell: turns one line of text into command executions against a tree of
// command lists, shows and sets variables, keeps a history of the last 20
// lines, completes paths, and writes / reads the configuration file.
//
// A line holds commands separated by "|"; all of them are parsed before the
// first runs, so a bad line runs nothing. Words are separated by white space;
// a double-quoted section (blanks and "|" included) belongs to its word and a
// backslash escapes one character:
//   \b \f \n \r \t \v   backspace, form feed, line feed, carriage return, tab, vertical tab
//   \xHH                the byte of two hexadecimal digits (either case); \x00 is rejected
//   \OOO                the byte of exactly three octal digits, 001 to 377 ("\101" is "A");
//                       fewer than three octal digits, 000 or a value above 377 is rejected
//   \ at the line's end a backslash
//   \<any other>        that character ("\\", "\"", "\|", "\8")
// A rejected escape makes the line a bad line (code 21).
//
// Codes returned by Execute (each but 31 followed by the error text
// "Shell returned error code `<code>`."):
//   20  no command at the path of the first word ("<word>: Command not found.")
//   -20 a command returned non-zero ("Command `<word>` returned error <n>", through Print)
//   21  an empty command or a bad line ("Bad command line near character <n>:" and a caret)
//   22  more than 20 words in one command ("Too many arguments.")
//   31  no root list ("No root command list defined.")
// A number that does not parse (std::invalid_argument / std::out_of_range
// "stoi" or "stod" from a variable or a command) is not a code: it leaves
// Execute. Lines from the console window or a key binding should go through
// ExecuteReportingErrors, which reports it on the terminal instead.
//
// Threads: main thread only.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Console/CommandList.h"
#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Console {

class Shell {
 public:
  static constexpr int kMaxArguments = 20;
  static constexpr int kHistorySize = 20;
  // The longest configuration line: LoadConfig skips longer ones, and
  // SaveConfig refuses to write them.
  static constexpr int kMaxConfigLine = 65535;

  static constexpr int kCommandNotFound = 20;
  static constexpr int kCommandFailed = -20;
  static constexpr int kBadCommandLine = 21;
  static constexpr int kTooManyArguments = 22;
  static constexpr int kNoRootList = 31;
  static constexpr int kNoArguments = 40;
  // Returned by ExecuteReportingErrors for an exception that left Execute.
  static constexpr int kUncaughtError = 23;

  // One command of a parsed line: argv points into a buffer owned by the
  // Execute call that parsed it.
  struct ShellCommand {
    int argc = 0;
    char* argv[kMaxArguments] = {};
  };

  // No root list; a DefaultTerminal (the log) as terminal; empty history.
  Shell();
  virtual ~Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Runs one null-terminated line (null reads as ""): echoes it through
  // PrintUserCommand, adds it to the history, then parses and runs it.
  // Returns 0 or a code of the table above. A line of exactly one command of
  // one or two words whose first word is a variable's path shows the variable
  // ("<path> = <value>"), after setting it from the second word. Secret
  // variables (IVariable::IsSecret) show as "<path> = ***"; a line that gives
  // one a value is echoed as "<path> ***" and kept out of the history. `input` is
  // handed over for commands that read input; none does yet.
  // Throws whatever a variable's LoadValue or a command throws.
  virtual int Execute(const char* line, std::istream& input);

  // Runs one parsed command: 40 for argc < 1; the help of argv[0]
  // (DisplayCommandsHelp on `terminal`, 0 or 20) when an argument is exactly
  // "--help"; 20 when argv[0] resolves to no command; else the command's
  // result, turned into -20 when non-zero. The command itself writes to the
  // shell's terminal.
  int ExecuteCommand(int argc, char** argv, ITerminal& terminal);
  // Prints "Command: <name>", then the description and help of the command
  // `name` resolves to (0), or the error "Command not found." (20).
  int DisplayCommandsHelp(const char* name, ITerminal& terminal);

  // Splits one command of `text` into words written one after another into
  // `out`, each ended by a NUL, stopping at the end or at a character of
  // `separators` (null is none) outside quotes. `out` needs at most
  // strlen(text) + 1 bytes. Returns the word count and sets *end (if not null)
  // to where reading stopped; returns -1 and leaves *end alone for a null
  // text or out, an unclosed quote or a rejected escape.
  static int CommandToArgv(const char* text, char* out, const char* separators, const char** end);
  // Decodes the escape at `text` (which points at the backslash) into one
  // byte at *out. Returns the characters consumed, 0 for a rejected escape
  // (or null arguments).
  static int StripSlash(const char* text, char* out);

  // Adds a line unless it equals the newest one; the oldest of 20 drops out.
  // Always true.
  bool AddCommandToHistory(const char* line);
  int GetCommandHistoryCount() const { return history_count_; }
  // 0 is the newest line, count-1 the oldest; null for an index out of range.
  const char* GetCommandHistory(int index) const;

  // The root list's completion (empty without a root list).
  std::string AutoComplete(const char* text, int index) const;
  // How many indexes from 0 give a completion; 0 for an empty text or without
  // a root list.
  int GetAutoCompleteCount(const char* text) const;

  std::shared_ptr<CommandList> GetCommandList() const { return root_; }
  void SetCommandList(std::shared_ptr<CommandList> list) { root_ = std::move(list); }
  // Never null: a null terminal is replaced by a DefaultTerminal.
  std::shared_ptr<ITerminal> GetTerminal() const { return terminal_; }
  void SetTerminal(std::shared_ptr<ITerminal> terminal);

  // Writes every variable of the tree, one line each:
  //   "/Video/ScreenWidth" "800"
  // sub-lists first (depth first), then the list's own variables, each in
  // case-insensitive order. A backslash, a double quote and control bytes in a
  // path or value are written as escapes (\\, \", \n, \xHH, ...), so every
  // value reads back unchanged and cannot turn into another command.
  // The file is written as "<path>.tmp" beside it and then renamed over it,
  // so a failed save leaves the previous file as it was.
  // Throws std::runtime_error("Failed to save configuration to file '<path>':
  // ...") when the file cannot be written or renamed, or when a line would be
  // longer than kMaxConfigLine.
  void SaveConfig(const std::string& path) const;
  // Writes the current values of the variables at `paths` (as "/Game/RunCount")
  // into the file at `path`, each replacing its own line or added at the
  // end, and keeps every other line of the file as it is. Written and renamed
  // as SaveConfig, with its errors; paths that name no variable are skipped.
  void SaveConfigValues(const std::string& path, const std::vector<std::string>& paths) const;
  // Throws std::length_error for a line longer than kMaxConfigLine (the lines
  // before it are written) and whatever the stream throws.
  static void SaveConfig(std::ostream& stream, const std::string& prefix, const std::shared_ptr<CommandList>& list);
  // Executes the file line by line through Execute (echo, history, codes).
  // A line that fails with a code is reported and reading goes on; so does
  // a line whose value does not parse as a number or is out of range ("Line
  // <n> of '<path>': the value is not a number; the line is skipped.", the
  // value not shown). A line longer than kMaxConfigLine is skipped with an
  // error on the terminal (its text is not shown) and reading goes on with
  // the next.
  // Throws std::runtime_error when the file cannot be opened or read.
  void LoadConfig(const std::string& path);

 private:
  int ReportBadLine(const std::string_view trimmed, std::size_t position);
  void ExecuteSkippingBadValues(const char* line, int number, const std::string& path);

  std::shared_ptr<CommandList> root_;
  std::shared_ptr<ITerminal> terminal_;
  std::string history_[kHistorySize];
  int history_count_ = 0;
  int newest_ = -1;
};

// Runs a line through shell.Execute and turns an exception that leaves it
// (a number that does not parse, or any other std::exception) into an error on
// the shell's terminal: "Bad value: a number was expected (stoi)." for
// std::invalid_argument, "Bad value: the number is out of range (stod)." for
// std::out_of_range, "Error: <what>." for any other std::exception, each
// followed by "Shell returned error code `23`.". Returns Execute's code, or Shell::kUncaughtError. For the
// console window and key bindings, whose lines must never end the program.
int ExecuteReportingErrors(Shell& shell, const char* line, std::istream& input);
int ExecuteReportingErrors(Shell& shell, const char* line);  // with std::cin

// The process's one shell, created on first use (during static
// initialisation) and alive until process exit. Code that runs during static
// initialisation must call GetShellInstance() rather than use `console`, which
// may not be bound yet. Release the terminal (SetTerminal(nullptr)) and the
// root list before what they depend on shuts down.
Shell& GetShellInstance();
extern Shell& console;

}  // namespace Tovrel::Console

// A console command: a name, a one-line description, a help text and an
// execution that writes to a terminal and returns an integer code.
//
// Threads: main thread only. Commands are held through shared handles; one
// command may sit in several lists at once.
#pragma once

namespace Tovrel::Console {

class ITerminal;

class ICommand {
 public:
  virtual ~ICommand() = default;

  // The command's name, also its key in a CommandList. Never null; the text
  // lives as long as the command.
  virtual const char* GetName() const = 0;
  // One line shown in listings and in help.
  virtual const char* GetDescription() const = 0;
  // The longer help text shown by "<command> --help".
  virtual const char* GetHelp() = 0;
  // Runs the command. argv[0] is the command word as typed (a path stays a
  // path), argv[1..argc-1] the arguments; argc >= 1. Output goes to
  // `terminal`. Returns 0 on success, any other value is an error code. May
  // throw (for instance std::invalid_argument("stoi") for a bad number); the
  // shell does not catch it.
  virtual int Execute(int argc, char** argv, ITerminal& terminal) = 0;
};

// Orders commands by name without regard to ASCII case.
bool operator<(const ICommand& a, const ICommand& b);

}  // namespace Tovrel::Console

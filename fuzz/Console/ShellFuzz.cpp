// Feeds one line to the shell: word splitting, escapes, "|" separated commands,
// variable lines, listings, help, history and completion. Checks that a string
// setting holding the line survives a save and a reload unchanged and runs
// nothing. A number that does not parse is the only exception allowed out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tovrel/Console/Console.h"

namespace {

using namespace Tovrel::Console;

// Lines longer than this add nothing but time.
constexpr std::size_t kMaxLine = 1 << 14;

// Counts what it is given and keeps nothing, so output cannot pile up.
class CountingTerminal : public ITerminal {
 public:
  void ClearScreen() override {}
  void PrintUserCommand(std::string_view line) override { bytes += line.size(); }
  void Print(std::string_view text) override { bytes += text.size(); }
  void PrintError(std::string_view text, ErrorLevel) override { bytes += text.size(); }
  std::size_t bytes = 0;
};

// Checks the words it is given and counts its runs.
class Probe : public ICommand {
 public:
  explicit Probe(const char* name, int result) : name_(name), result_(result) {}
  const char* GetName() const override { return name_; }
  const char* GetDescription() const override { return "probe"; }
  const char* GetHelp() override { return "probe help"; }
  int Execute(int argc, char** argv, ITerminal& terminal) override {
    if (argc < 1 || argc > Shell::kMaxArguments) std::abort();
    std::size_t total = 0;
    for (int i = 0; i < argc; ++i) total += std::strlen(argv[i]);  // ASan checks each word's end
    terminal.Print(std::to_string(total));
    ++runs;
    return result_;
  }
  int runs = 0;

 private:
  const char* name_;
  int result_;
};

struct Tree {
  std::shared_ptr<CommandList> root = std::make_shared<CommandList>();
  std::shared_ptr<Variables::String> user_name = std::make_shared<Variables::String>("UserName", "");
  std::shared_ptr<Probe> quit = std::make_shared<Probe>("Quit", 0);

  explicit Tree(Shell& shell) {
    root->AddVariable(std::make_shared<Variables::String>("Language", ""));
    auto video = std::make_shared<CommandList>("Video");
    video->AddVariable(std::make_shared<Variables::Float>("ScreenWidth", 800.0f));
    video->AddVariable(std::make_shared<Variables::Boolean>("FullScreen", false));
    root->AddCommandList(video);
    auto game = std::make_shared<CommandList>("Game");
    auto internet = std::make_shared<CommandList>("Internet");
    internet->AddVariable(user_name);
    game->AddCommandList(internet);
    game->AddCommand(std::make_shared<Probe>("Fail", 3));
    root->AddCommandList(game);
    root->AddCommand(quit);
    root->AddCommand(std::make_shared<Probe>("Echo", 0));
    root->AddCommand(std::make_shared<Commands::Help>());
    root->AddCommand(std::make_shared<Commands::Clear>());
    root->AddCommand(std::make_shared<Commands::History>(shell));
    root->AddCommand(std::make_shared<Commands::Version>("Zelvane", "7.0", 7.0f, "n/a"));
  }
};

void RunLine(Shell& shell, const char* line) {
  std::istringstream input;
  try {
    shell.Execute(line, input);
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
}

// The splitter on its own, with an output buffer of exactly the promised size.
void SplitAlone(const char* line, std::size_t length) {
  std::unique_ptr<char[]> out(new char[length + 1]);
  const char* end = nullptr;
  const int count = Shell::CommandToArgv(line, out.get(), "|", &end);
  if (count >= 0 && (end < line || end > line + length)) std::abort();
  Shell::CommandToArgv(line, out.get(), nullptr, nullptr);
  char byte = 0;
  for (const char* p = std::strchr(line, '\\'); p != nullptr; p = std::strchr(p + 1, '\\')) {
    if (Shell::StripSlash(p, &byte) > 4) std::abort();
  }
}

// A string setting holding the line must read back unchanged and run nothing.
void SaveAndReload(const std::string& value) {
  Shell writer;
  writer.SetTerminal(std::make_shared<CountingTerminal>());
  Tree written(writer);
  writer.SetCommandList(written.root);
  *written.user_name = value;
  std::ostringstream saved;
  Shell::SaveConfig(saved, "/", written.root);

  Shell reader;
  reader.SetTerminal(std::make_shared<CountingTerminal>());
  Tree read(reader);
  reader.SetCommandList(read.root);
  std::istringstream lines(saved.str());
  for (std::string line; std::getline(lines, line);) RunLine(reader, line.c_str());
  if (read.user_name->ToString() != value || read.quit->runs != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxLine) size = kMaxLine;
  // Exactly the line and its NUL, so that a read past the end is caught.
  std::unique_ptr<char[]> line(new char[size + 1]);
  std::memcpy(line.get(), data, size);
  line[size] = '\0';
  const std::size_t length = std::strlen(line.get());

  Shell shell;
  auto terminal = std::make_shared<CountingTerminal>();
  shell.SetTerminal(terminal);
  Tree tree(shell);
  shell.SetCommandList(tree.root);

  RunLine(shell, line.get());
  RunLine(shell, line.get());  // a repeat: history and state from the first run
  RunLine(shell, "History");
  SplitAlone(line.get(), length);
  for (int index = 0; index < 4; ++index) shell.AutoComplete(line.get(), index);
  shell.GetAutoCompleteCount(line.get());
  SaveAndReload(std::string(line.get(), length));
  return 0;
}

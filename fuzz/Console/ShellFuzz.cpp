// Feeds one line to the shell: word splitting, escapes, "|" separated commands,
// variable lines, listings, help, history and completion. Checks that a string
// setting holding the line survives a save and a reload unchanged and runs
// nothing, through the real configuration file. A number that does not parse
// is the only exception allowed out of a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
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

// The run's configuration file, in a folder of its own that goes at exit.
class ConfigFolder {
 public:
  ConfigFolder()
      : folder_(std::filesystem::temp_directory_path() /
                ("zelvane-shell-fuzz-" + std::to_string(std::random_device()()))),
        path_((folder_ / "config.cfg").string()) {
    std::filesystem::create_directories(folder_);
  }
  ~ConfigFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

const std::string& ConfigPath() {
  static const ConfigFolder folder;
  return folder.Path();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The length of the file line that holds `value` in "/Game/Internet/UserName":
// quotes, the path, the blank, and each byte as one character, a two
// character escape (backslash, quote, \b \f \n \r \t \v) or \xHH.
std::size_t LineLength(const std::string& value) {
  std::size_t length = std::strlen("\"/Game/Internet/UserName\" \"\"");
  for (const unsigned char c : value) {
    if (c == '\\' || c == '"' || (c >= '\b' && c <= '\r')) {
      length += 2;
    } else if (c < 0x20 || c == 0x7f) {
      length += 4;
    } else {
      length += 1;
    }
  }
  return length;
}

// A string setting holding the line goes through the real SaveConfig and
// LoadConfig: it must read back unchanged and run nothing. Only a value too
// long to read back may be refused, and then the previous file stays whole.
void SaveAndReload(const std::string& value) {
  Shell writer;
  writer.SetTerminal(std::make_shared<CountingTerminal>());
  Tree written(writer);
  writer.SetCommandList(written.root);
  *written.user_name = value;
  const std::string& path = ConfigPath();
  const std::string previous = ReadFile(path);
  const bool fits = LineLength(value) <= static_cast<std::size_t>(Shell::kMaxConfigLine);
  try {
    writer.SaveConfig(path);
  } catch (const std::runtime_error&) {
    if (fits || ReadFile(path) != previous) std::abort();
    return;
  }
  if (!fits) std::abort();

  Shell reader;
  reader.SetTerminal(std::make_shared<CountingTerminal>());
  Tree read(reader);
  reader.SetCommandList(read.root);
  reader.LoadConfig(path);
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

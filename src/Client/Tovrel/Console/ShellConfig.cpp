// Writing the variables of the tree to the configuration file and reading it
// back through the shell.
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <vector>

#include "Tovrel/Console/Internal/ConfigText.h"
#include "Tovrel/Console/Shell.h"

namespace Tovrel::Console {

namespace {

// Writes through `write` into "<path>.tmp", then renames it over `path`: the
// old file stays whole until the new one is complete, so a failed write
// never costs the settings saved before.
void WriteConfigFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::string temporary = path + ".tmp";
  try {
    {
      // Binary: the same bytes (lines ending in "\n") on every system.
      std::ofstream stream(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
      if (!stream.is_open()) throw std::runtime_error("Cannot open the file to save the configuration: " + path);
      // The file may hold a login: readable by its owner only, before anything is written.
      std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace);
      stream.exceptions(std::ios::failbit | std::ios::badbit);
      write(stream);
      stream.close();
    }
    std::filesystem::rename(temporary, path);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(fmt::format("Failed to save configuration to file '{}': {}", path, e.what()));
  }
}

std::string ConfigLine(const std::string& path, const IVariable& variable) {
  return fmt::format("\"{}\" \"{}\"", Internal::QuoteConfigText(path), Internal::QuoteConfigText(variable.ToString()));
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream stream(path);
  for (std::string line; std::getline(stream, line);) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

void Shell::SaveConfig(const std::string& path) const {
  WriteConfigFile(path, [this](std::ostream& stream) { SaveConfig(stream, "/", root_); });
}

void Shell::SaveConfigValues(const std::string& path, const std::vector<std::string>& paths) const {
  std::vector<std::string> lines = ReadLines(path);
  for (const std::string& name : paths) {
    const std::shared_ptr<IVariable> variable = root_ ? root_->FindVariable(name.c_str()) : nullptr;
    if (!variable) continue;
    const std::string line = ConfigLine(name, *variable);
    if (line.size() > static_cast<std::size_t>(kMaxConfigLine))
      throw std::length_error(
          fmt::format("The value of '{}' makes a line longer than {} characters", name, kMaxConfigLine));
    const std::string key = fmt::format("\"{}\" ", Internal::QuoteConfigText(name));
    const auto same = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& old) { return old.compare(0, key.size(), key) == 0; });
    if (same != lines.end())
      *same = line;
    else
      lines.push_back(line);
  }
  WriteConfigFile(path, [&lines](std::ostream& stream) {
    for (const std::string& line : lines) stream << line << '\n';
  });
}

void Shell::SaveConfig(std::ostream& stream, const std::string& prefix, const std::shared_ptr<CommandList>& list) {
  if (!list) return;
  for (auto lists = list->GetCommandListIterator(); lists->HasNext();) {
    const std::shared_ptr<CommandList> sub = lists->Next();
    SaveConfig(stream, prefix + sub->GetName() + "/", sub);
  }
  for (auto variables = list->GetVariableIterator(); variables->HasNext();) {
    const std::shared_ptr<IVariable> variable = variables->Next();
    const std::string path = prefix + variable->GetName();
    const std::string line = ConfigLine(path, *variable);
    // LoadConfig would skip it: refuse rather than write a file that does not read back.
    if (line.size() > static_cast<std::size_t>(kMaxConfigLine))
      throw std::length_error(
          fmt::format("The value of '{}' makes a line longer than {} characters", path, kMaxConfigLine));
    stream << line << '\n';
  }
}

void Shell::LoadConfig(const std::string& path) {
  std::ifstream stream(path);
  if (!stream.is_open())
    throw std::runtime_error("Cannot load the configuration: File not found and cannot open: " + path);
  stream.exceptions(std::ios::badbit);
  std::vector<char> line(kMaxConfigLine + 1);
  for (int number = 1; stream.good(); ++number) {
    line[0] = '\0';
    bool tooLong = false;
    try {
      stream.getline(line.data(), static_cast<std::streamsize>(line.size()));
      // A full buffer without a line end: the line is longer; skip the rest of it.
      tooLong = stream.fail() && !stream.eof() && stream.gcount() == kMaxConfigLine;
      if (tooLong) {
        stream.clear();
        stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      }
    } catch (const std::ios::failure& e) {
      throw std::runtime_error(fmt::format("Failed to load configuration from file '{}': {}", path, e.what()));
    }
    if (tooLong) {
      // Not echoed: the line may hold a secret.
      std::shared_ptr<ITerminal> terminal = terminal_;
      terminal->PrintError(
          fmt::format("Line {} of '{}' is longer than {} characters and is skipped.", number, path, kMaxConfigLine),
          ErrorLevel::Error);
      continue;
    }
    ExecuteSkippingBadValues(line.data(), number, path);
  }
}

// One mistyped value must not cost the settings on the lines after it.
void Shell::ExecuteSkippingBadValues(const char* line, int number, const std::string& path) {
  std::string reason;
  try {
    Execute(line, std::cin);
    return;
  } catch (const std::invalid_argument&) {
    reason = "is not a number";
  } catch (const std::out_of_range&) {
    reason = "is out of range";
  }
  std::shared_ptr<ITerminal> terminal = terminal_;
  terminal->PrintError(fmt::format("Line {} of '{}': the value {}; the line is skipped.", number, path, reason),
                       ErrorLevel::Error);
}

}  // namespace Tovrel::Console

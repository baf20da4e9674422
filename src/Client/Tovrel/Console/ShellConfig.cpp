// Writing the variables of the tree to the configuration file and reading it
// back through the shell.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "Tovrel/Console/Internal/ConfigText.h"
#include "Tovrel/Console/Shell.h"
#include "Tovrel/Log/Log.h"

namespace Tovrel::Console {

void Shell::SaveConfig(const std::string& path) const {
  try {
    std::ofstream stream(path, std::ios::out | std::ios::trunc);
    if (!stream.is_open()) throw std::runtime_error("Cannot open the file to save the configuration: " + path);
    stream.exceptions(std::ios::failbit | std::ios::badbit);
    SaveConfig(stream, "/", root_);
    stream.close();
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("Failed to save configuration to file '{}': {}", path, e.what()));
  }
}

void Shell::SaveConfig(std::ostream& stream, const std::string& prefix, const std::shared_ptr<CommandList>& list) {
  if (!list) return;
  for (auto lists = list->GetCommandListIterator(); lists->HasNext();) {
    const std::shared_ptr<CommandList> sub = lists->Next();
    SaveConfig(stream, prefix + sub->GetName() + "/", sub);
  }
  for (auto variables = list->GetVariableIterator(); variables->HasNext();) {
    const std::shared_ptr<IVariable> variable = variables->Next();
    stream << '"' << Internal::QuoteConfigText(prefix + variable->GetName()) << "\" \""
           << Internal::QuoteConfigText(variable->ToString()) << "\"\n";
  }
}

void Shell::LoadConfig(const std::string& path) {
  std::ifstream stream(path);
  if (!stream.is_open())
    throw std::runtime_error("Cannot load the configuration: File not found and cannot open: " + path);
  stream.exceptions(std::ios::badbit);
  char line[kMaxConfigLine + 1];
  while (stream.good()) {
    line[0] = '\0';
    try {
      stream.getline(line, sizeof line);
    } catch (const std::ios::failure& e) {
      throw std::runtime_error(fmt::format("Failed to load configuration from file '{}': {}", path, e.what()));
    }
    // A full buffer without a line end: the line was longer and reading stops after it.
    const bool cut = stream.fail() && !stream.eof() && stream.gcount() == kMaxConfigLine;
    Execute(line, std::cin);
    if (cut)
      LOGW("Configuration line longer than {} characters in '{}'; the rest of the file is not read", kMaxConfigLine,
           path);
  }
}

}  // namespace Tovrel::Console

/*
 * Holds a case-insensitive tree of sub-lists, commands and variables, resolves slash-separated
 * paths through it, completes partly typed paths and prints a listing of one level. Each of the
 * three maps is keyed by a name compared through ltstr. Lookups and completion walk down from a
 * list one path part at a time, recursing into the sub-list that the part before each "/" names.
 * Find can return the list itself through shared_from_this, so lists must be owned by shared
 * handles. AddCommandList refuses any list that would close a cycle, which keeps every recursive
 * walk finite.
 */
#include "Tovrel/Console/CommandList.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Console/Internal/CaseInsensitive.h"

namespace Tovrel::Console {
namespace {

constexpr const char* kListHelp =
    "In commands' lists, lines folled by tree dots ('...') are sub-lists, like this one. They contain other "
    "commands available by typing the sub-list's name followed by a dot and the sub-command's name.\n"
    "i.e. `list/sub_command`.\n"
    "You can get a list a sub-commands of a sub-list by typing only the name of the sub-list.";

// Values this long or longer are cut in listings so that a row stays on one line.
constexpr std::size_t kListedValueLimit = 30;
// With 27 bytes kept plus "...", a cut value is 30 characters, the same width as the limit: a
// 40-byte value shows its first 27 bytes.
constexpr std::size_t kListedValueCut = 27;

// This works with a string_view key because ltstr is transparent. It gives an empty handle when no
// name matches.
template <typename X>
std::shared_ptr<X> Lookup(const CommandList::Map<X>& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

// Names that differ only in ASCII case compare equal, so they count as one key and emplace keeps
// the first spelling.
bool CommandList::ltstr::operator()(std::string_view a, std::string_view b) const {
  return Internal::CompareNoCase(a, b) < 0;
}

CommandList::CommandList(const char* name) {
  // Building a std::string from a null pointer is undefined, so null is refused before the
  // assignment.
  if (name == nullptr) throw std::logic_error("CommandList: a null name is not valid");
  name_ = name;
}

const char* CommandList::GetHelp() {
  return kListHelp;
}

int CommandList::Execute(int, char**, ITerminal& terminal) {
  std::string text;
  auto out = std::back_inserter(text);
  // Sub-list names get a trailing "/" and are padded to 16 columns; variable names are padded to
  // 14 to make room for " =".
  for (const auto& [name, list] : lists_) fmt::format_to(out, " {:16} {}\n", name + "/", list->GetDescription());
  for (const auto& [name, command] : commands_) fmt::format_to(out, " {:16} {}\n", name, command->GetDescription());
  for (const auto& [name, variable] : variables_) {
    const std::string value = ShownValue(*variable);
    if (value.size() < kListedValueLimit) {
      fmt::format_to(out, " {:14} = \"{}\"\n", name, value);
    } else {
      fmt::format_to(out, " {:14} = \"{}...\"\n", name, std::string_view(value).substr(0, kListedValueCut));
    }
  }
  text += "-----------------\n";
  fmt::format_to(out, "Found {} elements ({} sub-lists, {} commands, {} variables).",
                 lists_.size() + commands_.size() + variables_.size(), lists_.size(), commands_.size(),
                 variables_.size());
  terminal.Print(text);
  return 0;
}

// This is a depth-first search: it is true when `list` is this list or sits anywhere below it.
bool CommandList::Holds(const CommandList& list) const {
  if (this == &list) return true;
  for (const auto& [name, sub] : lists_) {
    if (sub->Holds(list)) return true;
  }
  return false;
}

void CommandList::AddCommandList(std::shared_ptr<CommandList> list) {
  // If B is already a child of A, then B->AddCommandList(A) finds A->Holds(B) true and is ignored.
  if (!list || list->Holds(*this)) return;  // a cycle would make every walk of the tree endless
  lists_.emplace(list->GetName(), std::move(list));
}

void CommandList::AddCommand(std::shared_ptr<ICommand> command) {
  if (!command) return;
  // emplace leaves the map unchanged when a case-insensitively equal name is already there.
  commands_.emplace(command->GetName(), std::move(command));
}

void CommandList::AddVariable(std::shared_ptr<IVariable> variable) {
  if (!variable) return;
  std::string name = variable->GetName();
  // The duplicate check goes through FindVariable, so the name is resolved as a path.
  if (FindVariable(name.c_str())) return;
  variables_.emplace(std::move(name), std::move(variable));
}

int CommandList::AddCommandsFrom(const CommandList& other) {
  int walked = 0;
  // Copy first: `other` may be this list.
  const Map<ICommand> commands = other.commands_;
  for (const auto& [name, command] : commands) {
    AddCommand(command);
    ++walked;
  }
  return walked;
}

bool CommandList::RemoveCommand(const char* name) {
  if (name == nullptr) return false;
  // A name in any case finds the entry, through the transparent comparator.
  auto it = commands_.find(std::string_view(name));
  if (it == commands_.end()) return false;
  commands_.erase(it);
  return true;
}

void CommandList::RemoveAll() {
  lists_.clear();
  commands_.clear();
  variables_.clear();
}

std::shared_ptr<CommandList> CommandList::FindCommandList(const char* name) const {
  return name ? Lookup(lists_, name) : nullptr;
}

std::shared_ptr<ICommand> CommandList::FindCommand(const char* name) const {
  return name ? Lookup(commands_, name) : nullptr;
}

std::shared_ptr<ICommand> CommandList::Find(const char* path) {
  if (path == nullptr) return nullptr;
  if (*path == '/') ++path;
  // "Video/" reaches here as "/" in Video and yields Video itself; shared_from_this requires the
  // list to be owned by a shared_ptr.
  if (*path == '\0') return shared_from_this();
  if (const char* slash = std::strchr(path, '/')) {
    // For "Game/Fail", the sub-list Game is looked up, and its Find gets "/Fail", whose leading
    // slash it drops.
    auto sub = Lookup(lists_, std::string_view(path, slash - path));
    return sub ? sub->Find(slash) : nullptr;
  }
  return Lookup(commands_, path);
}

std::shared_ptr<IVariable> CommandList::FindVariable(const char* path) const {
  if (path == nullptr) return nullptr;
  if (*path == '/') ++path;
  // A list is not a variable, so a path ending in "/" finds nothing here.
  if (*path == '\0') return nullptr;
  if (const char* slash = std::strchr(path, '/')) {
    auto sub = Lookup(lists_, std::string_view(path, slash - path));
    return sub ? sub->FindVariable(slash) : nullptr;
  }
  return Lookup(variables_, path);
}

std::string CommandList::AutoComplete(const char* text, int index) const {
  if (text == nullptr || index < 0) return {};
  std::string_view rest(text);
  if (rest.find(' ') != std::string_view::npos) return {};  // arguments are never completed
  std::string lead;
  if (!rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
    if (rest.empty()) return {};
    lead = "/";
  }
  std::string completion = CompleteHere(rest, index);
  return completion.empty() ? completion : lead + completion;
}

// Completes a path relative to this list, keeping the user's spelling of the
// sub-list names typed so far.
std::string CommandList::CompleteHere(std::string_view text, int index) const {
  // For "vi/sc", the sub-list Video completes "sc" as "ScreenWidth ", and the result is
  // "vi/ScreenWidth ", which keeps the user's "vi".
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view head = text.substr(0, slash);
    auto sub = Lookup(lists_, head);
    if (!sub) return {};
    std::string completion = sub->CompleteHere(text.substr(slash + 1), index);
    return completion.empty() ? completion : fmt::format("{}/{}", head, completion);
  }
  // `seen` counts matches across all three maps in order. With sub-list Video and command Version,
  // text "v" gives "Video/" at index 0, "Version " at index 1, and empty at index 2.
  int seen = 0;
  for (const auto& [name, list] : lists_) {
    // Because of short-circuiting, `seen` grows only on a prefix match.
    if (Internal::StartsWithNoCase(name, text) && seen++ == index) return name + "/";
  }
  for (const auto& [name, command] : commands_) {
    if (Internal::StartsWithNoCase(name, text) && seen++ == index) return name + " ";
  }
  for (const auto& [name, variable] : variables_) {
    if (Internal::StartsWithNoCase(name, text) && seen++ == index) return name + " ";
  }
  return {};
}

// The iterator holds positions into the live map, so it must not outlive the list or a removal of
// the entry it points at.
std::unique_ptr<IIterator<std::shared_ptr<CommandList>>> CommandList::GetCommandListIterator() const {
  return std::make_unique<Iterator<CommandList>>(lists_);
}

std::unique_ptr<IIterator<std::shared_ptr<ICommand>>> CommandList::GetCommandIterator() const {
  return std::make_unique<Iterator<ICommand>>(commands_);
}

std::unique_ptr<IIterator<std::shared_ptr<IVariable>>> CommandList::GetVariableIterator() const {
  return std::make_unique<Iterator<IVariable>>(variables_);
}

// This is the same case-insensitive order as the maps, so sorted commands line up with map order.
bool operator<(const ICommand& a, const ICommand& b) {
  return Internal::CompareNoCase(a.GetName(), b.GetName()) < 0;
}

bool operator<(const IVariable& a, const IVariable& b) {
  return Internal::CompareNoCase(a.GetName(), b.GetName()) < 0;
}

}  // namespace Tovrel::Console

// A named list of sub-lists, commands and variables; lists nest into the tree
// that the shell resolves paths against ("Video/ScreenWidth", "/Game/Rules/").
//
// Names are unique within each of the three maps without regard to ASCII case,
// and a map keeps the spelling of the first object added under a name. The
// three maps are separate name spaces. Entries come in case-insensitive order
// ("_" before letters).
//
// Ownership: a CommandList is always owned by a shared handle (create it with
// std::make_shared), since Find can hand out a handle to the list itself.
// The list shares ownership of what it holds.
// Threads: main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Console/IIterator.h"
#include "Tovrel/Console/IVariable.h"

namespace Tovrel::Console {

class CommandList : public ICommand, public std::enable_shared_from_this<CommandList> {
 public:
  // The case-insensitive order of the three maps.
  struct ltstr {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  template <typename X>
  using Map = std::map<std::string, std::shared_ptr<X>, ltstr>;

  template <typename X, typename M = Map<X>>
  class Iterator : public IIterator<std::shared_ptr<X>> {
   public:
    explicit Iterator(const M& map) : position_(map.begin()), end_(map.end()) {}
    bool HasNext() const override { return position_ != end_; }
    std::shared_ptr<X> Next() override { return position_ == end_ ? nullptr : (position_++)->second; }

   private:
    typename M::const_iterator position_;
    typename M::const_iterator end_;
  };

  // The root list, with the empty name.
  CommandList() = default;
  // A named list; a null name throws std::logic_error.
  explicit CommandList(const char* name);

  // ICommand: the name, "...", the help on sub-lists, and the listing.
  const char* GetName() const override { return name_.c_str(); }
  const char* GetDescription() const override { return "..."; }
  const char* GetHelp() override;
  // Prints the listing (sub-lists, commands, variables, a dash line and the
  // counts) with one call of terminal.Print. Ignores its arguments; returns 0.
  int Execute(int argc, char** argv, ITerminal& terminal) override;

  // Each Add keys the object by its GetName() and does nothing (silently)
  // when the name is already taken in that map, or for a null handle.
  // AddCommandList also ignores a list that would make the tree a cycle (the
  // list itself, or one that already holds this list somewhere below it).
  void AddCommandList(std::shared_ptr<CommandList> list);
  void AddCommand(std::shared_ptr<ICommand> command);
  // Ignored when FindVariable(variable->GetName()) finds a variable.
  void AddVariable(std::shared_ptr<IVariable> variable);
  // Adds every command of `other` (not its sub-lists or variables); returns
  // the number of commands walked, added or not.
  int AddCommandsFrom(const CommandList& other);
  // Removes the command of that name (any case); false when there is none.
  bool RemoveCommand(const char* name);
  // Empties all three maps.
  void RemoveAll();

  // This list only, exact name without regard to case; empty when not found
  // or for a null name.
  std::shared_ptr<CommandList> FindCommandList(const char* name) const;
  std::shared_ptr<ICommand> FindCommand(const char* name) const;

  // Resolves a path: one leading "/" is dropped; an empty rest is this list
  // (Find) or nothing (FindVariable); a "/" in the rest means the part before
  // it names a sub-list and the search goes on there from that slash; else the
  // rest names a command (Find) or variable (FindVariable) of this list. So
  // "Video/" is the sub-list Video while "Video" is not, and "//" and "x//y"
  // find nothing. Null or unresolved paths give an empty handle.
  std::shared_ptr<ICommand> Find(const char* path);
  std::shared_ptr<IVariable> FindVariable(const char* path) const;

  // The index-th (from 0) completion of a partly typed path: the whole path
  // with the candidate's own spelling, then "/" for a sub-list or a blank for
  // a command or variable. Candidates: sub-lists, then commands, then
  // variables, each in map order. Empty when there is none, when the text
  // holds a blank, or for "/" alone. Raise the index until the result is
  // empty to cycle through them.
  std::string AutoComplete(const char* text, int index) const;

  // Iterators over the three maps, owned by the caller.
  std::unique_ptr<IIterator<std::shared_ptr<CommandList>>> GetCommandListIterator() const;
  std::unique_ptr<IIterator<std::shared_ptr<ICommand>>> GetCommandIterator() const;
  std::unique_ptr<IIterator<std::shared_ptr<IVariable>>> GetVariableIterator() const;

 private:
  bool Holds(const CommandList& list) const;
  std::string CompleteHere(std::string_view text, int index) const;

  std::string name_;
  Map<CommandList> lists_;
  Map<ICommand> commands_;
  Map<IVariable> variables_;
};

}  // namespace Tovrel::Console

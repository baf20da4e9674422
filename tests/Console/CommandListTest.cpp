/*
 * These tests check CommandList through its public calls. Names match without regard to case, and
 * when two names clash the first entry added is kept. Sub-lists, commands and variables are
 * separate name spaces. Iterators return entries in case-insensitive order. The tests also cover
 * path lookup with Find and FindVariable, the listing that Execute prints, and completion on a
 * tree shaped like the game's settings. Each test builds its own lists from the echo commands and
 * settings tree in the support header.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleTestSupport.h"

namespace Tovrel::Console {
namespace {

using Testing::EchoCommand;
using Testing::RecordingTerminal;
using Testing::SettingsTree;

// Drains the iterator and collects names in the order it yields them. The iterator is left spent,
// so a second call on the same one returns an empty vector.
template <typename T>
std::vector<std::string> Names(IIterator<T>& iterator) {
  std::vector<std::string> names;
  while (iterator.HasNext()) names.push_back(iterator.Next()->GetName());
  return names;
}

// A second add whose name differs only in case is dropped. Lookups in any case therefore return
// the first object, and iteration shows only its spelling. This holds for commands, variables and
// sub-lists alike.
TEST(CommandListTest, NamesAreCaseInsensitiveAndKeepTheFirstSpelling) {
  auto list = std::make_shared<CommandList>("Root");
  auto first = std::make_shared<EchoCommand>("Quit");
  list->AddCommand(first);
  list->AddCommand(std::make_shared<EchoCommand>("quit"));
  EXPECT_EQ(list->FindCommand("QUIT"), first);
  EXPECT_EQ(list->FindCommand("quit"), first);
  EXPECT_EQ(Names(*list->GetCommandIterator()), std::vector<std::string>{"Quit"});

  auto variable = std::make_shared<Variables::Float>("Gamma", 1.0f);
  list->AddVariable(variable);
  list->AddVariable(std::make_shared<Variables::Float>("GAMMA", 2.0f));
  EXPECT_EQ(list->FindVariable("gamma"), variable);

  auto video = std::make_shared<CommandList>("Video");
  list->AddCommandList(video);
  list->AddCommandList(std::make_shared<CommandList>("VIDEO"));
  EXPECT_EQ(list->FindCommandList("video"), video);
}

// A sub-list, a command and a variable all use the name Grid. A bare name makes Find pick the
// command, and it reaches the sub-list only when the path ends in a slash.
TEST(CommandListTest, SubListsCommandsAndVariablesAreSeparateNameSpaces) {
  auto list = std::make_shared<CommandList>();
  auto sub = std::make_shared<CommandList>("Grid");
  auto command = std::make_shared<EchoCommand>("Grid");
  auto variable = std::make_shared<Variables::Boolean>("Grid", true);
  list->AddCommandList(sub);
  list->AddCommand(command);
  list->AddVariable(variable);
  EXPECT_EQ(list->FindCommandList("grid"), sub);
  EXPECT_EQ(list->FindCommand("grid"), command);
  EXPECT_EQ(list->Find("Grid"), command);
  EXPECT_EQ(list->Find("Grid/"), sub);
  EXPECT_EQ(list->FindVariable("Grid"), variable);
}

// Each name is added as a command, a sub-list and a variable, and all three iterators must yield
// the same order. Case is ignored, '_' sorts first, and a name comes before longer names that
// start with it (apple before Apple2, b before Banana).
TEST(CommandListTest, EntriesComeInCaseInsensitiveOrder) {
  auto list = std::make_shared<CommandList>();
  for (const char* name : {"cherry", "Banana", "_under", "apple", "Apple2", "b"}) {
    list->AddCommand(std::make_shared<EchoCommand>(name));
    list->AddCommandList(std::make_shared<CommandList>(name));
    list->AddVariable(std::make_shared<Variables::String>(name, ""));
  }
  const std::vector<std::string> order = {"_under", "apple", "Apple2", "b", "Banana", "cherry"};
  EXPECT_EQ(Names(*list->GetCommandIterator()), order);
  EXPECT_EQ(Names(*list->GetCommandListIterator()), order);
  EXPECT_EQ(Names(*list->GetVariableIterator()), order);

  auto iterator = list->GetCommandIterator();
  // After all six entries are taken, the iterator is spent, and Next keeps returning null instead
  // of failing.
  for (std::size_t i = 0; i < order.size(); ++i) iterator->Next();
  EXPECT_FALSE(iterator->HasNext());
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(iterator->Next(), nullptr);
}

// AddCommandsFrom copies commands only, and its return value counts every command offered,
// including one skipped as a duplicate. Help and Clear give 2 even though HELP is already in the
// target.
TEST(CommandListTest, AddCommandsFromCopiesCommandsOnlyAndCountsEveryOne) {
  auto source = std::make_shared<CommandList>();
  source->AddCommand(std::make_shared<EchoCommand>("Help"));
  source->AddCommand(std::make_shared<EchoCommand>("Clear"));
  source->AddCommandList(std::make_shared<CommandList>("Sub"));
  source->AddVariable(std::make_shared<Variables::String>("Var", ""));
  auto target = std::make_shared<CommandList>();
  auto help = std::make_shared<EchoCommand>("HELP");
  target->AddCommand(help);

  EXPECT_EQ(target->AddCommandsFrom(*source), 2);
  EXPECT_EQ(target->FindCommand("help"), help);  // the first one stays
  EXPECT_NE(target->FindCommand("clear"), nullptr);
  EXPECT_EQ(target->FindCommandList("Sub"), nullptr);
  EXPECT_EQ(target->FindVariable("Var"), nullptr);
  // Copying a list into itself still returns its two commands, each of them a duplicate of itself.
  EXPECT_EQ(target->AddCommandsFrom(*target), 2);
}

// RemoveCommand acts on commands only. The sub-list and the variable with the same name survive
// until RemoveAll.
TEST(CommandListTest, RemoveCommandAndRemoveAll) {
  auto list = std::make_shared<CommandList>();
  auto command = std::make_shared<EchoCommand>("Chat");
  list->AddCommand(command);
  list->AddCommandList(std::make_shared<CommandList>("Chat"));
  list->AddVariable(std::make_shared<Variables::String>("Chat", ""));
  EXPECT_FALSE(list->RemoveCommand("Nope"));
  EXPECT_FALSE(list->RemoveCommand(nullptr));
  EXPECT_TRUE(list->RemoveCommand("CHAT"));
  // A use count of 1 means the list released its shared pointer, so the test's copy is the only
  // owner left.
  EXPECT_EQ(command.use_count(), 1);  // the list let go of it
  EXPECT_FALSE(list->RemoveCommand("Chat"));
  EXPECT_NE(list->FindCommandList("Chat"), nullptr);
  EXPECT_NE(list->FindVariable("Chat"), nullptr);
  list->RemoveAll();
  EXPECT_EQ(list->FindCommandList("Chat"), nullptr);
  EXPECT_EQ(list->FindVariable("Chat"), nullptr);
}

// A CommandList is also an ICommand. An unnamed root reports an empty name, a sub-list's
// description is '...', and a null name throws logic_error. Commands compare by name without case,
// so Banana is not less than banana.
TEST(CommandListTest, AsACommand) {
  CommandList root;
  CommandList named("Video");
  EXPECT_STREQ(root.GetName(), "");
  EXPECT_STREQ(named.GetName(), "Video");
  EXPECT_STREQ(named.GetDescription(), "...");
  EXPECT_STREQ(named.GetHelp(),
               "In commands' lists, lines folled by tree dots ('...') are sub-lists, like this one. They contain "
               "other commands available by typing the sub-list's name followed by a dot and the sub-command's "
               "name.\ni.e. `list/sub_command`.\nYou can get a list a sub-commands of a sub-list by typing only the "
               "name of the sub-list.");
  EXPECT_THROW(CommandList(nullptr), std::logic_error);
  EXPECT_TRUE(EchoCommand("apple") < EchoCommand("Banana"));
  EXPECT_FALSE(EchoCommand("Banana") < EchoCommand("banana"));
}

// Adding the list itself, or any list it is already reachable from, is silently ignored. A list
// reachable along two paths, such as C from A directly and through B, is allowed.
TEST(CommandListTest, ListsThatWouldFormACycleAreIgnored) {
  auto a = std::make_shared<CommandList>("A");
  auto b = std::make_shared<CommandList>("B");
  auto c = std::make_shared<CommandList>("C");
  a->AddCommandList(b);
  b->AddCommandList(c);
  a->AddCommandList(a);
  c->AddCommandList(a);
  EXPECT_EQ(a->FindCommandList("A"), nullptr);
  EXPECT_EQ(c->FindCommandList("A"), nullptr);
  EXPECT_EQ(a->Find("B/C/"), c);
  a->AddCommandList(c);  // a shared sub-list is fine
  EXPECT_EQ(a->Find("C/"), c);
}

// found is matched against GetName. The value "root" means the root object itself, and null means
// no match.
struct FindCase {
  const char* path;
  const char* found;  // "root", a list's name, a command's name, or null
};

// Find needs a trailing slash to reach a sub-list and none to reach a command. A leading slash is
// optional, and an empty path or a lone slash gives the root. An empty segment anywhere fails, and
// variables are never returned. Help/ fails because Help is a command, not a list.
TEST(CommandListTest, FindResolvesPaths) {
  SettingsTree tree;
  tree.root->AddCommand(std::make_shared<EchoCommand>("Help"));
  const FindCase cases[] = {
      {"Video", nullptr},
      {"Video/", "Video"},
      {"/Video/", "Video"},
      {"vIDEO/", "Video"},
      {"//", nullptr},
      {"x//y", nullptr},
      {"/", "root"},
      {"", "root"},
      {"Help", "Help"},
      {"/help", "Help"},
      {"Game/Rules/", "Rules"},
      {"/Game/Rules/", "Rules"},
      {"Game/Rules", nullptr},
      {"Video/ScreenWidth", nullptr},
      {"Nope/", nullptr},
      {"Video//", nullptr},
      {"Game//Rules/", nullptr},
      {"Help/", nullptr},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    auto found = tree.root->Find(c.path);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else if (std::string(c.found) == "root") {
      // The root is unnamed, so it is compared as an object rather than by its empty name.
      EXPECT_EQ(found, tree.root);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found->GetName(), c.found);
    }
  }
}

// FindVariable resolves the full path from the root with case ignored. A path to a list, the bare
// name of a nested variable, an empty segment or a command name such as Version gives null.
TEST(CommandListTest, FindVariableResolvesPaths) {
  SettingsTree tree;
  const std::pair<const char*, std::shared_ptr<IVariable>> cases[] = {
      {"Video/ScreenWidth", tree.screen_width},
      {"/video/SCREENWIDTH", tree.screen_width},
      {"Game/Rules/GameRule", tree.game_rule},
      {"/Game/Internet/Password", tree.password},
      {"Language", tree.language},
      {"/Language", tree.language},
      {"/", nullptr},
      {"", nullptr},
      {"Video", nullptr},
      {"Video/", nullptr},
      {"ScreenWidth", nullptr},
      {"Rules/GameRule", nullptr},
      {"Game//Rules/GameRule", nullptr},
      {"//Language", nullptr},
      {"Version", nullptr},
      {nullptr, nullptr},
  };
  for (const auto& [path, variable] : cases) {
    SCOPED_TRACE(path ? path : "(null)");
    EXPECT_EQ(tree.root->FindVariable(path), variable);
  }
}

// The listing shows sub-lists with a trailing slash first, then commands, then variables, each
// group sorted without case. List and command names are padded to 16 columns and variable names to
// 14; longer names are not padded. A 29-character string is shown whole, while a 30-character one
// shows its first 27 characters followed by '...'. The whole listing arrives in a single Print
// call.
TEST(CommandListTest, ListingShowsEverythingInOnePrint) {
  auto list = std::make_shared<CommandList>("Root");
  list->AddCommandList(std::make_shared<CommandList>("Video"));
  list->AddCommandList(std::make_shared<CommandList>("_Debug"));
  list->AddCommand(std::make_shared<EchoCommand>("Help"));
  list->AddCommand(std::make_shared<EchoCommand>("a_very_long_command_name"));
  list->AddVariable(std::make_shared<Variables::String>("Name", "abcdefghijklmnopqrstuvwxyz012"));   // 29
  list->AddVariable(std::make_shared<Variables::String>("Long", "abcdefghijklmnopqrstuvwxyz0123"));  // 30
  list->AddVariable(std::make_shared<Variables::Float>("VeryLongVariableName", 800.0f));
  RecordingTerminal terminal;

  EXPECT_EQ(list->Execute(3, nullptr, terminal), 0);

  const std::string expected = std::string(" _Debug/") + std::string(9, ' ') + " ...\n" +  //
                               " Video/" + std::string(10, ' ') + " ...\n" +               //
                               " a_very_long_command_name Prints its words.\n" +           //
                               " Help" + std::string(12, ' ') + " Prints its words.\n" +   //
                               " Long" + std::string(10, ' ') + " = \"abcdefghijklmnopqrstuvwxyz0...\"\n" + " Name" +
                               std::string(10, ' ') + " = \"abcdefghijklmnopqrstuvwxyz012\"\n" +
                               " VeryLongVariableName = \"800\"\n" +
                               "-----------------\n"
                               "Found 7 elements (2 sub-lists, 2 commands, 3 variables).";
  EXPECT_EQ(terminal.calls, std::vector<std::string>{"print:" + expected});
}

// With no entries, only the separator and the zero counts are printed, still in one call.
TEST(CommandListTest, EmptyListListsOnlyTheCounts) {
  auto list = std::make_shared<CommandList>();
  RecordingTerminal terminal;
  EXPECT_EQ(list->Execute(0, nullptr, terminal), 0);
  EXPECT_EQ(terminal.calls, std::vector<std::string>{
                                "print:-----------------\nFound 0 elements (0 sub-lists, 0 commands, 0 variables)."});
}

// index picks the nth candidate. An empty completion means there is no candidate at that index.
struct CompletionCase {
  const char* text;
  int index;
  const char* completion;
};

// The completion repeats the typed text up to the candidate and keeps the typed case, so video/
// stays lower case. It adds '/' after a sub-list and a space after a command or variable. For
// empty text, the root's five sub-lists come first (indices 0 to 4), then the commands Clear to
// Version (5 to 9), then Language at 10, and 11 is past the end. Text after a command, a trailing
// value, a negative index or null gives nothing.
TEST(CommandListTest, CompletionOnTheSettingsTree) {
  SettingsTree tree;
  Shell shell;
  tree.root->AddCommand(std::make_shared<Commands::Clear>());
  tree.root->AddCommand(std::make_shared<Commands::Help>());
  tree.root->AddCommand(std::make_shared<Commands::History>(shell));
  tree.root->AddCommand(std::make_shared<EchoCommand>("Quit"));
  const CompletionCase cases[] = {
      {"v", 0, "Video/"},
      {"v", 1, "Version "},
      {"v", 2, ""},
      {"video/s", 0, "video/ScreenBits "},
      {"video/s", 1, "video/ScreenHeight "},
      {"video/s", 2, "video/ScreenWidth "},
      {"video/s", 3, ""},
      {"/", 0, ""},
      {"Help x", 0, ""},
      {"Video/ScreenWidth 8", 0, ""},
      {"", 0, "Access/"},
      {"", 1, "Audio/"},
      {"", 5, "Clear "},
      {"", 10, "Language "},
      {"", 11, ""},
      {"/v", 0, "/Video/"},
      {"/v", 1, "/Version "},
      {"G", 0, "Game/"},
      {"G", 1, "Grid/"},
      {"G", 2, ""},
      {"game/r", 0, "game/Rules/"},
      {"game/r", 1, "game/RunCount "},
      {"Game/Rules/w", 0, "Game/Rules/WhitesStart "},
      {"/GAME/internet/", 0, "/GAME/internet/GuestPassword "},
      {"/GAME/internet/", 1, "/GAME/internet/Password "},
      {"/GAME/internet/", 6, "/GAME/internet/WebSite "},
      {"/GAME/internet/", 7, ""},
      {"h", 0, "Help "},
      {"h", 1, "History "},
      {"LANG", 0, "Language "},
      {"Video/ScreenWidth", 0, "Video/ScreenWidth "},
      {"Nope/x", 0, ""},
      {"video//s", 0, ""},
      {"x", 0, ""},
      {"v", -1, ""},
      {nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.text ? c.text : "(null)") << " #" << c.index);
    EXPECT_EQ(tree.root->AutoComplete(c.text, c.index), c.completion);
  }

  // The shell passes completion to its list. The count for video/ is five, one for each Video
  // variable. Empty text counts 0 even though AutoComplete offers candidates for it. With no list
  // set, both calls return nothing.
  shell.SetCommandList(tree.root);
  EXPECT_EQ(shell.AutoComplete("v", 1), "Version ");
  const std::pair<const char*, int> counts[] = {{"v", 2}, {"video/", 5}, {"", 0}, {"Help x", 0}, {"/", 0}, {"g", 2}};
  for (const auto& [text, count] : counts) EXPECT_EQ(shell.GetAutoCompleteCount(text), count) << text;
  shell.SetCommandList(nullptr);
  EXPECT_EQ(shell.AutoComplete("v", 0), "");
  EXPECT_EQ(shell.GetAutoCompleteCount("v"), 0);
}

}  // namespace
}  // namespace Tovrel::Console

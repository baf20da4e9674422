// Grid/Check and Grid/Dump on a real grid and grid object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Zelvane/Client/Console/Commands/GridCommands.h"
#include "Tovrel/Zelvane/Client/GameObject/C2DGridObject.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using namespace Tovrel::Zelvane::Client::Console::Commands;
using Tovrel::Zelvane::Client::GameObject::C2DGridObject;
using Tovrel::Zelvane::Connect4Grid::CounterType;

// Printed lines and errors are kept apart so each can be compared. The error level is ignored.
struct Recorder : Tovrel::Console::ITerminal {
  void ClearScreen() override {}
  void PrintUserCommand(std::string_view) override {}
  void Print(std::string_view text) override { lines.emplace_back(text); }
  void PrintError(std::string_view text, Tovrel::Console::ErrorLevel) override { errors.emplace_back(text); }
  std::vector<std::string> lines, errors;
};

// Links a classic grid and a 2D grid object both ways, starts a round with White, and drops one
// white counter in column 0. It then updates the object for at most 400 frames of 0.02 until the
// fall ends, so the display matches memory.
struct Game {
  Game() {
    object->Create(grid);
    grid->SetRenderGrid(object);
    grid->StartRound(true);
    grid->DropCounter(CounterType::White, 0);
    for (int i = 0; i < 400 && object->IsAnimating(); ++i) object->Update(0.02f);
  }
  // The grid's link to the object is cleared before both shared pointers are released.
  ~Game() { grid->SetRenderGrid(nullptr); }
  std::shared_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> grid =
      Tovrel::Zelvane::GridFactory::MakeGridForRules(Tovrel::Zelvane::GameRule::Classic);
  std::shared_ptr<C2DGridObject> object = std::make_shared<C2DGridObject>();
};

// argv holds only the command's name, with argc 1.
int RunCommand(Tovrel::Console::ICommand& command, Recorder& out) {
  char name[] = "Check";
  char* argv[] = {name};
  return command.Execute(1, argv, out);
}

TEST(GridCommands, DumpPrintsTheTable) {
  Game game;
  DumpGrid dump(game.grid);
  Recorder out;
  EXPECT_EQ(RunCommand(dump, out), 0);
  ASSERT_EQ(out.lines.size(), 1u);
  // Rows are printed from the top, 05, down to 00; the white counter dropped in column 0 sits at
  // row 00 as 00.
  const std::string expected =
      "Memory grid content:\n"
      "     00   01   02   03   04   05   06 \n"
      "05 | -1 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "04 | -1 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "03 | -1 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "02 | -1 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "01 | -1 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "00 | 00 | -1 | -1 | -1 | -1 | -1 | -1 |\n"
      "Types:\n  -1 None\n  00 White\n  01 Black\n  02 Delete\n  03 Neutral\n";
  EXPECT_EQ(out.lines[0], expected);
  DumpGrid empty(nullptr);
  // A DumpGrid built without a grid returns 31.
  EXPECT_EQ(RunCommand(empty, out), 31);
}

TEST(GridCommands, CheckComparesOnlyDuringAGame) {
  Game game;
  // The lambda's value decides whether Check may compare: 4 allows it, and 1 (below) makes it
  // refuse with 11.
  int state = 4;
  CheckGrid check(game.grid, game.object, [&] { return state; });
  Recorder out;
  EXPECT_EQ(RunCommand(check, out), 0);
  EXPECT_TRUE(out.errors.empty());
  EXPECT_EQ(out.lines, std::vector<std::string>{"Done."});
  // Black in column 3 from 0 lands on row 0, which the report gives as row 1 column 4. It is 1 in
  // memory but -1 on the display, because the object has not been updated.
  game.grid->DropCounter(CounterType::Black, 3);  // not yet shown
  Recorder differs;
  EXPECT_EQ(RunCommand(check, differs), 0);
  EXPECT_EQ(differs.errors,
            std::vector<std::string>{"Difference found: Counter row 1 column 4 is 1 in memory and -1 on display."});
  state = 1;
  Recorder outside;
  EXPECT_EQ(RunCommand(check, outside), 11);
  EXPECT_EQ(outside.errors, std::vector<std::string>{"The check can only be performed when the grid is displayed."});
  // Without a grid and object the command returns 31, whatever the state.
  CheckGrid unset(nullptr, nullptr, [] { return 9; });
  EXPECT_EQ(RunCommand(unset, outside), 31);
}

}  // namespace

// Two console commands for looking at the grid of the game being played:
// Grid/Check compares the grid in memory with what the grid object shows,
// Grid/Dump prints the grid in memory. The playing state adds them to the
// "Grid" list when a game starts and removes them when it ends.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Zelvane/Client/Console/Commands/IShownGrid.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::Client::Console::Commands {

class CheckGrid : public Tovrel::Console::ICommand {
 public:
  // `current_state` gives the state machine's current screen number; the
  // check runs only in a game (4 or 9).
  CheckGrid(std::shared_ptr<Connect4Grid::IGrid> grid, std::shared_ptr<IShownGrid> grid_object,
            std::function<int()> current_state);
  const char* GetName() const override { return "Check"; }
  const char* GetDescription() const override { return "Check if displayed grid match memory grid."; }
  const char* GetHelp() override { return "Usage: Check"; }
  // 0, 11 outside a game, 31 without a grid or grid object.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::shared_ptr<Connect4Grid::IGrid> grid_;
  std::shared_ptr<IShownGrid> grid_object_;
  std::function<int()> current_state_;
};

class DumpGrid : public Tovrel::Console::ICommand {
 public:
  explicit DumpGrid(std::shared_ptr<Connect4Grid::IGrid> grid);
  const char* GetName() const override { return "Dump"; }
  const char* GetDescription() const override { return "Prints out the memory grid."; }
  const char* GetHelp() override { return "Usage: Dump"; }
  // 0, or 31 without a grid.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::shared_ptr<Connect4Grid::IGrid> grid_;
};

}  // namespace Tovrel::Zelvane::Client::Console::Commands

/*
 * Implements the Check and Dump console commands. Check compares every cell of the grid in memory
 * with the counter the shown grid draws there and prints one error per differing cell; Dump prints
 * the memory grid as a numbered table, top row first. Both read through shared pointers given at
 * construction and return a nonzero code when a needed piece is null.
 */
#include "Tovrel/Zelvane/Client/Console/Commands/GridCommands.h"

#include <fmt/format.h>

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::Console::Commands {

using Tovrel::Console::ErrorLevel;

CheckGrid::CheckGrid(std::shared_ptr<Connect4Grid::IGrid> grid, std::shared_ptr<IShownGrid> grid_object,
                     std::function<int()> current_state)
    : grid_(std::move(grid)), grid_object_(std::move(grid_object)), current_state_(std::move(current_state)) {}

int CheckGrid::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  // Without a state callback the state is -1, which fails the game check below and returns 11.
  const int state = current_state_ ? current_state_() : -1;
  if (state != 4 && state != 9) {
    terminal.PrintError("The check can only be performed when the grid is displayed.", ErrorLevel::Error);
    return 11;
  }
  if (!grid_ || !grid_object_) {
    terminal.PrintError("This command hasn't been initialized.", ErrorLevel::Error);
    return 31;
  }
  if (grid_object_->GetGrid() != grid_)
    terminal.PrintError("PlayingState's grid should be equals to GridObject's grid.", ErrorLevel::Error);
  for (int row = 0; row < grid_->GetRows(); ++row)
    for (int column = 0; column < grid_->GetColumns(); ++column) {
      const int memory =
          static_cast<int>(grid_->GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)));
      const int shown = grid_object_->GetDisplayedCounter(row, column);
      // Each differing cell gives its own error, with row and column counted from 1, so one run
      // can print many lines.
      if (memory != shown)
        terminal.PrintError(fmt::format("Difference found: Counter row {} column {} is {} in memory and {} on display.",
                                        row + 1, column + 1, memory, shown),
                            ErrorLevel::Error);
    }
  terminal.Print("Done.");
  return 0;
}

DumpGrid::DumpGrid(std::shared_ptr<Connect4Grid::IGrid> grid) : grid_(std::move(grid)) {}

int DumpGrid::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  if (!grid_) {
    terminal.PrintError("There is no grid assigned to dump.", ErrorLevel::Error);
    return 31;
  }
  std::string text = "Memory grid content:\n   ";
  // Column headers are zero-padded to two digits, the same width as each cell, so they line up
  // over the cells.
  for (int c = 0; c < grid_->GetColumns(); ++c) text += fmt::format("  {:02} ", c);
  text += "\n";
  // Rows go from the top index down to 0, so row 0 prints last, at the bottom; a 6-row grid prints
  // row 05 first.
  for (int r = grid_->GetRows() - 1; r >= 0; --r) {
    text += fmt::format("{:02} ", r);
    for (int c = 0; c < grid_->GetColumns(); ++c)
      text += fmt::format(
          "| {:02} ", static_cast<int>(grid_->GetCounter(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c))));
    text += "|\n";
  }
  text += "Types:\n";
  text += fmt::format("  {:02} None\n  {:02} White\n  {:02} Black\n  {:02} Delete\n  {:02} Neutral\n", -1, 0, 1, 2, 3);
  terminal.Print(text);
  return 0;
}

}  // namespace Tovrel::Zelvane::Client::Console::Commands

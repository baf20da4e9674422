/*
 * Implements the play commands. Board renders the grid through the static BoardText, Drop parses a
 * column counted from 1 and hands the index from 0 to its callback, and Hint, Analysis and Review
 * forward to callbacks. A false result or a non-empty refusal text becomes a warning and a nonzero
 * code. None of them changes game state itself; the callbacks given at construction do.
 */
#include "Tovrel/Zelvane/Client/Console/Commands/PlayCommands.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>

#include "Tovrel/Console/ITerminal.h"

namespace Tovrel::Zelvane::Client::Console::Commands {

using Connect4Grid::CounterType;
using Tovrel::Console::ErrorLevel;

namespace {

// Only White, Black and Neutral get a letter; every other type prints as '.'.
char CellLetter(CounterType type) {
  switch (type) {
    case CounterType::White:
      return 'W';
    case CounterType::Black:
      return 'B';
    case CounterType::Neutral:
      return 'N';
    default:
      return '.';
  }
}

}  // namespace

ShowBoard::ShowBoard(std::shared_ptr<Connect4Grid::IGrid> grid, std::function<std::string()> status)
    : grid_(std::move(grid)), status_(std::move(status)) {}

std::string ShowBoard::BoardText(const Connect4Grid::IGrid& grid) {
  std::string text = "  ";
  // Column labels keep only the last digit, so column 10 is labelled 0 and each label stays one
  // character wide.
  for (int column = 1; column <= grid.GetColumns(); ++column) text += fmt::format(" {}", column % 10);
  for (int row = grid.GetRows() - 1; row >= 0; --row) {
    // Rows are numbered from 1, right-aligned in two places, top row first; row index 5 gives "
    // 6".
    text += fmt::format("\n{:2}", row + 1);
    for (int column = 0; column < grid.GetColumns(); ++column)
      text += fmt::format(
          " {}", CellLetter(grid.GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column))));
  }
  return text;
}

int ShowBoard::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  if (!grid_) {
    terminal.PrintError("There is no grid to show.", ErrorLevel::Error);
    return 31;
  }
  terminal.Print(BoardText(*grid_));
  if (status_) terminal.Print(status_());
  return 0;
}

DropCounter::DropCounter(std::function<bool(int column)> play) : play_(std::move(play)) {}

int DropCounter::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  if (argc < 2) {
    terminal.PrintError("Not enough arguments.", ErrorLevel::Error);
    terminal.PrintError(GetHelp(), ErrorLevel::Error);
    return kNotEnoughArguments;
  }
  const std::string_view word(argv[1]);
  int column = 0;
  // from_chars skips no whitespace or sign, and the check below needs the whole word read, so
  // "3x", " 3" and "+3" are all refused.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), column);
  if (error != std::errc() || end != word.data() + word.size() || column < 1 || column > 99) {
    // The echoed word is cut to 32 characters.
    terminal.PrintError(fmt::format("`{}' is not a column number.", word.substr(0, 32)), ErrorLevel::Error);
    return kNotAColumn;
  }
  // The column is passed counted from 0; a missing callback is treated like a refusal.
  if (!play_ || !play_(column - 1)) {
    terminal.PrintError(fmt::format("Column {} cannot take your counter now.", column), ErrorLevel::Warning);
    return kRefused;
  }
  return 0;
}

int Hint::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  if (!ask_ || !ask_()) {
    terminal.PrintError("No hint here: only in a local game in progress.", ErrorLevel::Warning);
    return kNoHint;
  }
  return 0;
}

int Analysis::Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) {
  // Without an argument the wish is the opposite of the current state, so the command switches it.
  bool on = !is_on_();
  if (argc >= 2) {
    const std::string_view word = argv[1];
    if (word != "on" && word != "off") {
      terminal.PrintError("Usage: Analysis [on|off]", ErrorLevel::Warning);
      return kRefused;
    }
    on = word == "on";
  }
  // An empty text from set_ means the change was made.
  if (const std::string refusal = set_(on); !refusal.empty()) {
    terminal.PrintError(refusal, ErrorLevel::Warning);
    return kRefused;
  }
  terminal.Print(on ? "Analysis on." : "Analysis off.");
  return 0;
}

int Review::Execute(int, char**, Tovrel::Console::ITerminal& terminal) {
  if (const std::string refusal = start_(); !refusal.empty()) {
    terminal.PrintError(refusal, ErrorLevel::Warning);
    return kRefused;
  }
  terminal.Print("Reviewing the game...");
  return 0;
}

}  // namespace Tovrel::Zelvane::Client::Console::Commands

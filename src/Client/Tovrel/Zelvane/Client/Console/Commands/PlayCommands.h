// Two console commands that let a player who cannot see the board play the
// whole game from the console: Board prints the grid as text, row by row
// from the top, with the status line; Drop <column> drops the player's
// counter in a column (1 for the leftmost), as a click there would. The
// playing state adds them to the root list while a game is shown.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"

namespace Tovrel::Zelvane::Client::Console::Commands {

class ShowBoard : public Tovrel::Console::ICommand {
 public:
  // `status` gives the line under the grid ("White to play: Human", ...).
  ShowBoard(std::shared_ptr<Connect4Grid::IGrid> grid, std::function<std::string()> status);
  const char* GetName() const override { return "Board"; }
  const char* GetDescription() const override { return "Print the grid as text."; }
  const char* GetHelp() override {
    return "Usage: Board\nPrints the grid row by row from the top: W white, B black, N neutral, . empty.";
  }
  // 0, or 31 without a grid.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

  // The grid as lines of text, the column numbers first.
  static std::string BoardText(const Connect4Grid::IGrid& grid);

 private:
  std::shared_ptr<Connect4Grid::IGrid> grid_;
  std::function<std::string()> status_;
};

class DropCounter : public Tovrel::Console::ICommand {
 public:
  static constexpr int kNotEnoughArguments = 21;
  static constexpr int kNotAColumn = 22;
  static constexpr int kRefused = 23;

  // `play` drops in the column (from 0) for the person on move; false when
  // nobody at this machine is asked for a move or the column is refused.
  explicit DropCounter(std::function<bool(int column)> play);
  const char* GetName() const override { return "Drop"; }
  const char* GetDescription() const override { return "Drop a counter in a column."; }
  const char* GetHelp() override {
    return "Usage: Drop <column>\nDrops your counter in the column (1 is the leftmost).";
  }
  // 0 when dropped; 21 without a column, 22 for a word that is no column
  // number, 23 when the move is not taken now (each with its message).
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::function<bool(int column)> play_;
};

// Hint: the best column for the player to move lights up once the computer
// has found it (the H key and Ctrl+H do the same).
class Hint : public Tovrel::Console::ICommand {
 public:
  static constexpr int kNoHint = 24;

  // `ask` starts looking for the hint; false when there is none to give (a
  // network game, a round over).
  explicit Hint(std::function<bool()> ask) : ask_(std::move(ask)) {}
  const char* GetName() const override { return "Hint"; }
  const char* GetDescription() const override { return "Light the best column for the player to move."; }
  const char* GetHelp() override {
    return "Usage: Hint\nLights the best column for the player to move (perfect on the classic grid, the expert "
           "computer's choice in the other variants). Not in network games.";
  }
  // 0 when the hint is on its way; 24 when there is none to give.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::function<bool()> ask_;
};

// Analysis [on|off]: shows or hides the value of each column for the player
// to move above the grid (without an argument: switches it; the A key does
// the same).
class Analysis : public Tovrel::Console::ICommand {
 public:
  static constexpr int kRefused = 25;

  // `is_on` tells whether it is shown; `set` shows or hides it, giving an
  // empty text or why not.
  Analysis(std::function<bool()> is_on, std::function<std::string(bool)> set)
      : is_on_(std::move(is_on)), set_(std::move(set)) {}
  const char* GetName() const override { return "Analysis"; }
  const char* GetDescription() const override { return "Show or hide the value of each column."; }
  const char* GetHelp() override {
    return "Usage: Analysis [on|off]\nShows (or hides) above each column the value of playing there for the player "
           "to move: exact on the classic grid (win or loss in N moves, or draw), the expert computer's estimate in "
           "the other variants. Without an argument it switches. Not in network games.";
  }
  // 0 when done; 25 when refused (network game) or for a bad argument.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::function<bool()> is_on_;
  std::function<std::string(bool)> set_;
};

// Review: at the end of a classic game, each player's first move that
// changed the game's value, and a column that would have kept it (worked out
// in the background, then written to the console and shown on the HUD).
class Review : public Tovrel::Console::ICommand {
 public:
  static constexpr int kRefused = 26;

  // `start` starts the review, giving an empty text or why not.
  explicit Review(std::function<std::string()> start) : start_(std::move(start)) {}
  const char* GetName() const override { return "Review"; }
  const char* GetDescription() const override { return "Review a finished classic game."; }
  const char* GetHelp() override {
    return "Usage: Review\nAt the end of a classic local game, tells each player's first move that changed the "
           "game's value (won -> drawn, won -> lost, drawn -> lost) and a column that would have kept it.";
  }
  // 0 when the review is on its way; 26 when refused.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::function<std::string()> start_;
};

}  // namespace Tovrel::Zelvane::Client::Console::Commands

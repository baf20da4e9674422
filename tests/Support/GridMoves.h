// Grids of every variant and positions written as moves, for the tests and
// benchmarks of the game model and the computer player. Header only; needs
// zelvane_model. No call throws except std::stoi on a malformed move.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace TestSupport {

inline constexpr Tovrel::Zelvane::GameRule kAllRules[] = {
    Tovrel::Zelvane::GameRule::Classic,     Tovrel::Zelvane::GameRule::NoFillC,  Tovrel::Zelvane::GameRule::Grid10x10C,
    Tovrel::Zelvane::GameRule::TwoCounters, Tovrel::Zelvane::GameRule::Reversed, Tovrel::Zelvane::GameRule::Special};

// The grid's text form (mirrored left to right when asked).
inline std::string Text(const Tovrel::Zelvane::Connect4Grid::IGrid& grid, bool mirrored = false) {
  std::array<char, Tovrel::Zelvane::Connect4Grid::kGridTextSize> buffer{};
  grid.GridToString(buffer, mirrored);
  return buffer.data();
}

// The colour of the player to move.
inline Tovrel::Zelvane::Connect4Grid::CounterType Mover(const Tovrel::Zelvane::Connect4Grid::IGrid& grid) {
  using Tovrel::Zelvane::Connect4Grid::CounterType;
  return grid.IsWhitesTurn() ? CounterType::White : CounterType::Black;
}

// A grid of the variant's rules with its round started.
inline std::shared_ptr<Tovrel::Zelvane::Connect4Grid::IGrid> NewGrid(Tovrel::Zelvane::GameRule rule,
                                                                     bool whitesStart = true) {
  auto grid = Tovrel::Zelvane::GridFactory::MakeGridForRules(rule);
  grid->StartRound(whitesStart);
  return grid;
}

// The words of a space-separated move text, empty words skipped.
inline std::vector<std::string_view> MoveWords(std::string_view moves) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < moves.size()) {
    const std::size_t end = std::min(moves.find(' ', at), moves.size());
    if (end > at) words.push_back(moves.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// One move word: "3" is a counter of type `mover` in column 3, "d3" a Delete,
// "n3" a Neutral.
inline std::pair<Tovrel::Zelvane::Connect4Grid::CounterType, int> ParseMove(
    std::string_view word, Tovrel::Zelvane::Connect4Grid::CounterType mover) {
  using Tovrel::Zelvane::Connect4Grid::CounterType;
  CounterType type = mover;
  if (!word.empty() && (word[0] == 'd' || word[0] == 'n')) {
    type = word[0] == 'd' ? CounterType::Delete : CounterType::Neutral;
    word.remove_prefix(1);
  }
  return {type, std::stoi(std::string(word))};
}

}  // namespace TestSupport

// The value of a position for the side to move, without the moves it takes.
#pragma once

#include <optional>
#include <string_view>

namespace Solver {

enum class Outcome { Loss = -1, Draw = 0, Win = 1 };

inline Outcome OutcomeOf(int score) {
  return score > 0 ? Outcome::Win : score < 0 ? Outcome::Loss : Outcome::Draw;
}
inline const char* OutcomeWord(Outcome outcome) {
  return outcome == Outcome::Win ? "win" : outcome == Outcome::Loss ? "loss" : "draw";
}
// The outcome an OutcomeWord names; empty for any other text.
inline std::optional<Outcome> OutcomeFromWord(std::string_view word) {
  for (const Outcome outcome : {Outcome::Win, Outcome::Draw, Outcome::Loss})
    if (word == OutcomeWord(outcome)) return outcome;
  return std::nullopt;
}

}  // namespace Solver

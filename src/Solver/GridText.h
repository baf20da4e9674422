// The game's text form of a classic position, the opening book's key: "W" or
// "B" for the player to move, then the rows from the bottom up, separated by
// ",", one letter a cell from the left column ("w" White, "b" Black, "_"
// empty). White is the player who made the first move.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Solver/Position.h"

namespace Solver {

std::string GridText(const Position& position);
// The position of a grid text, or nothing when the text is not one: wrong
// shape or letters, a floating counter, counts that do not fit the letter of
// the player to move (White moved first), or a line of four already made.
std::optional<Position> PositionFromGridText(std::string_view text);

}  // namespace Solver

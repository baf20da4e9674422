// Reading a position from a line of 1-based column digits, the moves played
// from the empty classic grid in order ("4453": column 4, 4, 5, then 3).
#pragma once

#include <string>
#include <string_view>

#include "Solver/Position.h"

namespace Solver {

struct ParsedLine {
  Position position;  // valid only when error is empty
  std::string moves;  // the digits, without the spaces around them
  std::string error;  // why the line was refused, for a person to read
};

// An empty line is the empty grid; a trailing carriage return and spaces
// around the digits are ignored. Refuses any other character, a digit outside
// 1 to 7, a move into a full column and a move after a line of four was made
// (a position already won). Never throws; any length is handled.
ParsedLine ParseMoveLine(std::string_view line);

}  // namespace Solver

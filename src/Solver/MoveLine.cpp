/*
 * Plays each digit on a Position from the empty grid and stops at the first move that cannot be
 * played, with a message naming its 1-based number.
 */
#include "Solver/MoveLine.h"

#include <string>

namespace Solver {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Empty or all-whitespace input gives an empty view, which is the empty grid.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Describe(char c) {
  // Printable characters are quoted; any other becomes two hex digits, so a tab between digits
  // reads byte 0x09.
  if (c >= 0x20 && c <= 0x7e) return std::string("'") + c + "'";
  static const char* const kHex = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

}  // namespace

ParsedLine ParseMoveLine(std::string_view line) {
  ParsedLine result;
  const std::string_view moves = Trim(line);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const char c = moves[i];
    const std::string where = "move " + std::to_string(i + 1);
    // '0' + 7 is '7', so only '1' to '7' pass.
    if (c < '1' || c > '0' + Position::kWidth) {
      result.error = where + ": " + Describe(c) + " is not a column from 1 to " + std::to_string(Position::kWidth);
      return result;
    }
    const int column = c - '1';
    if (!result.position.CanPlay(column)) {
      result.error = where + ": column " + std::string(1, c) + " is full";
      return result;
    }
    // Checked before playing: a move that completes a line is refused even as the last one.
    if (result.position.IsWinningMove(column)) {
      result.error = where + ": column " + std::string(1, c) + " completes a line of four";
      if (i + 1 < moves.size())
        result.error += ", so the moves after it cannot be played";
      else
        result.error += ", so the game is already over";
      return result;
    }
    result.position.PlayColumn(column);
  }
  // Set only on success; a refused line leaves moves empty.
  result.moves = moves;
  return result;
}

}  // namespace Solver

/*
 * Converts a position to and from the grid text: GridText writes the letter of the side to move
 * and then the cells row by row, and PositionFromGridText reads them back, refusing any text that
 * play could not reach.
 */
#include "Solver/GridText.h"

#include <bit>

namespace Solver {

namespace {

constexpr int W = Position::kWidth;
constexpr int H = Position::kHeight;
// The letter, H * W cells and a comma between rows: 1 + 42 + 5 = 48 on the classic grid.
constexpr std::size_t kTextLength = 1 + H * W + (H - 1);

}  // namespace

std::string GridText(const Position& position) {
  const bool whiteToMove = position.MoveCount() % 2 == 0;
  // With White first, an even move count means White is to move and so holds Current.
  const Bitboard white = whiteToMove ? position.Current() : position.Opponent();
  std::string text(1, whiteToMove ? 'W' : 'B');
  text.reserve(kTextLength);
  for (int row = 0; row < H; ++row) {
    if (row > 0) text.push_back(',');
    for (int column = 0; column < W; ++column) {
      const Bitboard cell = Position::CellMask(column, row);
      text.push_back(!(position.Occupied() & cell) ? '_' : (white & cell) ? 'w' : 'b');
    }
  }
  return text;
}

std::optional<Position> PositionFromGridText(std::string_view text) {
  if (text.size() != kTextLength || (text[0] != 'W' && text[0] != 'B')) return std::nullopt;
  Bitboard white = 0, black = 0;
  for (int row = 0; row < H; ++row) {
    // Each row takes W letters and a comma: row 2 starts at 1 + 2 * 8 = 17.
    const std::size_t start = 1 + row * (W + 1);
    if (row > 0 && text[start - 1] != ',') return std::nullopt;
    for (int column = 0; column < W; ++column) {
      const char c = text[start + column];
      if (c == 'w')
        white |= Position::CellMask(column, row);
      else if (c == 'b')
        black |= Position::CellMask(column, row);
      else if (c != '_')
        return std::nullopt;
    }
  }
  const int whites = std::popcount(white), blacks = std::popcount(black);
  // White to move: equal counts; Black to move: White has one more.
  if (whites - blacks != (text[0] == 'W' ? 0 : 1)) return std::nullopt;
  if (Position::HasLine(white) || Position::HasLine(black)) return std::nullopt;
  if (!Position::IsStacked(white | black)) return std::nullopt;
  // FromStones wants the counters of the side to move.
  return Position::FromStones(text[0] == 'W' ? white : black, white | black);
}

}  // namespace Solver

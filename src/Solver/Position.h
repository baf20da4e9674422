// A position of a four-in-a-row game on a grid of W columns by H rows, as two
// bitboards: one bit per cell, column after column, each column H + 1 bits
// high (the spare bit on top keeps lines from wrapping between columns).
// Bit c * (H + 1) + r is the cell of column c, row r (row 0 at the bottom).
//
// The position is a small value type; copying it is the way to try a move.
// It knows nothing about who started: "current" is always the side to move.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Solver {

using Bitboard = std::uint64_t;

template <int W, int H>
class TPosition {
  static_assert(W >= 1 && H >= 1 && W * (H + 1) <= 49, "the grid must fit a 49-bit key");

 public:
  TPosition() = default;
  // The position with these counters of the side to move and of both sides;
  // the caller vouches that `occupied` fills every column from the bottom and
  // that `ownStones` is a subset of it.
  static TPosition FromStones(Bitboard ownStones, Bitboard occupied) {
    TPosition p;
    p.current = ownStones;
    p.mask = occupied;
    p.moves = std::popcount(occupied);
    return p;
  }
  // True if every column of `occupied` is filled from the bottom without gaps.
  static bool IsStacked(Bitboard occupied) {
    return (occupied & ~kBoard) == 0 && ((occupied + kBottom) & occupied & kBoard) == 0;
  }

  static constexpr int kWidth = W;
  static constexpr int kHeight = H;
  static constexpr int kCells = W * H;

  // True if a counter can still go into `column` (0-based, below W).
  bool CanPlay(int column) const { return (mask & TopMask(column)) == 0; }
  // Drops a counter of the side to move into `column`; the column must not be full.
  void PlayColumn(int column) { Play((mask + BottomMask(column)) & ColumnMask(column)); }
  // Drops a counter on the single cell bit `move`, which must be playable.
  void Play(Bitboard move) {
    current ^= mask;
    mask |= move;
    ++moves;
  }
  // True if the side to move completes a line of four by playing `column`.
  bool IsWinningMove(int column) const { return (WinningCells() & Possible() & ColumnMask(column)) != 0; }
  bool CanWinNext() const { return (WinningCells() & Possible()) != 0; }

  int MoveCount() const { return moves; }
  // Unique for every position of this grid: the two bitboards folded into one.
  Bitboard Key() const { return current + mask; }
  // The key of the position after playing the cell bit `move`.
  Bitboard ChildKey(Bitboard move) const { return (current ^ mask) + (mask | move); }
  // The key of the position seen in a mirror (columns reversed).
  Bitboard MirroredKey() const { return Mirror(current) + Mirror(mask); }
  // The same for a position and its mirror image: the smaller of the two keys.
  Bitboard CanonicalKey() const { return std::min(Key(), MirroredKey()); }
  Bitboard Current() const { return current; }
  Bitboard Occupied() const { return mask; }
  // The counters of the side that has just moved.
  Bitboard Opponent() const { return current ^ mask; }

  // Cells (one per column at most) where the next counter would land.
  Bitboard Possible() const { return (mask + kBottom) & kBoard; }
  // The playable cells that do not hand the opponent an immediate win; empty
  // when every move loses at once. Requires that the side to move cannot win
  // at once itself.
  Bitboard PossibleNonLosingMoves() const {
    Bitboard possible = Possible();
    const Bitboard threats = OpponentWinningCells();
    const Bitboard forced = possible & threats;
    if (forced) {
      if (forced & (forced - 1)) return 0;  // two threats at once cannot both be blocked
      possible = forced;
    }
    return possible & ~(threats >> 1);  // never play right below an opponent's threat
  }
  // How many winning cells the side to move would have after playing `move`:
  // the ordering heuristic (more threats first).
  int MoveScore(Bitboard move) const { return std::popcount(WinningCellsOf(current | move, mask)); }

  // Empty cells that would complete a line for the side to move / the opponent.
  Bitboard WinningCells() const { return WinningCellsOf(current, mask); }
  Bitboard OpponentWinningCells() const { return WinningCellsOf(current ^ mask, mask); }

  // True if `stones` holds a line of four.
  static bool HasLine(Bitboard stones) {
    return HasLineAlong(stones, H + 1) || HasLineAlong(stones, H) || HasLineAlong(stones, H + 2) ||
           HasLineAlong(stones, 1);
  }
  static constexpr Bitboard ColumnMask(int column) { return ((Bitboard{1} << H) - 1) << (column * (H + 1)); }
  static constexpr Bitboard BottomMask(int column) { return Bitboard{1} << (column * (H + 1)); }
  static constexpr Bitboard TopMask(int column) { return Bitboard{1} << (H - 1 + column * (H + 1)); }
  static constexpr Bitboard CellMask(int column, int row) { return Bitboard{1} << (row + column * (H + 1)); }

 private:
  static constexpr Bitboard MakeBottom() {
    Bitboard b = 0;
    for (int c = 0; c < W; ++c) b |= BottomMask(c);
    return b;
  }
  static constexpr Bitboard kBottom = MakeBottom();
  static constexpr Bitboard kBoard = kBottom * ((Bitboard{1} << H) - 1);

  static bool HasLineAlong(Bitboard stones, int step) {
    const Bitboard pairs = stones & (stones >> step);
    return (pairs & (pairs >> (2 * step))) != 0;
  }
  static Bitboard Mirror(Bitboard b) {
    Bitboard out = 0;
    for (int c = 0; c < W; ++c) {
      const int shift = (W - 1 - 2 * c) * (H + 1);
      const Bitboard column = b & ColumnMask(c);
      out |= shift >= 0 ? column << shift : column >> -shift;
    }
    return out;
  }
  // The empty cells that complete a line of four with `stones`.
  static Bitboard WinningCellsOf(Bitboard stones, Bitboard occupied) {
    Bitboard r = (stones << 1) & (stones << 2) & (stones << 3);  // vertical: only upwards
    r |= AlongAxis(stones, H + 1) | AlongAxis(stones, H) | AlongAxis(stones, H + 2);
    return r & (kBoard ^ occupied);
  }
  static Bitboard AlongAxis(Bitboard s, int step) {
    Bitboard p = (s << step) & (s << (2 * step));
    Bitboard r = (p & (s << (3 * step))) | (p & (s >> step));
    p = (s >> step) & (s >> (2 * step));
    return r | (p & (s << step)) | (p & (s >> (3 * step)));
  }

  Bitboard current = 0;  // counters of the side to move
  Bitboard mask = 0;     // every counter
  int moves = 0;
};

// The classic grid: 7 columns, 6 rows.
using Position = TPosition<7, 6>;

}  // namespace Solver

// The grid of a game as the rest of the program sees it.
//
// Coordinates: row 0 is the bottom row, column 0 the left column. Grids are
// made only by Tovrel::Zelvane::GridFactory and held through std::shared_ptr.
//
// Contract shared by every operation:
// - A grid has no state until its first StartRound; everything except
//   GetRows, GetColumns and SetRenderGrid needs one.
// - A grid belongs to one thread at a time; nothing is locked.
// - Nothing here throws or allocates on the search path (PushGrid,
//   DropCounter, IsGameOver, PopGrid) once the saved-state stack has reached
//   the depth of the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"
#include "Tovrel/Zelvane/Connect4Grid/IRenderGrid.h"
#include "Tovrel/Zelvane/PlayerColour.h"

namespace Tovrel::Zelvane::Connect4Grid {

// Size of the buffer that GridToString fills; the longest text (10 by 10 with
// two counters per turn) takes 112 characters with its NUL.
inline constexpr std::size_t kGridTextSize = 256;

class IGrid {
 public:
  virtual ~IGrid() = default;

  virtual std::uint8_t GetRows() const = 0;
  virtual std::uint8_t GetColumns() const = 0;
  // count >= rows x columns.
  virtual bool IsFull() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsWhitesTurn() const = 0;
  // Counters currently in the grid.
  virtual std::uint8_t GetCount() const = 0;
  // The cell at (row, column); None for an empty cell or any position outside
  // the playable area.
  virtual CounterType GetCounter(std::uint8_t row, std::uint8_t column) const = 0;
  // True if some counter type may be dropped into `column` now.
  virtual bool CanDropCounterInColumn(std::uint8_t column) const = 0;
  // True if a counter of `type` may be dropped into some column now.
  virtual bool CanDropCounterOfType(CounterType type) const = 0;
  // Row of the column's top counter, -1 for an empty column (or a column
  // outside the grid).
  virtual std::int8_t GetTopCounterRow(std::uint8_t column) const = 0;
  // Points made in the current round by the player of `colour`.
  virtual std::uint8_t GetPlayerPoints(PlayerColour colour) const = 0;
  // Replaces the renderer to inform; an empty handle informs nobody. May be
  // called before or after StartRound.
  virtual void SetRenderGrid(std::shared_ptr<IRenderGrid> renderGrid) = 0;
  // Drops a counter: places it (or, for Delete, removes the top counter of the
  // column), credits the points of any line made to the player who dropped,
  // passes the turn as the rules say and informs the renderer last. Returns
  // false, with nothing changed and nobody informed, if CanDropCounter refuses.
  virtual bool DropCounter(CounterType type, std::uint8_t column) = 0;
  // Forgets every saved state and starts an empty round; the renderer, if
  // any, receives OnClearGrid. Always returns true.
  virtual bool StartRound(bool whiteStarts) = 0;
  // Whether the rules accept a counter of `type` in `column` now. Columns at
  // or beyond GetColumns() are refused.
  virtual bool CanDropCounter(CounterType type, std::uint8_t column) const = 0;
  // The round is over: somebody has a point, the grid is full, or (special
  // rules) the position repeated. Decide the winner from GetPlayerPoints.
  virtual bool IsGameOver() const = 0;
  // Saves the current state; the copy becomes current. Pairs with PopGrid and
  // may nest to any depth.
  virtual void PushGrid() = 0;
  // Returns to the state saved by the matching PushGrid. Must not be called
  // without one (checked only in debug builds).
  virtual void PopGrid() = 0;
  // True when the next counter is the first of a turn (always true with one
  // counter per turn).
  virtual bool IsFirstCounter() const = 0;
  // Writes the grid text, the position's key in the opening book, NUL
  // terminated: "W" or "B" for the player to move, then the rows from bottom
  // to top separated by ",", one letter per cell ("w", "b", "n", "_"), each
  // row from column 0 (or from the last column when `mirrored`); grids with
  // two counters per turn add "2" (first counter of a turn) or "1".
  virtual void GridToString(std::span<char, kGridTextSize> out, bool mirrored) const = 0;
};

}  // namespace Tovrel::Zelvane::Connect4Grid

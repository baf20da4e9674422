// The state records of the grids: everything a grid knows at one moment.
//
// A record has a fixed size and is copied whole when the grid saves its
// state, so it holds no pointer and no heap memory.
#pragma once

#include <cstdint>

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"

namespace Tovrel::Zelvane::Connect4Grid {

// Size of the cell array: at most 10 columns and 14 rows, plus a border of one
// cell on every side.
inline constexpr int kCellColumns = 12;
inline constexpr int kCellRows = 16;
inline constexpr int kMaxColumns = kCellColumns - 2;
inline constexpr int kMaxRows = kCellRows - 2;

// The state of the classic grid.
struct GridData {
  // The state at the start of a round: every cell None, every column empty,
  // no points, White to move.
  GridData();
  GridData(const GridData&) = default;
  GridData& operator=(const GridData&) = default;
  virtual ~GridData() = default;

  // Cell of column `column` and row `row` (both from 0, row 0 at the bottom).
  CounterType& Cell(int row, int column) { return cells[column + 1][row + 1]; }
  CounterType Cell(int row, int column) const { return cells[column + 1][row + 1]; }

  bool isWhitesTurn = true;
  std::int8_t count = 0;
  // Column after column, with the border: cells[column + 1][row + 1]. The
  // border and every cell outside the playable area hold None, so that the
  // line search stops there without bounds checks.
  CounterType cells[kCellColumns][kCellRows];
  // Per column, the row of its top counter; -1 for an empty column.
  std::int8_t topRows[kMaxColumns];
  // Points of White (index 0) and Black (index 1) in the current round.
  std::uint8_t points[2] = {0, 0};
};

inline GridData::GridData() {
  for (auto& column : cells)
    for (auto& cell : column) cell = CounterType::None;
  for (auto& top : topRows) top = -1;
}

// The state of the grids with two counters per turn.
struct TwoCountersGridData : GridData {
  // True when the next counter is the first of a turn.
  bool isFirstCounter = true;
  // Counters dropped in the round, saturating at 255: only "is this the
  // first drop of the round" is read from it, and it must stay false however
  // long a round lasts (special rounds remove counters and can go on).
  std::uint8_t dropCount = 0;
};

// The state of the special grid. The three fields track the draw by
// repetition; SpecialGrid.cpp tells how.
struct SpecialGridData : TwoCountersGridData {
  // 8 ends the round as a draw.
  std::uint8_t repeatCount = 0;
  // Columns remembered by the repetition test (repeatColumnA may carry
  // kRepeatSwapFlag on top of a column).
  std::uint8_t repeatColumnA = 0;
  std::uint8_t repeatColumnB = 0;
};

// A value above any column, marking repeatColumnA while the repetition test
// waits for a player to answer a swap (see SpecialGrid.cpp).
inline constexpr std::uint8_t kRepeatSwapFlag = 0x80;

}  // namespace Tovrel::Zelvane::Connect4Grid

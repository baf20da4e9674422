#include "Tovrel/Zelvane/Connect4Grid/SpecialGrid.h"

namespace Tovrel::Zelvane::Connect4Grid {

// Draw by repetition
// ------------------
// A position is the cells and the player to move. The round is a draw when a
// position stands in the grid for the third time over a run of four turns,
// each of which drops a counter of the player's colour and then a Delete with
// no bottom line dropping: the position before the run (P to move) comes back
// after the second turn and again after the fourth. Such a pair of turns gives
// the position back in one of two ways:
// - two passes: each player drops a counter and deletes it again (any column);
// - a swap: P drops into column a and deletes the opponent's top counter in
//   column b; Q puts a counter back into b and deletes P's counter in a.
// The opening player of the run deletes in the same column in both of its
// turns (the count remembers only one of that player's columns).
//
// repeatCount walks through the run: odd values wait for the Delete of a turn,
// even ones for the first counter of the next turn.
//   first counter at 0 (or any count it cannot continue): a run starts,
//       repeatColumnA = the column, count 1;
//   Delete at 1: repeatColumnB = its column, count 2 (turn 1 was a pass when
//       A == B, a swap otherwise; a swap must take an opponent's counter);
//   first counter at 2: after a pass, any column, repeatColumnA = the column;
//       after a swap, only column B (A stays P's column); count 3;
//   Delete at 3 in column A: count 4 (the position of the run's start is back);
//   first counter at 4: column B starts a pass; any other column a swap, whose
//       column is kept in repeatColumnA with kRepeatSwapFlag; count 5;
//   Delete at 5 in column B: count 6 (a swap must take an opponent's counter);
//   first counter at 6: after a pass, any column, repeatColumnA = the column;
//       after a swap, only column B, repeatColumnA = the swap's column; count 7;
//   Delete at 7 in column A: count 8, the position is back a third time: draw.
// Every other Delete sets the count to 0, and so do a Neutral, a second
// counter of the player's colour and any drop of the bottom line.

namespace {

CounterType Opponent(bool isWhitesTurn) {
  return isWhitesTurn ? CounterType::Black : CounterType::White;
}

void NoteFirstCounter(SpecialGridData& data, std::uint8_t column) {
  switch (data.repeatCount) {
    case 2:
      if (data.repeatColumnA == data.repeatColumnB) {
        data.repeatColumnA = column;
        data.repeatCount = 3;
        return;
      }
      if (column == data.repeatColumnB) {
        data.repeatCount = 3;
        return;
      }
      break;
    case 4:
      if (column != data.repeatColumnB) data.repeatColumnA = column | kRepeatSwapFlag;
      data.repeatCount = 5;
      return;
    case 6:
      if (!(data.repeatColumnA & kRepeatSwapFlag)) {
        data.repeatColumnA = column;
        data.repeatCount = 7;
        return;
      }
      if (column == data.repeatColumnB) {
        data.repeatColumnA &= static_cast<std::uint8_t>(~kRepeatSwapFlag);
        data.repeatCount = 7;
        return;
      }
      break;
    default:
      break;
  }
  data.repeatColumnA = column;
  data.repeatCount = 1;
}

// Before the Delete's column is tested: a Delete that takes anything but the
// counter its player just dropped belongs to a swap, which only the opponent's
// own colour can undo.
void NoteRemoval(SpecialGridData& data, std::uint8_t column, CounterType removed) {
  const bool isSwap = (data.repeatCount == 1 && column != data.repeatColumnA) ||
                      (data.repeatCount == 5 && (data.repeatColumnA & kRepeatSwapFlag));
  if (isSwap && removed != Opponent(data.isWhitesTurn)) data.repeatCount = 0;
}

void TestRepetition(SpecialGridData& data, std::uint8_t column) {
  switch (data.repeatCount) {
    case 1:
      data.repeatColumnB = column;
      data.repeatCount = 2;
      return;
    case 3:
    case 7:
      if (column == data.repeatColumnA) {
        ++data.repeatCount;
        return;
      }
      break;
    case 5:
      if (column == data.repeatColumnB) {
        ++data.repeatCount;
        return;
      }
      break;
    default:
      break;
  }
  data.repeatCount = 0;
}

}  // namespace

bool SpecialGrid::CanDropCounter(CounterType type, std::uint8_t column) const {
  const SpecialGridData& data = Current();
  if (column >= Columns()) return false;
  switch (type) {
    case CounterType::White:
      if (!data.isWhitesTurn) return false;
      break;
    case CounterType::Black:
      if (data.isWhitesTurn) return false;
      break;
    case CounterType::Neutral:
      if (data.isFirstCounter) return false;
      break;
    case CounterType::Delete:
      return !data.isFirstCounter && data.topRows[column] >= 0;
    default:
      return false;
  }
  return !IsColumnFull(column) || !HasEmptyColumn();
}

bool SpecialGrid::IsGameOver() const {
  const SpecialGridData& data = Current();
  return data.points[0] != 0 || data.points[1] != 0 || data.repeatCount == 8 || IsFull();
}

void SpecialGrid::DoDropCounter(CounterType type, std::uint8_t column) {
  SpecialGridData& data = Current();
  switch (type) {
    case CounterType::Delete:
      NoteRemoval(data, column, RemoveTopCounter(column));
      return;
    case CounterType::Neutral:
      DropNeutralCounters(column);
      return;
    default: {
      const bool dropsLine = IsColumnFull(column);
      if (dropsLine) DropBottomLine();
      PlaceCounter(type, column);
      if (data.isFirstCounter && !dropsLine)
        NoteFirstCounter(data, column);
      else
        data.repeatCount = 0;
      return;
    }
  }
}

void SpecialGrid::DropNeutralCounters(std::uint8_t column) {
  if (IsColumnFull(column)) DropBottomLine();
  PlaceCounter(CounterType::Neutral, column);
  if (!IsColumnFull(column)) {
    InformRenderer(CounterType::Neutral, column);
  } else {
    if (HasEmptyColumn()) return;
    InformRenderer(CounterType::Neutral, column);
    DropBottomLine();
  }
  // DropCounter announces this last counter once the drop is complete.
  PlaceCounter(CounterType::Neutral, column);
}

void SpecialGrid::UpdateScore(CounterType type, std::uint8_t column) {
  SpecialGridData& data = Current();
  switch (type) {
    case CounterType::Neutral:
      data.repeatCount = 0;
      return;
    case CounterType::Delete:
      TestRepetition(data, column);
      return;
    default:
      TTwoCountersGrid<SpecialGridData>::UpdateScore(type, column);
      return;
  }
}

}  // namespace Tovrel::Zelvane::Connect4Grid

// The moves of the current round and the states to go back to: what undo and
// redo work on. The playing state notes each moment a player is asked to
// move (a turn point) and each move; undo and redo name the turn point to
// restore, and the record then holds the moves before it. Undone moves stay
// for redo until a different move is played.
//
// A plain value; one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "Tovrel/Zelvane/GameRecord.h"

namespace Tovrel::Zelvane {

// What the round looked like when a player was asked to move (or when the
// round ended): everything outside the grid that undo restores.
struct TurnPoint {
  std::size_t moves = 0;                // moves played before it
  std::array<float, 2> timeLeft{0, 0};  // seconds, White then Black
  std::array<int, 2> scores{0, 0};      // the game's scores, White then Black
  bool personToMove = false;            // a person at this machine plays next
  bool firstCounter = true;             // the next counter begins a turn
  bool roundOver = false;               // no one moves: the round has ended
  bool operator==(const TurnPoint&) const = default;
};

class GameHistory {
 public:
  // A new round under `rules`: no moves, no points.
  void StartRound(const GameRules& rules);
  // A player is asked to move, or the round ended, in this state (whose
  // `moves` must be the moves played now). Replaces a point noted before for
  // the same number of moves.
  void NoteTurn(const TurnPoint& point);
  // A counter was dropped. The undone moves are kept for redo when it is the
  // first of them; otherwise they and their points are forgotten.
  void NoteMove(const RecordedMove& move);

  // The point undo returns to: with `toPerson`, the latest earlier point at
  // which a person begins a turn (against the computer); else the point one
  // move back. Nothing when there is none. The history moves there.
  std::optional<TurnPoint> Undo(bool toPerson);
  // The point redo goes to: with `toPerson`, the next point at which a person
  // begins a turn, or the last one kept; else the point one move on. Nothing
  // when no move was undone. The history moves there.
  std::optional<TurnPoint> Redo(bool toPerson);

  // The record of the moves played now (undone ones left out).
  GameRecord Current() const;
  std::size_t Played() const { return played_; }
  bool CanRedo() const { return played_ < record_.moves.size(); }

 private:
  const TurnPoint* Find(std::size_t moves) const;

  GameRecord record_;  // every move, undone ones after played_
  std::size_t played_ = 0;
  std::vector<TurnPoint> points_;  // by increasing moves
};

}  // namespace Tovrel::Zelvane

/*
 * Keeps one round's moves with a cursor, played_, that splits them into moves in force and moves
 * undone but kept for redo. Turn points are stored sorted by their move count. NoteMove either
 * steps over a matching undone move or drops the undone tail together with the points beyond it.
 * Undo and Redo choose a point and set played_ to its count, and Current copies only the moves
 * before that count.
 */
#include "Tovrel/Zelvane/GameHistory.h"

#include <algorithm>

namespace Tovrel::Zelvane {

void GameHistory::StartRound(const GameRules& rules) {
  record_ = {rules, {}};
  played_ = 0;
  points_.clear();
}

void GameHistory::NoteTurn(const TurnPoint& point) {
  // The binary search keeps points_ sorted by moves. A point with an equal count overwrites the
  // old one instead of being added twice.
  const auto at = std::lower_bound(points_.begin(), points_.end(), point.moves,
                                   [](const TurnPoint& p, std::size_t moves) { return p.moves < moves; });
  if (at != points_.end() && at->moves == point.moves)
    *at = point;
  else
    points_.insert(at, point);
}

void GameHistory::NoteMove(const RecordedMove& move) {
  // Playing again exactly the move that would be redone keeps the remaining undone moves for redo.
  if (played_ < record_.moves.size() && record_.moves[played_] == move) {
    ++played_;
    return;
  }
  record_.moves.resize(played_);
  // Points beyond played_ describe the dropped moves, so they go as well; the point at played_
  // itself stays.
  std::erase_if(points_, [this](const TurnPoint& point) { return point.moves > played_; });
  record_.moves.push_back(move);
  ++played_;
}

const TurnPoint* GameHistory::Find(std::size_t moves) const {
  for (const TurnPoint& point : points_)
    if (point.moves == moves) return &point;
  return nullptr;
}

std::optional<TurnPoint> GameHistory::Undo(bool toPerson) {
  const TurnPoint* target = nullptr;
  for (const TurnPoint& point : points_) {
    // Because points_ is sorted, the scan stops at the first point not before played_, leaving
    // target on the latest qualifying point.
    if (point.moves >= played_) break;
    if (!toPerson || (point.personToMove && point.firstCounter && !point.roundOver)) target = &point;
  }
  // Without toPerson the scan's result is replaced: only a point exactly one move back counts, so
  // a gap in the points gives nothing.
  if (!toPerson && played_ > 0) target = Find(played_ - 1);
  if (!target) return std::nullopt;
  played_ = target->moves;
  return *target;
}

std::optional<TurnPoint> GameHistory::Redo(bool toPerson) {
  const TurnPoint* target = nullptr;
  for (const TurnPoint& point : points_) {
    // Only points after played_ and within the kept moves are candidates.
    if (point.moves <= played_ || point.moves > record_.moves.size()) continue;
    target = &point;
    // With toPerson the loop stops at the first point where a person begins a turn. If there is
    // none, target ends on the last candidate.
    if (!toPerson || (point.personToMove && point.firstCounter)) break;
  }
  if (!toPerson) target = Find(played_ + 1);
  if (!target) return std::nullopt;
  played_ = target->moves;
  return *target;
}

GameRecord GameHistory::Current() const {
  GameRecord record{record_.rules, {}};
  record.moves.assign(record_.moves.begin(), record_.moves.begin() + static_cast<std::ptrdiff_t>(played_));
  return record;
}

}  // namespace Tovrel::Zelvane

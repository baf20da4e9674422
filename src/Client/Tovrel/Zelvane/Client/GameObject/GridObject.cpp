/*
 * Queues the grid's drop, clear and line-drop notices as Actions and plays them one at a time.
 * Update first advances every counter's glow and fall and erases removed counters, then
 * StartNextAction starts the oldest action only once no counter is above its target. Counters live
 * in four vectors, one per type 0 to 3, each holding its cell, its current and target height, and
 * its landing state. Subclasses supply the coordinates, sounds and fall parameters through the
 * virtual hooks.
 */
#include "Tovrel/Zelvane/Client/GameObject/GridObject.h"

#include <algorithm>

namespace Tovrel::Zelvane::Client::GameObject {

using Connect4Grid::CounterType;

namespace {

// A highlighted counter's glow grows to this and stays.
constexpr float kHighlightGlow = 0.4f;

}  // namespace

// One colour per type index 0 to 3, the index being the CounterType value.
GridObject::GridObject()
    : colours_{glm::vec3(0.8f, 0.6f, 0.1f), glm::vec3(0.8f, 0.1f, 0.1f), glm::vec3(0.1f, 0.8f, 0.1f),
               glm::vec3(0.6f, 0.6f, 0.6f)} {}

bool GridObject::Create(std::shared_ptr<Connect4Grid::IGrid> grid) {
  grid_ = std::move(grid);
  return true;
}

void GridObject::OnDropCounter(CounterType type, int column) {
  if (!grid_) return;
  // The row is read when the notice arrives, not when the drop plays, so each queued drop keeps
  // the row the grid had at that moment.
  int row = grid_->GetTopCounterRow(static_cast<std::uint8_t>(column));
  // A Delete counter targets one row higher than GetTopCounterRow reports.
  if (type == CounterType::Delete) ++row;
  actions_.push_back({Action::Drop, static_cast<int>(type), row, column});
}

void GridObject::OnClearGrid() {
  actions_.push_back({Action::Clear});
}

void GridObject::OnDropFirstLine() {
  actions_.push_back({Action::DropLine});
}

// Searches type 0 first and returns the first match. Counters still falling or due to be removed
// also count.
int GridObject::GetDisplayedCounter(int row, int column) const {
  for (std::size_t type = 0; type < counters_.size(); ++type)
    for (const Counter& counter : counters_[type])
      if (counter.row == row && counter.column == column) return static_cast<int>(type);
  return -1;
}

void GridObject::SetCountersColor(CounterType type, const glm::vec3& colour) {
  const int index = static_cast<int>(type);
  // Types outside 0 to 3 are ignored.
  if (index >= 0 && index < 4) colours_[static_cast<std::size_t>(index)] = colour;
}

void GridObject::ClearHightlight() {
  for (auto& sequence : counters_)
    for (Counter& counter : sequence) counter.highlighted = false;
}

void GridObject::ShowPosition() {
  actions_.clear();
  marked_.clear();
  EmptyCounters();
  if (!grid_) return;
  // Each column is rebuilt from row 0 up to its top counter row. Counters are placed at rest (y
  // equals targetY) with no landing sound, and cell types outside 0 to 3 are skipped.
  for (int column = 0; column < grid_->GetColumns(); ++column) {
    const int top = grid_->GetTopCounterRow(static_cast<std::uint8_t>(column));
    for (int row = 0; row <= top; ++row) {
      const int type =
          static_cast<int>(grid_->GetCounter(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)));
      if (type < 0 || type > 3) continue;
      Counter counter;
      counter.row = row;
      counter.column = column;
      counter.x = ColumnToXCoord(column);
      counter.y = counter.targetY = RowToYCoord(row);
      counters_[static_cast<std::size_t>(type)].push_back(counter);
    }
  }
}

void GridObject::EmptyCounters() {
  for (auto& sequence : counters_) sequence.clear();
}

bool GridObject::IsMarked(const Counter& counter) const {
  // A removed counter and one still above its target are never reported as marked.
  if (counter.removed || counter.targetY < counter.y) return false;
  return std::find(marked_.begin(), marked_.end(), Connect4Grid::GridCell{counter.row, counter.column}) !=
         marked_.end();
}

bool GridObject::IsAnimating() const {
  if (!actions_.empty()) return true;
  for (const auto& sequence : counters_)
    for (const Counter& counter : sequence)
      if (counter.targetY < counter.y) return true;
  return false;
}

void GridObject::DropCounter(int type, int row, int column) {
  // A type outside 0 to 3 drops nothing.
  if (type < 0 || type > 3) return;
  Counter counter;
  counter.row = row;
  counter.column = column;
  counter.x = ColumnToXCoord(column);
  counter.y = DropStartY();
  counter.targetY = RowToYCoord(row);
  counter.soundPending = true;
  counters_[static_cast<std::size_t>(type)].push_back(counter);
}

bool GridObject::DropAllCounters() {
  bool any = false;
  for (auto& sequence : counters_)
    for (Counter& counter : sequence) {
      counter.soundPending = false;
      counter.targetY = OutOfPictureY();
      // Every counter sets any, so this returns false only when all four vectors are empty, and
      // ClearGrid then plays no clear sound.
      any = true;
    }
  return any;
}

void GridObject::ClearGrid() {
  if (DropAllCounters()) PlayClearSound();
}

void GridObject::ShiftCountersDown() {
  for (auto& sequence : counters_)
    for (Counter& counter : sequence) {
      // A bottom-row counter goes to row -1 and is sent out of the picture with no landing sound.
      // The others retarget one row down and fall in UpdateCounters while their targetY is below
      // y.
      --counter.row;
      if (counter.row < 0) {
        counter.soundPending = false;
        counter.targetY = OutOfPictureY();
      } else {
        counter.targetY = RowToYCoord(counter.row);
      }
    }
}

void GridObject::DropFirstLine() {
  ShiftCountersDown();
  PlayClearSound();
}

void GridObject::RemoveDeletedCounter(const Counter& deleter) {
  for (auto& sequence : counters_)
    for (Counter& other : sequence)
      if (&other != &deleter && !other.removed && other.row == deleter.row && other.column == deleter.column) {
        other.removed = true;
        break;
      }
}

void GridObject::OnCounterDropped(int type, Counter& counter) {
  // A target no lower than row 0's height minus 0.01 means the counter lands in the grid: it snaps
  // to the target, stops and lights up. A lower target, such as OutOfPictureY, means it has left
  // the picture and is removed.
  if (counter.targetY > RowToYCoord(0) - 0.01f) {
    counter.speed = 0;
    counter.y = counter.targetY;
    counter.highlighted = true;
  } else {
    counter.removed = true;
  }
  if (type != static_cast<int>(CounterType::Delete)) return;
  // A Delete counter never stays after it lands, and it takes the counter at its cell with it.
  counter.removed = true;
  RemoveDeletedCounter(counter);
}

bool GridObject::IsAtRest(const Counter& counter) {
  // Exact comparisons hold because a landing snaps y to targetY and the glow is clamped exactly to
  // kHighlightGlow or 0.
  return counter.y == counter.targetY && counter.glow == (counter.highlighted ? kHighlightGlow : 0.0f);
}

bool GridObject::UpdateCounters(float delta_time) {
  for (std::size_t type = 0; type < counters_.size(); ++type)
    for (Counter& counter : counters_[type]) {
      // The glow rises at 0.1 per second, so it needs 4 s to reach 0.4, and falls at 0.5 per
      // second, so it needs 0.8 s to go out.
      counter.glow = counter.highlighted ? std::min(counter.glow + 0.1f * delta_time, kHighlightGlow)
                                         : std::max(counter.glow - 0.5f * delta_time, 0.0f);
      if (counter.targetY < counter.y) {
        // Speed is updated before position. With acceleration 10 and a delta of 0.1, the speed
        // becomes 1 and y drops by 0.1 on the first step. A counter lands on the step that takes
        // it past its target.
        counter.speed += FallAcceleration() * delta_time;
        counter.y -= counter.speed * delta_time;
        if (counter.targetY >= counter.y) OnCounterDropped(static_cast<int>(type), counter);
      }
      // The sound starts once the counter is within 0.02 * speed of its target, about 0.02 s of
      // travel early; at speed 5 that is 0.1 above it. A counter already at rest plays it at once.
      if (counter.soundPending && counter.targetY >= counter.y - 0.02f * counter.speed) {
        PlayLandingSound();
        counter.soundPending = false;
      }
    }
  bool falling = false;
  for (auto& sequence : counters_) {
    // Removal waits until after the loop, so OnCounterDropped and RemoveDeletedCounter can mark
    // counters while the vectors are being walked without invalidating them.
    std::erase_if(sequence, [](const Counter& counter) { return counter.removed; });
    for (const Counter& counter : sequence) falling = falling || counter.targetY < counter.y;
  }
  return falling;
}

void GridObject::Update(float delta_time) {
  UpdateCounters(delta_time);
  StartNextAction();
}

void GridObject::StartNextAction() {
  // Nothing starts while any counter is above its target, so the queued actions play in order with
  // no overlap.
  for (const auto& sequence : counters_)
    for (const Counter& counter : sequence)
      if (counter.targetY < counter.y) return;
  if (actions_.empty()) return;
  const Action action = actions_.front();
  actions_.pop_front();
  if (action.kind != Action::Drop) marked_.clear();  // the marked counters leave their cells
  switch (action.kind) {
    case Action::Drop:
      DropCounter(action.type, action.row, action.column);
      break;
    case Action::DropLine:
      DropFirstLine();
      break;
    case Action::Clear:
      ClearGrid();
      break;
  }
}

}  // namespace Tovrel::Zelvane::Client::GameObject

/*
 * Sums each frame's busy time until a window is full, then judges the window's mean and moves the
 * level at most one step. EffectsGovernor returns one function-local instance shared by every
 * caller.
 */
#include "Tovrel/Game/QualityGovernor.h"

#include <limits>

namespace Tovrel::Game {

bool QualityGovernor::AddFrame(float busy_ms) {
  if (!(busy_ms >= 0.0f)) return false;  // a broken clock reading says nothing
  // Saturates at INT_MAX so that a long run without a step down cannot overflow the counter.
  if (since_step_down_ < std::numeric_limits<int>::max()) ++since_step_down_;
  total_ms_ += busy_ms;
  if (++frames_ < settings_.window) return false;
  const float mean = total_ms_ / static_cast<float>(frames_);
  frames_ = 0;
  total_ms_ = 0.0f;
  if (mean > settings_.budget_ms && level_ + 1 < settings_.levels) {
    ++level_;
    since_step_down_ = 0;
    return true;
  }
  if (mean < settings_.room_ms && level_ > 0 && since_step_down_ >= settings_.hold) {
    --level_;
    return true;
  }
  return false;
}

void QualityGovernor::Reset() {
  level_ = 0;
  frames_ = 0;
  total_ms_ = 0.0f;
  since_step_down_ = 0;
}

QualityGovernor& EffectsGovernor() {
  static QualityGovernor governor;
  return governor;
}

}  // namespace Tovrel::Game

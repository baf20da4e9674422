// Steps the 3D effects' quality down when frames take longer than the
// budget, and back up when there is room, from the time each frame keeps
// the main thread busy (drawing and presenting).
//
// Levels run from 0 (the best) to `levels - 1`. Frames are judged by the
// mean of each window of `window` frames: over `budget_ms` lowers the
// quality one step; under `room_ms` raises it one step, but only once
// `hold` frames have passed since the last step down, so that a level that
// proved too costly is not retried at once. No GL; main thread only.
#pragma once

namespace Tovrel::Game {

class QualityGovernor {
 public:
  struct Settings {
    int levels = 4;
    int window = 30;
    float budget_ms = 8.0f;  // the main loop draws every 8.33 ms at most
    float room_ms = 3.5f;
    int hold = 600;
  };

  QualityGovernor() = default;
  explicit QualityGovernor(const Settings& settings) : settings_(settings) {}

  // Counts one frame that kept the thread busy `busy_ms` milliseconds;
  // true when the level changed.
  bool AddFrame(float busy_ms);
  int Level() const { return level_; }
  // Back to the best level, as at construction.
  void Reset();

 private:
  Settings settings_;
  int level_ = 0;
  int frames_ = 0;
  float total_ms_ = 0.0f;
  int since_step_down_ = 0;
};

// The governor of the program's 3D effects (the main loop feeds it, the 3D
// grid reads its level).
QualityGovernor& EffectsGovernor();

}  // namespace Tovrel::Game

// The arithmetic of the frames-per-second display, free of GL.
#pragma once

#include <string>

namespace Tovrel::Zelvane::Client::Console {

class FrameRate {
 public:
  // Seconds gathered before the shown value changes.
  static constexpr float kUpdatePeriod = 0.3f;

  void Reset();
  // One frame drawn.
  void CountFrame() { ++frames_; }
  // Adds `seconds`; from 0.3 s on, blends the new rate half and half with the
  // previous one (so the first value after a reset is about half the true
  // rate), makes the text ("FPS: {:3d}", "FPS:+999" from 1000 up) and starts
  // counting again. True when the text changed.
  bool Update(float seconds);

  float GetRate() const { return rate_; }
  const std::string& GetText() const { return text_; }
  int GetFrames() const { return frames_; }

 private:
  int frames_ = 0;
  float elapsed_ = 0.0f;
  float rate_ = 0.0f;
  std::string text_;
};

}  // namespace Tovrel::Zelvane::Client::Console

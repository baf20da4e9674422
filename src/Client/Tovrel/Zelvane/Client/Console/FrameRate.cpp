/*
 * Turns frame counts and elapsed time into a smoothed rate and its text, refreshed each 0.3 s.
 */
#include "Tovrel/Zelvane/Client/Console/FrameRate.h"

#include <fmt/format.h>

#include <cmath>

namespace Tovrel::Zelvane::Client::Console {

void FrameRate::Reset() {
  frames_ = 0;
  elapsed_ = 0.0f;
  rate_ = 0.0f;
}

bool FrameRate::Update(float seconds) {
  elapsed_ += seconds;
  if (elapsed_ < kUpdatePeriod) return false;
  // 18 frames over 0.3 s from rate 0 gives 30; the same again gives 45.
  rate_ = static_cast<float>(frames_) * 0.5f / elapsed_ + 0.5f * rate_;
  const long shown = std::lrint(rate_);  // halves to even
  if (shown >= 1000) {
    rate_ = 1000.0f;
    text_ = "FPS:+999";
  } else {
    text_ = fmt::format("FPS: {:3d}", shown);
  }
  frames_ = 0;
  elapsed_ = 0.0f;
  return true;
}

}  // namespace Tovrel::Zelvane::Client::Console

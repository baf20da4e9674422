#include "Tovrel/Zelvane/Client/GUI/TimeWarning.h"

#include <fmt/format.h>

#include <cmath>

namespace Tovrel::Zelvane::Client::GUI {

ClockTime ToClockTime(float seconds_left) {
  const float t = seconds_left + 0.5f;
  const int minutes = static_cast<int>(std::floor(t / 60.0f));
  return ClockTime{minutes, static_cast<int>(std::floor(t - 60.0f * static_cast<float>(minutes)))};
}

std::string ClockText(const ClockTime& time) {
  return fmt::format("{:02}:{:02}", time.minutes, time.seconds);
}

bool TimeWarning::Ring(const ClockTime& time) {
  const int k = time.seconds, k0 = previous_.seconds;
  // Between 10 and 0 seconds only 10, 5, 3, 2, 1 ring: a second that follows
  // one of the quiet stretches (9..6, 4) stays quiet.
  const bool quiet = k0 <= 10 && (k > 5 || (k0 <= 5 && (k > 3 || k0 <= 0)));
  const bool ring = time < previous_ && (k == 0 || (time.minutes == 0 && k <= 10 && !quiet));
  previous_ = time;
  return ring;
}

}  // namespace Tovrel::Zelvane::Client::GUI

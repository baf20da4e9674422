// The HUD's clock texts and when their warning rings. Pure, any thread.
#pragma once

#include <string>

namespace Tovrel::Zelvane::Client::GUI {

// Minutes and seconds of a time left in seconds, rounded to the nearest second.
struct ClockTime {
  int minutes = 0;
  int seconds = 0;
  bool operator<(const ClockTime& other) const {
    return minutes < other.minutes || (minutes == other.minutes && seconds < other.seconds);
  }
};
ClockTime ToClockTime(float seconds_left);
// "mm:ss".
std::string ClockText(const ClockTime& time);

// Counting down, rings at every whole minute and at 10, 5, 3, 2, 1 and 0
// seconds. One warning is shared by both players' clocks.
class TimeWarning {
 public:
  // True when `time` (below the previous one) should ring; remembers it.
  bool Ring(const ClockTime& time);

 private:
  ClockTime previous_;
};

}  // namespace Tovrel::Zelvane::Client::GUI

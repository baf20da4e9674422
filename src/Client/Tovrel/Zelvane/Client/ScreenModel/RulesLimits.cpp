#include "Tovrel/Zelvane/Client/ScreenModel/RulesLimits.h"

#include <cmath>
#include <span>

#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

namespace {

constexpr float kTurnLimits[] = {0, 5, 10, 20, 60};
constexpr float kRoundLimits[] = {0, 60, 120, 300, 600, 1200};

// A value in none of the entries counts as one past the end, so forwards
// gives the second entry and backwards the last.
float Step(std::span<const float> values, float current, bool backwards) {
  const int count = static_cast<int>(values.size());
  int index = count;
  for (int i = 0; i < count; ++i)
    if (std::abs(values[static_cast<std::size_t>(i)] - current) < 0.01f) {
      index = i;
      break;
    }
  const int next = backwards ? (index + count - 1) % count : (index + 1) % count;
  return values[static_cast<std::size_t>(next)];
}

}  // namespace

float NextTurnLimit(float current, bool backwards) {
  return Step(kTurnLimits, current, backwards);
}

float NextRoundLimit(float current, bool backwards) {
  return Step(kRoundLimits, current, backwards);
}

int NextVariant(int current, bool backwards) {
  const int count = VariantCount();
  return backwards ? (current + count - 1) % count : (current + 1) % count;
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel

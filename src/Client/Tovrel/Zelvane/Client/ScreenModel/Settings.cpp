/*
 * Checks values read from the settings against the ranges the screens can use. An unusable value
 * logs a warning and is replaced by a fallback.
 */
#include "Tovrel/Zelvane/Client/ScreenModel/Settings.h"

#include <cmath>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Variants.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

GameRule CheckedGameRule(float value) {
  const float rounded = std::round(value);
  // The value is rounded first: with VariantCount() 6, 5.4 gives 5, while 5.5 gives 6 and is
  // refused. -0.4 rounds to -0, which is not below 0, so it gives variant 0.
  if (!std::isfinite(value) || rounded < 0.0f || rounded >= static_cast<float>(VariantCount())) {
    LOGW("Setting /Game/Rules/GameRule has the unusable value {}; using Classic.", value);
    return GameRule::Classic;
  }
  return static_cast<GameRule>(static_cast<int>(rounded));
}

float CheckedTimeLimit(std::string_view name, float value) {
  constexpr float kDay = 86400.0f;
  // Exactly one day is still accepted, and the value is not rounded.
  if (!std::isfinite(value) || value < 0.0f || value > kDay) {
    LOGW("Setting {} has the unusable value {}; using no limit.", name, value);
    return 0.0f;
  }
  return value;
}

int CheckedPlayerType(std::string_view name, float value, int previous) {
  const float rounded = std::round(value);
  if (std::isfinite(value) && rounded >= 0.0f && rounded <= 4.0f) return static_cast<int>(rounded);
  LOGW("Setting {} has the unusable value {}; keeping the previous player.", name, value);
  return previous;
}

float CheckedUnit(std::string_view name, float value, float fallback) {
  if (!std::isfinite(value)) {
    LOGW("Setting {} has the unusable value {}; using {}.", name, value, fallback);
    return fallback;
  }
  // 1.7 gives 1 and -3 gives 0; the fallback itself is returned unclamped.
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace Tovrel::Zelvane::Client::ScreenModel

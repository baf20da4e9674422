// The settings the screens read, checked before use: a value read from
// config.cfg may be anything a float holds. A value that cannot be used is
// replaced by its fallback with a WARN record naming the setting.
#pragma once

#include <string_view>

#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Zelvane::Client::ScreenModel {

// The nearest variant; Classic for a non-finite value or one outside 0..5.
GameRule CheckedGameRule(float value);
// Seconds, 0 (no limit) for a non-finite, negative or over-a-day value.
float CheckedTimeLimit(std::string_view name, float value);
// The local menu's player type 0..4 (nearest, halves away from zero);
// `previous` for anything else.
int CheckedPlayerType(std::string_view name, float value, int previous);
// `value` clamped to 0..1; `fallback` when not finite.
float CheckedUnit(std::string_view name, float value, float fallback);

}  // namespace Tovrel::Zelvane::Client::ScreenModel

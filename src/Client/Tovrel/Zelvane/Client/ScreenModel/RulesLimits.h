// The time limits the rules menu offers, and how it steps through them.
#pragma once

namespace Tovrel::Zelvane::Client::ScreenModel {

// Seconds: 0 (none), 5, 10, 20, 60.
float NextTurnLimit(float current, bool backwards);
// Seconds: 0 (none), 60, 120, 300, 600, 1200.
float NextRoundLimit(float current, bool backwards);
// The variants of the table (Variants.h) in order, wrapping around both ways.
int NextVariant(int current, bool backwards);

}  // namespace Tovrel::Zelvane::Client::ScreenModel

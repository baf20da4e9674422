// The colour of a player; indexes the points of a round.
#pragma once

#include <cstdint>

namespace Tovrel::Zelvane {

// A White player drops counters of type CounterType::White, a Black player
// counters of type CounterType::Black.
enum class PlayerColour : std::uint8_t { White = 0, Black = 1 };

}  // namespace Tovrel::Zelvane

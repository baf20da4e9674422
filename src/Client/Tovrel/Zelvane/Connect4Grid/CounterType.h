// What a grid cell holds, and the kind of a counter dropped into a column.
#pragma once

#include <cstdint>

namespace Tovrel::Zelvane::Connect4Grid {

// Only White..Neutral are ever dropped. None is an empty cell (and "no
// counter" wherever a counter type is returned); it is stored only by clearing
// and removal. Delete never stays in a cell: it removes the top counter of a
// column (special rules only). Neutral belongs to nobody (special rules only).
enum class CounterType : std::int8_t { None = -1, White = 0, Black = 1, Delete = 2, Neutral = 3 };

}  // namespace Tovrel::Zelvane::Connect4Grid

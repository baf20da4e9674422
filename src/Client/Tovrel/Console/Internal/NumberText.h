#pragma once

#include <string>

namespace Tovrel::Console::Internal {

// The shortest decimal text that reads back to the same float, without a
// trailing ".0": 800 -> "800", 0.6f -> "0.6", 1e20f -> "1e+20".
std::string FloatToText(float value);

}  // namespace Tovrel::Console::Internal

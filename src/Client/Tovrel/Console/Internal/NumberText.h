#pragma once

#include <string>

namespace Tovrel::Console::Internal {

// The shortest decimal text that reads back to the same float, without a
// trailing ".0": 800 -> "800", 0.6f -> "0.6", 1e20f -> "1e+20".
std::string FloatToText(float value);

// Reads a decimal number as std::stod does in the C locale (leading white
// space, a sign, decimal or exponent notation; reading stops at the first
// character that cannot continue the number: "0.25x" is 0.25, "0x10" is 0),
// but never "inf", "nan" or hexadecimal. Throws std::invalid_argument("stod")
// for a text without such a number, std::out_of_range("stod") for one beyond
// a double.
double ReadDecimal(const char* text);

}  // namespace Tovrel::Console::Internal

#include "Tovrel/Console/Internal/NumberText.h"

#include <fmt/format.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "Tovrel/Console/Internal/WhiteSpace.h"

namespace Tovrel::Console::Internal {

// fmt's default float format is already the shortest round-trip text and
// leaves out ".0".
std::string FloatToText(float value) {
  return fmt::format("{}", value);
}

namespace {

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double ReadDecimal(const char* text) {
  const char* p = SkipWhiteSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // A decimal number starts with a digit or a point before a digit: this
  // keeps "inf", "nan" and "0x" prefixes out of from_chars' reach.
  if (!IsDigit(p[0]) && !(p[0] == '.' && IsDigit(p[1]))) throw std::invalid_argument("stod");
  double value = 0;
  const auto [end, error] = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) throw std::out_of_range("stod");
  if (error != std::errc()) throw std::invalid_argument("stod");
  return negative ? -value : value;
}

}  // namespace Tovrel::Console::Internal

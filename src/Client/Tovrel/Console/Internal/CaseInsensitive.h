// ASCII case-insensitive comparison of names, byte by byte, as if both were in
// lower case ("_" sorts before letters). Independent of the C locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace Tovrel::Console::Internal {

constexpr unsigned char ToLowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Below zero, zero or above zero like strcasecmp.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = ToLowerAscii(static_cast<unsigned char>(a[i]));
    const int cb = ToLowerAscii(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareNoCase(a, b) == 0;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Tovrel::Console::Internal

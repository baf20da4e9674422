#pragma once

namespace Tovrel::Console::Internal {

// Blank, tab, line feed, vertical tab, form feed, carriage return; no locale.
constexpr bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr const char* SkipWhiteSpace(const char* text) {
  while (IsWhiteSpace(*text)) ++text;
  return text;
}

}  // namespace Tovrel::Console::Internal

// Reading the text arguments of a received action.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "Tovrel/Net/Action.h"

namespace Tovrel::Server {

// The argument's value, or null when absent.
inline const std::string* Arg(const Net::ActionArgs& args, const char* name) {
  const auto found = args.find(name);
  return found == args.end() ? nullptr : &found->second;
}

// The whole text as a number of type T (no blanks, no "+"), or nothing.
template <typename T>
std::optional<T> ToNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace Tovrel::Server

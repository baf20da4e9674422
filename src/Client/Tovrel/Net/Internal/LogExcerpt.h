// How text that a peer controls appears in the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tovrel::Net::Internal {

// The bytes of `text` that a log line shows of it.
inline constexpr std::size_t kLogExcerptSize = 200;

// The first kLogExcerptSize bytes of `text`, safe for a terminal: printable
// ASCII stays, a backslash is doubled and every other byte becomes "\xhh".
// A longer text ends in "... (<size> bytes)".
std::string LogExcerpt(std::string_view text);

}  // namespace Tovrel::Net::Internal

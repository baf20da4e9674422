// User names: 2 to 12 characters of ASCII letters, digits, "_", "." and "-",
// at least one a letter or digit; unique ignoring case.
#pragma once

#include <string>
#include <string_view>

namespace Tovrel::Server {

bool IsValidUserName(std::string_view name);
// Names the server gives out itself ("guest", "Guest4821", any case) and
// names made to look like them ("Guest_4821", "Gue5t4821"); no account may
// take them.
bool IsReservedName(std::string_view name);
// The name's key for lookups: ASCII letters in lower case.
std::string NameKey(std::string_view name);

// A chat line as it may be passed on: control characters (below 0x20 and
// 0x7F) removed, cut to at most `max_bytes` without splitting a UTF-8
// sequence.
std::string CleanChatText(std::string_view text, std::size_t max_bytes);

}  // namespace Tovrel::Server

/*
 * Renders peer-controlled text for the log, keeping printable ASCII, escaping every other byte and
 * cutting at kLogExcerptSize.
 */
#include "Tovrel/Net/Internal/LogExcerpt.h"

#include <fmt/format.h>

namespace Tovrel::Net::Internal {

std::string LogExcerpt(std::string_view text) {
  std::string excerpt;
  const std::string_view shown = text.substr(0, kLogExcerptSize);
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a literal "\x41" in the text distinct from an escaped byte.
    if (byte == '\\') {
      excerpt += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      excerpt += c;
    } else {
      excerpt += fmt::format("\\x{:02x}", byte);
    }
  }
  // The size shown is that of the whole text, not of the excerpt.
  if (shown.size() < text.size()) excerpt += fmt::format("... ({} bytes)", text.size());
  return excerpt;
}

}  // namespace Tovrel::Net::Internal

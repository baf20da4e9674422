/*
 * Escapes text for use between the double quotes of a configuration line. It works byte by byte,
 * so the shell's word splitting gives the same text back.
 */
#include "Tovrel/Console/Internal/ConfigText.h"

#include <fmt/format.h>

namespace Tovrel::Console::Internal {

std::string QuoteConfigText(std::string_view text) {
  std::string quoted;
  // This is a lower bound: escapes only make the result longer than the input.
  quoted.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\b':
        quoted += "\\b";
        break;
      case '\f':
        quoted += "\\f";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\v':
        quoted += "\\v";
        break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
          // Values are set from C strings, which cannot hold a NUL: drop it.
        } else if (byte < 0x20 || byte == 0x7f) {
          // The remaining control bytes get two lowercase hex digits, so byte 0x1b becomes "\x1b".
          // The shell reads either case back.
          fmt::format_to(std::back_inserter(quoted), "\\x{:02x}", byte);
        } else {
          // Bytes from 0x80 up also land here, because the unsigned byte is not below 0x20 and not
          // 0x7f.
          quoted += c;
        }
      }
    }
  }
  return quoted;
}

}  // namespace Tovrel::Console::Internal

// Splitting a command into words and decoding backslash escapes.
#include <cstring>

#include "Tovrel/Console/Internal/WhiteSpace.h"
#include "Tovrel/Console/Shell.h"

namespace Tovrel::Console {
namespace {

// Returns the digit's value from 0 to 15, or -1 for any other character, which StripHex treats as
// a malformed escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// "\xHH": both digits required, the byte must not be 0.
int StripHex(const char* text, char* out) {
  const int high = HexDigit(text[2]);
  if (high < 0) return 0;
  const int low = HexDigit(text[3]);
  if (low < 0) return 0;
  // Example: "\x4A" gives 4 * 16 + 10 = 74 ('J'); "\x00" is refused, so a decoded word never holds
  // an early terminator.
  const int value = high * 16 + low;
  if (value == 0) return 0;
  *out = static_cast<char>(value);
  return 4;
}

// "\OOO": exactly three octal digits, a byte from 1 to 255 (0377).
int StripOctal(const char* text, char* out) {
  int value = 0;
  // Example: "\101" gives (1 * 8 + 0) * 8 + 1 = 65 ('A'); "\400" gives 256 and is refused by the
  // range check below.
  for (int i = 1; i <= 3; ++i) {
    if (!IsOctalDigit(text[i])) return 0;  // also stops at the end of the text
    value = value * 8 + (text[i] - '0');
  }
  if (value == 0 || value > 0377) return 0;
  *out = static_cast<char>(value);
  return 4;
}

bool IsSeparator(char c, const char* separators) {
  return c != '\0' && std::strchr(separators, c) != nullptr;
}

}  // namespace

// Decodes the escape whose backslash `text` points at into one byte at `out` and returns how many
// characters it used, or 0 for a malformed hex or octal escape; a backslash at the very end stands
// for itself.
int Shell::StripSlash(const char* text, char* out) {
  if (text == nullptr || out == nullptr) return 0;
  switch (text[1]) {
    case '\0':
      *out = '\\';
      return 1;
    case 'b':
      *out = '\b';
      return 2;
    case 'f':
      *out = '\f';
      return 2;
    case 'n':
      *out = '\n';
      return 2;
    case 'r':
      *out = '\r';
      return 2;
    case 't':
      *out = '\t';
      return 2;
    case 'v':
      *out = '\v';
      return 2;
    case 'x':
      return StripHex(text, out);
    default:
      // Any other character after the backslash, such as a quote, a space or another backslash, is
      // taken literally.
      if (IsOctalDigit(text[1])) return StripOctal(text, out);
      *out = text[1];
      return 2;
  }
}

// Writes the words into `out` as consecutive NUL-terminated strings and returns their count, or -1
// for null input, a bad escape or an unclosed quote; it stops at the first separator found between
// words and reports that position through `end`.
int Shell::CommandToArgv(const char* text, char* out, const char* separators, const char** end) {
  if (text == nullptr || out == nullptr) return -1;
  if (separators == nullptr) separators = "";
  const char* p = Internal::SkipWhiteSpace(text);
  int count = 0;
  while (*p != '\0' && !IsSeparator(*p, separators)) {
    bool quoted = false;
    // Inside quotes, white space and separators belong to the word and the quote marks are
    // dropped, so a"b c"d becomes the single word "ab cd".
    while (*p != '\0' && (quoted || (!Internal::IsWhiteSpace(*p) && !IsSeparator(*p, separators)))) {
      if (*p == '"') {
        quoted = !quoted;
        ++p;
      } else if (*p == '\\') {
        const int consumed = StripSlash(p, out);
        if (consumed == 0) return -1;
        p += consumed;
        ++out;
      } else {
        *out++ = *p++;
      }
    }
    if (quoted) return -1;  // the text ended inside quotes
    *out++ = '\0';
    // Skipping white space here lets the outer loop see a separator or the end of the text before
    // it starts another word.
    p = Internal::SkipWhiteSpace(p);
    ++count;
  }
  if (end != nullptr) *end = p;
  return count;
}

}  // namespace Tovrel::Console

/*
 * Prepares text for the font atlas: UTF-8 is folded to the atlas's single-byte codes and
 * line-break tags become line feeds. BreakLines then cuts the result into lines, given as offsets
 * into that text rather than copies.
 */
#include "Tovrel/Game/Res/Internal/TextLayout.h"

namespace Tovrel::Game::Res::Internal {

std::string Utf8ToLatin1(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    char32_t code = 0;
    std::size_t following = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      following = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      following = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07;
      following = 3;
    } else {
      continue;
    }
    if (text.size() - i < following) break;
    // Each continuation byte adds its low six bits. For example, C3 A9 gives (0x03 << 6) | 0x29 =
    // 233, which is drawable and is kept as that byte.
    for (std::size_t k = 0; k < following; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    const bool drawable = code == 10 || (code >= 17 && code <= 254);
    result += drawable ? static_cast<char>(code) : '\x02';
  }
  return result;
}

namespace {

// True for `letter` in either case, so the tag check below accepts "br", "BR", "Br" and "bR".
bool IsLower(char c, char letter) {
  return c == letter || c == letter - 'a' + 'A';
}

}  // namespace

std::string ExpandLineBreakTags(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<' && i + 2 < text.size() && IsLower(text[i + 1], 'b') && IsLower(text[i + 2], 'r')) {
      result += '\n';
      i += 3;
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size() && text[i] == '/') ++i;
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size() && text[i] == '>') ++i;
      continue;
    }
    result += text[i++];
  }
  return result;
}

std::vector<TextLine> BreakLines(std::string_view text, unsigned width) {
  const std::size_t limit = width == 0 ? 1 : width;
  std::vector<TextLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t remaining = text.size() - start;
    std::size_t length = remaining;
    std::size_t next = text.size();
    if (remaining > limit) {
      length = limit;
      next = start + limit;
      // Scans back from the character just past the limit, so a space there still lets a full line
      // of `limit` characters through. For "ab cd" at width 3, the space at 2 gives the lines [0,
      // 2) and [3, 5).
      for (std::size_t p = limit; p >= 1; --p) {
        const char c = text[start + p];
        if (c == ' ' || c == '\n') {
          length = p;
          next = start + p + 1;
          break;
        }
      }
    }
    // A line feed inside the chosen span wins over the wrap point and is dropped, as the space is.
    const std::size_t feed = text.substr(start, length).find('\n');
    if (feed != std::string_view::npos) {
      length = feed;
      next = start + feed + 1;
    }
    lines.push_back({start, length});
    start = next;
  }
  return lines;
}

}  // namespace Tovrel::Game::Res::Internal

/*
 * Measures and trims text through the layout code's own chain: UTF-8 to Latin-1, then expanding
 * line-break tags, then breaking at a width. The counts therefore match what the text areas draw.
 * Text that is returned is mapped back to UTF-8.
 */
#include "Tovrel/Zelvane/Client/GUI/TextLines.h"

#include <vector>

#include "Tovrel/Game/Res/Internal/TextLayout.h"

namespace Tovrel::Zelvane::Client::GUI {

namespace Layout = Tovrel::Game::Res::Internal;

namespace {

std::string Latin1ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // A Latin-1 byte of 0x80 or above becomes two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 |
      // 0x29 = 0xA9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

unsigned CountTextLines(const std::string& text, unsigned width) {
  return static_cast<unsigned>(
      Layout::BreakLines(Layout::ExpandLineBreakTags(Layout::Utf8ToLatin1(text)), width).size());
}

std::string NewestTextLines(const std::string& text, unsigned width, unsigned max_lines) {
  const std::string converted = Layout::ExpandLineBreakTags(Layout::Utf8ToLatin1(text));
  const std::vector<Layout::TextLine> lines = Layout::BreakLines(converted, width);
  // Text that fits comes back unchanged, not in its converted form.
  if (lines.size() <= max_lines) return text;
  std::string newest;
  const std::size_t first = lines.size() - max_lines;
  for (std::size_t k = first; k < lines.size(); ++k) {
    if (k > first) newest += '\n';
    // The line offsets index the converted Latin-1 string, so each slice is converted back to
    // UTF-8.
    newest += Latin1ToUtf8(std::string_view(converted).substr(lines[k].begin, lines[k].length));
  }
  return newest;
}

FittedText FitTextLines(const std::string& text, unsigned width, unsigned max_lines, float min_scale) {
  constexpr int kSteps = 20;
  FittedText fitted{1.0f, width, max_lines};
  for (int step = kSteps; step > 0; --step) {
    const float scale = static_cast<float>(step) / kSteps;
    if (scale < min_scale) break;
    // Scale and size are tried from 1 down in steps of 0.05. At step 16 (scale 0.8), width 74
    // gives 92 characters (92.5 truncated) and 4 lines give 5.
    fitted = {scale, static_cast<unsigned>(static_cast<float>(width) / scale),
              static_cast<unsigned>(static_cast<float>(max_lines) / scale)};
    // The first scale that fits wins. If none fits before min_scale, the smallest scale tried is
    // returned. If min_scale is above 1, the starting values stay.
    if (CountTextLines(text, fitted.width) <= fitted.max_lines) break;
  }
  return fitted;
}

std::string WithoutLastCodePoint(std::string text) {
  if (text.empty()) return text;
  const std::size_t end = text.size();
  std::size_t lead = end - 1;
  // Back over at most three continuation bytes (10xxxxxx) to the lead byte.
  while (lead > 0 && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
  const auto byte = static_cast<unsigned char>(text[lead]);
  const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  // For "a" followed by 0xC3 0xA9, lead stops at 0xC3, the length 2 matches, and both bytes go.
  // For "a" followed by a lone 0xA9, lead stops at 'a', whose length 1 does not match 2, so only
  // 0xA9 goes.
  if (length == end - lead)
    text.erase(lead);
  else
    text.pop_back();  // a broken sequence goes byte by byte
  return text;
}

}  // namespace Tovrel::Zelvane::Client::GUI

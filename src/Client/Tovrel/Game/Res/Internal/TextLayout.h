// Text conversion and line breaking for the font atlas.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tovrel::Game::Res::Internal {

// UTF-8 to the atlas's Latin-1 bytes: code points 17 to 254 and the line feed
// keep their value, every other code point becomes the byte 2 (the atlas's
// unknown-character glyph). Stray continuation bytes are skipped; a sequence
// cut short by the end of the text ends the conversion.
std::string Utf8ToLatin1(const std::string& text);

// Turns every line-break tag ("<br>", "<BR/>", "<br />", also an unclosed
// "<br") into a line feed.
std::string ExpandLineBreakTags(std::string_view text);

// One line of a wrapped text: [begin, begin + length) of the text.
struct TextLine {
  std::size_t begin;
  std::size_t length;
};

// Wraps `text` at `width` characters (a width of 0 counts as 1), breaking at
// the last space or line feed that fits and dropping it; a longer word is cut.
// Line feeds always end a line. An empty text has no lines.
std::vector<TextLine> BreakLines(std::string_view text, unsigned width);

}  // namespace Tovrel::Game::Res::Internal

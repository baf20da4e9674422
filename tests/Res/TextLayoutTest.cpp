/*
 * Checks the text layout helpers: UTF-8 to Latin-1 conversion, turning line break tags into line
 * feeds, and breaking text into lines of a given width. The Lines helper runs tag expansion first
 * and maps each begin/length span from BreakLines back to a substring, so the tests compare plain
 * strings.
 */
#include <gtest/gtest.h>

#include "Tovrel/Game/Res/Internal/TextLayout.h"

using namespace Tovrel::Game::Res::Internal;

namespace {

// Code points up to 254 and the line feed pass through; 255 and above and other control characters
// become 0x02; malformed or truncated sequences are dropped. For "\xC3(", the lead byte gives
// 0x03<<6 = 0xC0 and '(' adds its low six bits 0x28, giving 0xE8.
TEST(Utf8ToLatin1, ConvertsTheDrawableRangeAndReplacesTheRest) {
  const struct {
    std::string utf8;
    std::string latin1;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xE9"},          // é
      {"\xC3\xBE", "\xFE"},          // þ, 254
      {"\xC3\xBF", "\x02"},          // ÿ, 255
      {"\xE2\x82\xAC", "\x02"},      // euro sign
      {"\xF0\x9F\x98\x80", "\x02"},  // emoji
      {"a\tb",
       "a\x02"
       "b"},             // tab
      {"a\nb", "a\nb"},  // line feed kept
      {std::string("\x10\x11", 2), "\x02\x11"},
      {std::string("a\0b", 3), std::string("a\x02"
                                           "b",
                                           3)},
      {"a\x80"
       "b",
       "ab"},  // stray continuation skipped
      {"a\xF8"
       "b",
       "ab"},            // 11111xxx skipped
      {"ab\xC3", "ab"},  // cut short
      {"ab\xE2\x82", "ab"},
      {"\xC3(", "\xE8"},  // following byte's top bits unchecked
  };
  // Streaming the input makes a failing case identify itself in the test output.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
}

// Tags match in any letter case with optional spaces and slash; a bare "<br" still becomes a line
// feed, while "<b>" and a lone "<" are left as they are.
TEST(ExpandLineBreakTags, TurnsEveryFormIntoALineFeed) {
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"a<br>b", "a\nb"},     {"a<BR>b", "a\nb"},   {"a<bR/>b", "a\nb"}, {"a<br />b", "a\nb"},
      {"a<br  / >b", "a\nb"}, {"a<brb", "a\nb"},    {"a<br", "a\n"},     {"a<b>b", "a<b>b"},
      {"<br><br>", "\n\n"},   {"a<br/x>", "a\nx>"}, {"x<", "x<"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandLineBreakTags(c.text), c.expanded) << c.text;
}

// Expands tags first, as BreakLines only sees line feeds, and slices the expanded text because the
// spans index into it.
std::vector<std::string> Lines(const std::string& text, unsigned width) {
  const std::string expanded = ExpandLineBreakTags(text);
  std::vector<std::string> result;
  for (const TextLine& line : BreakLines(expanded, width)) result.push_back(expanded.substr(line.begin, line.length));
  return result;
}

TEST(BreakLines, WrapsAtSpacesAndCutsLongWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("abc def", 4), (V{"abc", "def"}));
  EXPECT_EQ(Lines("abcdefgh", 4), (V{"abcd", "efgh"}));
  EXPECT_EQ(Lines("ab<br>cd", 40), (V{"ab", "cd"}));
  EXPECT_EQ(Lines("", 4), V{});
  // "abcd" fills width 4 exactly; the space at index 4 becomes the break and is dropped from both
  // lines.
  EXPECT_EQ(Lines("abcd efgh", 4), (V{"abcd", "efgh"}));  // the space just past the width breaks
  EXPECT_EQ(Lines("a b c d", 3), (V{"a b", "c d"}));
  EXPECT_EQ(Lines("ab\n\ncd", 10), (V{"ab", "", "cd"}));
  // A trailing line feed ends the last line without adding an empty one after it.
  EXPECT_EQ(Lines("ab\n", 10), (V{"ab"}));
  EXPECT_EQ(Lines("abcdefghij", 3), (V{"abc", "def", "ghi", "j"}));
  // Width 0 still moves forward one character per line, so the loop cannot stall.
  EXPECT_EQ(Lines("abc", 0), (V{"a", "b", "c"}));  // no width still ends
}

// Sweeps widths 1 to 29 over text mixing spaces, a tag and a line feed, so every break position is
// hit at least once.
TEST(BreakLines, NeverKeepsTheBreakingCharacter) {
  const std::string text = "The quick brown fox jumps over the lazy dog<br>and runs far away\nfrom here";
  for (unsigned width = 1; width < 30; ++width) {
    for (const std::string& line : Lines(text, width)) {
      EXPECT_LE(line.size(), width);
      EXPECT_EQ(line.find('\n'), std::string::npos);
      if (!line.empty()) {
        EXPECT_NE(line.front(), ' ') << width << " [" << line << "]";
        EXPECT_NE(line.back(), ' ') << width << " [" << line << "]";
      }
    }
  }
}

}  // namespace

// The one-line text field content: editing by code points, the byte limit,
// the cleaning of pasted text, and the UTF-8 helpers the fields draw with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"

namespace {

using Tovrel::Zelvane::Client::GUI::CodePointCount;
using Tovrel::Zelvane::Client::GUI::LastCodePoints;
using Tovrel::Zelvane::Client::GUI::LineEditor;
using Tovrel::Zelvane::Client::GUI::WrapUtf8;

// "é" is 2 bytes, "€" 3, "𝄞" 4.
constexpr const char* kE = "\xC3\xA9";
constexpr const char* kEuro = "\xE2\x82\xAC";
constexpr const char* kClef = "\xF0\x9D\x84\x9E";

// One typing step: the byte limit, the raw text, the text expected to remain and whether all of
// the kept text fit.
struct InsertCase {
  const char* name;
  std::size_t max_bytes;
  std::string typed;
  std::string expected;
  bool complete;
};

class LineEditorInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(LineEditorInsert, KeepsCleanTextWithinTheLimit) {
  const InsertCase& c = GetParam();
  LineEditor editor(c.max_bytes);
  // Insert returns false only when text was cut for the limit; dropping control characters or
  // invalid bytes still counts as complete.
  EXPECT_EQ(editor.Insert(c.typed), c.complete);
  EXPECT_EQ(editor.Text(), c.expected);
  EXPECT_EQ(editor.CursorByte(), c.expected.size());
  EXPECT_EQ(editor.CursorCodePoint(), CodePointCount(c.expected));
}

// Literals are split after hex escapes so that a following letter such as "b" is not read as one
// more hex digit. The control case is given an explicit length of 10 bytes to keep the embedded \0
// and the "c" after it. Traced: "a\xFF\xC3(b\x80" keeps "a(b", because 0xFF is never valid, 0xC3
// is not followed by a continuation byte, and the lone 0x80 has no lead byte. With a limit of 4,
// "ab€" needs 5 bytes, so the whole € is dropped and the result is false.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorInsert,
    testing::Values(InsertCase{"Plain", 16, "hello", "hello", true},
                    InsertCase{"LineBreaksAndTabsBecomeSpaces", 16, "a\r\nb\tc", "a  b c", true},
                    InsertCase{"ControlCharactersDropped", 16,
                               std::string("a\x01\x1B[2J\x7F"
                                           "b\0c",
                                           10),
                               "a[2Jbc", true},
                    InsertCase{"C1ControlsDropped", 16,
                               "a\xC2\x85"
                               "b",
                               "ab", true},
                    InsertCase{"InvalidBytesDropped", 16, "a\xFF\xC3(b\x80", "a(b", true},
                    InsertCase{"OverlongFormDropped", 16,
                               "a\xC0\xAF"
                               "b",
                               "ab", true},
                    InsertCase{"SurrogateDropped", 16,
                               "a\xED\xA0\x80"
                               "b",
                               "ab", true},
                    InsertCase{"BeyondUnicodeDropped", 16,
                               "a\xF4\x90\x80\x80"
                               "b",
                               "ab", true},
                    InsertCase{"TruncatedSequenceAtEndDropped", 16, "ab\xE2\x82", "ab", true},
                    InsertCase{"MultiByteKept", 16, std::string(kE) + kEuro + kClef, std::string(kE) + kEuro + kClef,
                               true},
                    InsertCase{"CutAtLimit", 3, "abcd", "abc", false},
                    InsertCase{"NeverSplitsACodePointAtLimit", 4, std::string("ab") + kEuro, "ab", false},
                    InsertCase{"FourByteCodePointFitsExactly", 4, kClef, kClef, true},
                    InsertCase{"ZeroLimit", 0, "a", "", false}, InsertCase{"EmptyInsert", 4, "", "", true}),
    [](const testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

// Editing steps over "a é € 𝄞" as whole code points.
TEST(LineEditor, CursorAndDeletionMoveByCodePoints) {
  LineEditor editor(64);
  // Byte spans are "a" 0–1, "é" 1–3, "€" 3–6 and "𝄞" 6–10, so the text is 10 bytes and 4 code
  // points.
  const std::string text = std::string("a") + kE + kEuro + kClef;
  editor.SetText(text);
  EXPECT_EQ(editor.CursorByte(), text.size());
  EXPECT_EQ(editor.CursorCodePoint(), 4u);

  // Each step left lands on the start of the previous code point, and the cursor stops at 0
  // instead of passing it.
  const std::vector<std::size_t> left_stops = {6, 3, 1, 0, 0};
  for (const std::size_t expected : left_stops) {
    editor.MoveLeft();
    EXPECT_EQ(editor.CursorByte(), expected);
  }
  // Each step right lands on the end of the next code point and holds at 10.
  const std::vector<std::size_t> right_stops = {1, 3, 6, 10, 10};
  for (const std::size_t expected : right_stops) {
    editor.MoveRight();
    EXPECT_EQ(editor.CursorByte(), expected);
  }

  // Backspace at the end removes all four bytes of 𝄞, which leaves the cursor at 6.
  editor.Backspace();  // 𝄞
  EXPECT_EQ(editor.Text(), std::string("a") + kE + kEuro);
  editor.MoveHome();
  editor.Backspace();  // nothing before the cursor
  // At the start Backspace had nothing to remove, while Delete removes the "a" after the cursor.
  editor.Delete();     // a
  EXPECT_EQ(editor.Text(), std::string(kE) + kEuro);
  // One step right crosses "é" to byte 2, so Delete removes the € that follows.
  editor.MoveRight();
  editor.Delete();  // €
  EXPECT_EQ(editor.Text(), kE);
  editor.Delete();  // nothing after the cursor
  EXPECT_EQ(editor.CursorByte(), 2u);
  editor.MoveHome();
  editor.Backspace();
  EXPECT_EQ(editor.Text(), kE);
}

TEST(LineEditor, InsertsAtTheCursorAndCountsTheWholeText) {
  LineEditor editor(6);
  editor.SetText("ad");
  // The cursor goes to byte 1, between "a" and "d", so "bc" lands there and the cursor moves past
  // it to 3.
  editor.MoveLeft();
  EXPECT_TRUE(editor.Insert("bc"));
  EXPECT_EQ(editor.Text(), "abcd");
  EXPECT_EQ(editor.CursorByte(), 3u);
  EXPECT_FALSE(editor.Insert(kEuro));  // 4 + 3 bytes passes 6
  EXPECT_EQ(editor.Text(), "abcd");
  // "é" needs 2 bytes, making exactly 6, so it fits and goes in at the cursor, before "d".
  EXPECT_TRUE(editor.Insert(kE));
  EXPECT_EQ(editor.Text(), std::string("abc") + kE + "d");
  editor.MoveEnd();
  EXPECT_EQ(editor.CursorByte(), 6u);
  editor.Clear();
  EXPECT_EQ(editor.Text(), "");
  EXPECT_EQ(editor.CursorByte(), 0u);
}

TEST(LineEditor, SetTextIsCleanedAndLimited) {
  LineEditor editor(5);
  // The line feed becomes a space and the bell is dropped, giving "x yz12345". The 5-byte limit
  // cuts that to "x yz1", with the cursor at its end.
  editor.SetText("x\ny\x07z12345");
  EXPECT_EQ(editor.Text(), "x yz1");
  EXPECT_EQ(editor.CursorByte(), 5u);
}

struct TailCase {
  std::string text;
  std::size_t count;
  std::string expected;
};

TEST(Utf8Helpers, CountsAndTails) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount(std::string("a") + kE + kEuro + kClef), 4u);
  EXPECT_EQ(CodePointCount("\xFF\x80"), 2u);  // stray bytes count one each
  // The last N code points: 0 gives empty text, asking for more than there are gives the whole
  // text, and a stray byte counts as one code point.
  const std::vector<TailCase> tails = {
      {"abc", 0, ""},
      {"abc", 2, "bc"},
      {"abc", 9, "abc"},
      {std::string("a") + kEuro + kClef, 2, std::string(kEuro) + kClef},
      {std::string(kClef) + "\xFF", 1, "\xFF"},
  };
  for (const TailCase& c : tails) EXPECT_EQ(LastCodePoints(c.text, c.count), c.expected) << c.text;
}

struct WrapCase {
  const char* name;
  std::string text;
  std::size_t width;
  std::vector<std::string> expected;
};

class Utf8Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Utf8Wrap, BreaksAtSpacesAndNeverInsideACodePoint) {
  const WrapCase& c = GetParam();
  const std::vector<std::string> lines = WrapUtf8(c.text, c.width);
  EXPECT_EQ(lines, c.expected);
  // No line may hold more code points than the width, and a width of 0 counts as 1.
  for (const std::string& line : lines) EXPECT_LE(CodePointCount(line), std::max<std::size_t>(1, c.width));
}

// Five € signs are 15 bytes and 5 code points, which width 2 wraps into lines of 2, 2 and 1.
const std::string kEuros = std::string(kEuro) + kEuro + kEuro + kEuro + kEuro;

// A break at a space drops the space, so "hello world" at width 5 breaks at the space right after
// "hello". A word longer than the width is broken wherever it runs out, a line feed always ends a
// line, and empty text gives no lines at all.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Wrap,
                         testing::Values(WrapCase{"Empty", "", 5, {}}, WrapCase{"Fits", "hello", 5, {"hello"}},
                                         WrapCase{"AtSpace", "hello world", 8, {"hello", "world"}},
                                         WrapCase{"SpaceRightAfterTheLimit", "hello world", 5, {"hello", "world"}},
                                         WrapCase{"LongWordHardBreak", "abcdefgh", 3, {"abc", "def", "gh"}},
                                         WrapCase{"MultiByteHardBreak",
                                                  kEuros,
                                                  2,
                                                  {std::string(kEuro) + kEuro, std::string(kEuro) + kEuro, kEuro}},
                                         WrapCase{"MultiByteWords",
                                                  std::string(kE) + kE + " " + kClef + kClef,
                                                  3,
                                                  {std::string(kE) + kE, std::string(kClef) + kClef}},
                                         WrapCase{"LineFeedEndsALine", "ab\ncd", 9, {"ab", "cd"}},
                                         WrapCase{"ZeroWidthCountsAsOne", "ab", 0, {"a", "b"}}),
                         [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

}  // namespace

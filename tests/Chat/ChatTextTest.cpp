// The chat's text rules without a connection: private-message lines, the
// emoticon triggers and the bounded, fading list of lines.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "Support/LogCapture.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatMessages.h"
#include "Tovrel/Zelvane/Client/GameObject/ChatText.h"

namespace {

using namespace Tovrel::Zelvane::Client::GameObject;

// A typed line, with the recipient and message the parser should find; no recipient means a public
// line.
struct LineCase {
  const char* name;
  std::string typed;
  std::optional<std::string> recipient;
  std::string message;
};

class ChatLineParsing : public testing::TestWithParam<LineCase> {};

TEST_P(ChatLineParsing, FindsTheRecipientAndTheMessage) {
  const LineCase& c = GetParam();
  const ChatLine line = ParseChatLine(c.typed);
  EXPECT_EQ(line.recipient, c.recipient);
  EXPECT_EQ(line.message, c.message);
}

// "/msg" must open the line, in lower case, and be followed by blanks: spaces, tabs, or a line
// break among them. A quoted recipient loses its quotes only when they are closed, not empty, and
// followed by a blank; otherwise the word is taken as it stands. With no blank after the
// recipient, or a line break inside the message, the whole line is public text.
INSTANTIATE_TEST_SUITE_P(Table, ChatLineParsing,
                         testing::Values(LineCase{"Public", "hello all", std::nullopt, "hello all"},
                                         LineCase{"PlainRecipient", "/msg bob hi there", "bob", "hi there"},
                                         LineCase{"QuotedRecipient", "/msg \"Bob Smith\"  hi", "Bob Smith", "hi"},
                                         LineCase{"TabsAsBlanks", "/msg\tbob\t hi", "bob", "hi"},
                                         LineCase{"TheOpeningInputIsEmpty", "/msg \"ann\" ", "ann", ""},
                                         LineCase{"NoBlankAfterRecipient", "/msg bob", std::nullopt, "/msg bob"},
                                         LineCase{"NoBlankAfterCommand", "/msgbob hi", std::nullopt, "/msgbob hi"},
                                         LineCase{"EmptyQuotesArePlainText", "/msg \"\" hi", "\"\"", "hi"},
                                         LineCase{"QuoteGluedToTextIsPlain", "/msg \"bob\"x hi", "\"bob\"x", "hi"},
                                         LineCase{"UnclosedQuoteIsPlain", "/msg \"bob hi", "\"bob", "hi"},
                                         LineCase{"LineBreakInMessageIsPublic", "/msg bob hi\nall", std::nullopt,
                                                  "/msg bob hi\nall"},
                                         LineCase{"LineBreakAmongBlanks", "/msg bob \n hi", "bob", "hi"},
                                         LineCase{"NotAtTheStart", " /msg bob hi", std::nullopt, " /msg bob hi"},
                                         LineCase{"CaseMatters", "/MSG bob hi", std::nullopt, "/MSG bob hi"},
                                         LineCase{"Empty", "", std::nullopt, ""}),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The sounds a message can play, over every random start.
std::set<std::size_t> SoundsFor(const std::string& text) {
  std::set<std::size_t> sounds;
  for (unsigned start = 0; start < 128; ++start)
    if (const auto sound = FindSmilieSound(text, start)) sounds.insert(*sound);
  return sounds;
}

struct SmilieCase {
  const char* name;
  std::string text;
  std::set<std::size_t> sounds;
};

class SmilieSounds : public testing::TestWithParam<SmilieCase> {};

// A pattern counts only when no letter touches it on either side, while digits and non-ASCII bytes
// don't block it. Matching ignores case, and only the first occurrence is checked, so "lolly lol"
// plays nothing.
TEST_P(SmilieSounds, PlayOnlyForWholeWords) {
  EXPECT_EQ(SoundsFor(GetParam().text), GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmilieSounds,
    testing::Values(
        SmilieCase{"Lol", "lol", {0, 2, 22, 26, 27}},  // Giggle1, Giggle3, Haha, Laugh, Lol
        SmilieCase{"UpperCaseSmiley", "nice :D", {0, 1, 5, 9}}, SmilieCase{"LetterAfter", "lolly", {}},
        SmilieCase{"LetterBefore", "xlol", {}}, SmilieCase{"DigitsAreNotLetters", "1lol2", {0, 2, 22, 26, 27}},
        SmilieCase{"OnlyTheFirstOccurrenceCounts", "lolly lol", {}}, SmilieCase{"PatternWithBlank", "UH OH!", {33}},
        SmilieCase{"Asterisks", "you ********", {22}}, SmilieCase{"Nothing", "good move", {}},
        SmilieCase{"NonAsciiNeighbours", "\xC3\xA9lol\xC3\xA9", {0, 2, 22, 26, 27}}, SmilieCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<SmilieCase>& info) { return info.param.name; });

// The start picks which table entry is tried first, and several entries lead to one sound. Entries
// 0, 6 and 57 all match "lol" but give sounds 0, 2 and 22.
TEST(SmilieSounds, TheStartPicksTheEntryFoundFirst) {
  EXPECT_EQ(FindSmilieSound("lol", 0), 0u);    // entry 0: Giggle1
  EXPECT_EQ(FindSmilieSound("lol", 6), 2u);    // entry 6: Giggle3
  EXPECT_EQ(FindSmilieSound("lol", 57), 22u);  // entry 57: Haha
  EXPECT_EQ(FindSmilieSound("burp", 39), 15u);
}

// Each sound index maps to a file in the emoticon folder. kEmoticonSoundCount is one past the last
// index and throws.
TEST(EmoticonSounds, PathsFollowTheFolder) {
  EXPECT_EQ(EmoticonSoundPath(0), "Sounds/InGame/EmotiSounds/Giggle1.wav");
  EXPECT_EQ(EmoticonSoundPath(12), "Sounds/InGame/EmotiSounds/Bansai.wav");
  EXPECT_EQ(EmoticonSoundPath(38), "Sounds/InGame/EmotiSounds/Doh3.wav");
  EXPECT_THROW(EmoticonSoundPath(kEmoticonSoundCount), std::out_of_range);
}

TEST(ChatMessagesBounds, KeepsTheNewestFortyLinesOfAtMost512CleanBytes) {
  TestSupport::LogCapture log;
  ChatMessages messages;
  for (int k = 0; k < 100; ++k) messages.Add("line " + std::to_string(k), {});
  ASSERT_EQ(messages.Get().size(), ChatMessages::kMaxMessages);
  EXPECT_EQ(messages.Get().front().text, "line 99");
  EXPECT_EQ(messages.Get().back().text, "line 60");

  // A 2-byte character straddles byte 512: the whole character goes.
  messages.Add(std::string(511, 'a') + "\xC3\xA9" + std::string(10000, 'b'), {});
  EXPECT_EQ(messages.Get().front().text, std::string(511, 'a'));
  // The line break and the carriage return become blanks, the escape byte is dropped, and the
  // cleaned line is logged.
  messages.Add("evil\nline\x1B[2J\r", {});
  EXPECT_EQ(messages.Get().front().text, "evil line[2J ");
  EXPECT_TRUE(log.Contains("Chat: evil line[2J "));
}

// Lines added together age together. A step of 19 leaves all five. Adding 1.5 expires the first
// five, but only one is removed that frame. Each later frame removes one more until only the two
// newest remain, one of them expired, and these two then stay whatever the step.
TEST(ChatMessagesFading, OlderLinesLeaveOneAFrameAndTheTwoNewestStay) {
  ChatMessages messages;
  for (int k = 0; k < 5; ++k) messages.Add(std::to_string(k), {});
  messages.Update(19.0f);
  EXPECT_EQ(messages.Get().size(), 5u);
  messages.Add("5", {});  // fresh
  messages.Update(1.5f);  // all but "5" expired: one leaves
  EXPECT_EQ(messages.Get().size(), 5u);
  for (int frame = 0; frame < 10; ++frame) messages.Update(0.0f);
  ASSERT_EQ(messages.Get().size(), 2u);
  EXPECT_EQ(messages.Get()[0].text, "5");
  EXPECT_EQ(messages.Get()[1].text, "4");  // expired but one of the two newest
  messages.Update(100.0f);
  EXPECT_EQ(messages.Get().size(), 2u);
}

}  // namespace

// The opening book: look-ups, the file form, colour swap, and the computer
// player loading its variant's book from the working directory.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "AiTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/AI/OpeningBook.h"
#include "Tovrel/Zelvane/AI/SharedBook.h"

namespace {

using namespace AiTest;
using Tovrel::Zelvane::AI::BookShelf;
using Tovrel::Zelvane::AI::OpeningBook;
using Tovrel::Zelvane::AI::SharedOpeningBook;

using TestSupport::LogCapture;
using TestSupport::TempFolder;

int Load(OpeningBook& book, const std::string& text) {
  std::istringstream in(text);
  return book.Read(in, "test");
}

TEST(OpeningBook, FindsAPositionThroughItsMirrorImage) {
  auto grid = NewGrid(GameRule::Classic);
  Play(*grid, "0 1");
  OpeningBook book;
  EXPECT_EQ(book.Find(*grid), 0);
  EXPECT_FALSE(book.HasEntry(*grid));

  // Only the mirror image is known: "W" then "_____bw" on the bottom row.
  ASSERT_EQ(Load(book, Text(*grid, true) + ",win\n"), 1);
  EXPECT_EQ(Text(*grid, true).substr(0, 8), "W_____bw");
  EXPECT_EQ(book.Find(*grid), 1);
  EXPECT_TRUE(book.HasEntry(*grid));

  // Both texts known: the unmirrored entry counts.
  book.AddEntry(*grid, -1);
  EXPECT_EQ(book.Find(*grid), -1);
  EXPECT_EQ(book.Size(), 2u);
  book.AddEntry(*grid, 0);  // replaces
  EXPECT_EQ(book.Find(*grid), 0);
  EXPECT_EQ(book.Size(), 2u);
}

TEST(OpeningBook, ParsesOutcomeWordsAndTheLastComma) {
  OpeningBook book;
  const std::string text =
      "a,b,c,win\n"  // the key holds commas
      "k1,winner\n"  // more letters after the word still count
      "k2,lossy\n"
      "k3,Win\n"     // case-sensitive: a draw
      "k4,draw\r\n"  // carriage return and line feed
      "k5,loss\r\n"
      "k6,maybe\n"
      "k1,loss\n"  // the last line wins
      ",win";      // no line end at the end, empty key
  ASSERT_EQ(Load(book, text), 8);
  const std::pair<const char*, int> expected[] = {{"a,b,c", 1}, {"k1", -1}, {"k2", -1}, {"k3", 0},
                                                  {"k4", 0},    {"k5", -1}, {"k6", 0},  {"", 1}};
  for (const auto& [key, value] : expected) {
    const int* found = book.FindKey(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, value) << key;
  }
  EXPECT_EQ(Load(book, ""), 0);
}

TEST(OpeningBook, RefusesMalformedLinesKeepingWhatCameBefore) {
  LogCapture log;
  OpeningBook book;
  EXPECT_EQ(Load(book, "k1,win\nno comma here\nk2,loss\n"), -1);
  EXPECT_TRUE(log.Contains("Opening book 'test': line 2 has no comma"));
  EXPECT_EQ(book.Size(), 1u);
  EXPECT_NE(book.FindKey("k1"), nullptr);

  EXPECT_EQ(Load(book, "k1,win\n\n"), -1);  // an empty line has no comma either

  const std::string longest(OpeningBook::kMaxLineLength - 5, 'x');  // with ",win\n": 255
  EXPECT_EQ(Load(book, longest + ",win\n"), 1);
  EXPECT_EQ(Load(book, "k,draw\n" + longest + "x,win\n"), -1);
  EXPECT_TRUE(log.Contains("line 2 is longer than 255 characters"));
  EXPECT_EQ(book.Size(), 1u);
  EXPECT_EQ(Load(book, std::string(1 << 20, 'y')), -1);  // one huge line, no line end
}

TEST(OpeningBook, SaveThenLoadGivesTheSameEntries) {
  TempFolder folder;
  OpeningBook book;
  ASSERT_EQ(Load(book, "W_b,win\nB__,loss\nWbw,draw\n"), 3);
  auto grid = NewGrid(GameRule::Classic);
  Play(*grid, "3 4");
  book.AddEntry(*grid, 5);  // values come back as their sign
  Play(*grid, "2");
  book.AddEntry(*grid, -3);
  ASSERT_EQ(book.Save(folder.File("book.dat")), 5);

  OpeningBook loaded;
  ASSERT_EQ(loaded.Load(folder.File("book.dat")), 5);
  EXPECT_EQ(*loaded.FindKey("W_b"), 1);
  EXPECT_EQ(*loaded.FindKey("B__"), -1);
  EXPECT_EQ(*loaded.FindKey("Wbw"), 0);
  EXPECT_EQ(loaded.Find(*grid), -1);
  std::ifstream in(folder.File("book.dat"));
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(lines, 5);

  LogCapture log;
  EXPECT_EQ(loaded.Load(folder.File("missing.dat")), -1);
  EXPECT_EQ(loaded.Size(), 5u);  // unchanged
  EXPECT_EQ(book.Save(folder.File("no/such/folder/book.dat")), -1);
  EXPECT_TRUE(log.Contains("Cannot write the opening book"));
}

TEST(OpeningBook, SwapTurnsRoundCellsAndThePlayerToMove) {
  OpeningBook book;
  ASSERT_EQ(Load(book, "Wwb_,win\nBbbw,loss\nW___,draw\n"), 3);
  book.SwapBlackAndWhite();
  EXPECT_EQ(book.Size(), 3u);
  EXPECT_EQ(*book.FindKey("Bbw_"), 1);
  EXPECT_EQ(*book.FindKey("Wwwb"), -1);
  EXPECT_EQ(*book.FindKey("B___"), 0);
  EXPECT_EQ(book.FindKey("Wwb_"), nullptr);
  EXPECT_EQ(book.FindKey("Wbw_"), nullptr);
}

TEST(OpeningBook, ShelfReadsEachVariantsBookOnce) {
  TempFolder folder;
  folder.Write("OpeningBook-Classic.dat", "Wwb_,win\nBbbw,loss\n");
  folder.Write("OpeningBook-TwoCounters.dat", "");
  BookShelf shelf(folder.Path());

  const auto white = shelf.Get(GameRule::Classic, true);
  EXPECT_EQ(white->Size(), 2u);
  EXPECT_NE(white->FindKey("Wwb_"), nullptr);
  // Black starts: the colours are turned round.
  const auto black = shelf.Get(GameRule::Classic, false);
  EXPECT_NE(black->FindKey("Bbw_"), nullptr);
  EXPECT_NE(black->FindKey("Wwwb"), nullptr);

  // Read once: a later change of the file is not seen, the same book is given.
  folder.Write("OpeningBook-Classic.dat", "");
  EXPECT_EQ(shelf.Get(GameRule::Classic, true), white);
  EXPECT_EQ(shelf.Get(GameRule::Classic, true)->Size(), 2u);

  // No book for the variant, or an empty one: an empty book.
  EXPECT_EQ(shelf.Get(GameRule::Special, false)->Size(), 0u);
  EXPECT_EQ(shelf.Get(GameRule::TwoCounters, false)->Size(), 0u);

  // A malformed book is not turned round, whatever it read.
  TempFolder other;
  other.Write("OpeningBook-Classic.dat", "Wwb_,win\nbroken\n");
  BookShelf malformed(other.Path());
  EXPECT_NE(malformed.Get(GameRule::Classic, false)->FindKey("Wwb_"), nullptr);
}

TEST(OpeningBook, PlayersShareTheProcessBookAndEditTheirOwnCopy) {
  AiPlayer first(Difficulty::Medium), second(Difficulty::Expert);
  for (AiPlayer* player : {&first, &second}) {
    player->SetGameRules(RulesFor(GameRule::Classic, false), true);
    player->StartRound();
  }
  const OpeningBook* shared = SharedOpeningBook(GameRule::Classic, false).get();
  EXPECT_EQ(&std::as_const(first).GetBook(), shared);
  EXPECT_EQ(&std::as_const(second).GetBook(), shared);

  const std::size_t size = shared->Size();
  first.EditBook().Clear();
  EXPECT_EQ(first.GetBook().Size(), 0u);
  EXPECT_EQ(shared->Size(), size);
  first.StartRound();  // a new round takes the shared book again
  EXPECT_EQ(&std::as_const(first).GetBook(), shared);
}

}  // namespace

// The shipped opening book against the solver: a fixed random sample of its
// entries solved again must give the outcomes the book holds; and the whole
// book, walked up to the empty grid, must give the grid's famous results.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BookValues.h"
#include "Solver/GridText.h"
#include "Solver/OpeningPositions.h"
#include "Solver/Solver.h"

#ifndef ZELVANE_BOOK_SAMPLE
#define ZELVANE_BOOK_SAMPLE 200
#endif

namespace {

struct Entry {
  std::string text;
  std::string word;
};

// The book beside the test program (tests run in the program folder).
std::vector<Entry> ReadShippedBook() {
  std::vector<Entry> entries;
  std::ifstream in("OpeningBook-Classic.dat");
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.rfind(',');
    if (comma != std::string::npos) entries.push_back({line.substr(0, comma), line.substr(comma + 1)});
  }
  return entries;
}

TEST(ShippedBook, ResolvedSampleAgreesWithTheBook) {
  std::vector<Entry> entries = ReadShippedBook();
  ASSERT_FALSE(entries.empty()) << "no OpeningBook-Classic.dat beside the tests";
  // A fixed sample, kept in book order: neighbours there share much of
  // their search, which the shared table turns into speed.
  std::vector<std::size_t> picks(entries.size());
  std::iota(picks.begin(), picks.end(), std::size_t{0});
  std::mt19937 random(20261213);
  std::shuffle(picks.begin(), picks.end(), random);
  picks.resize(std::min<std::size_t>(picks.size(), ZELVANE_BOOK_SAMPLE));
  std::sort(picks.begin(), picks.end());
  std::vector<Entry> sample;
  for (const std::size_t i : picks) sample.push_back(entries[i]);
  entries = std::move(sample);

  Solver::TranspositionTable table(25);
  std::atomic<std::size_t> next{0};
  std::vector<std::string> solved(entries.size());
  const auto work = [&] {
    Solver::ClassicSolver solver(table);
    for (std::size_t i; (i = next++) < entries.size();) {
      const auto position = Solver::PositionFromGridText(entries[i].text);
      solved[i] = position ? Solver::OutcomeWord(solver.SolveOutcome(*position)) : "not a position";
    }
  };
  std::thread helper(work);
  work();
  helper.join();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].text.size(), 48u);
    EXPECT_EQ(std::count(entries[i].text.begin(), entries[i].text.end(), '_'), 42 - 8) << entries[i].text;
    EXPECT_EQ(solved[i], entries[i].word) << entries[i].text;
  }
}

TEST(ShippedBook, HoldsEveryOpeningPositionAndProvesTheCentreOpening) {
  Zelvane::Testing::BookValues book("OpeningBook-Classic.dat");
  const std::vector<Solver::Position> positions = Solver::OpeningPositions(8);
  EXPECT_EQ(book.Size(), positions.size());
  int missing = 0;
  for (const Solver::Position& p : positions) {
    if (!book.Find(p) && ++missing <= 5) ADD_FAILURE() << "not in the book: " << Solver::GridText(p);
  }
  ASSERT_EQ(missing, 0);

  // The first player wins by starting in the centre column, draws beside it
  // and loses further out: the results a full search of the grid finds.
  const Solver::Position empty;
  EXPECT_EQ(book.Value(empty), Solver::Outcome::Win);
  const Solver::Outcome replies[] = {Solver::Outcome::Win,  Solver::Outcome::Win, Solver::Outcome::Draw,
                                     Solver::Outcome::Loss, Solver::Outcome::Draw, Solver::Outcome::Win,
                                     Solver::Outcome::Win};
  for (int column = 0; column < Solver::Position::kWidth; ++column) {
    Solver::Position next = empty;
    next.PlayColumn(column);
    EXPECT_EQ(book.Value(next), replies[column]) << "first counter in column " << column + 1;
  }
}

}  // namespace

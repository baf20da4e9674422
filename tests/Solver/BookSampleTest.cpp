// The shipped opening book against the solver: a fixed random sample of its
// entries solved again must give the outcomes the book holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Solver/GridText.h"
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

}  // namespace

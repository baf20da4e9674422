// Time of the coach's full analysis (each column's value: the outcome, and
// the exact score where Solver::AnalyseColumns finds it) of positions of
// every depth from the computer's games against itself (games.txt): a fixed
// random sample of the positions before each game's end. Each position is
// analysed alone with a cleared table, on this thread, with the budgets of
// the game's hints.
//
//   solver_analysis_bench [games file] [--positions N] [--book <book file>]
//                         [--total-nodes N (0: no total budget)]
//
// Prints the median, the 99th percentile and the worst seconds of processor
// time, how many columns got an outcome only (their exact score needs more
// than the budget) and how many not even that (the total budget ran out),
// and the solver's speed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Solver/ColumnAnalysis.h"
#include "Solver/MoveLine.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<Solver::Position> Sample(const std::string& path, std::size_t wanted) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Solver::Position> all;
  for (std::string game; std::getline(in, game);)
    for (std::size_t length = 0; length < game.size(); ++length) {
      const Solver::ParsedLine parsed = Solver::ParseMoveLine(game.substr(0, length));
      if (!parsed.error.empty()) throw std::runtime_error("bad game '" + game + "': " + parsed.error);
      all.push_back(parsed.position);
    }
  std::mt19937 random(27);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(std::min(all.size(), wanted));
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = ZELVANE_SOLVER_BENCH_GAMES;
  std::size_t wanted = 1000;
  std::string bookPath = "OpeningBook-Classic.dat";
  // The budgets of the game's adviser (AI::PerfectPlayer::ServeAsAdviser).
  Solver::AnalysisLimits limits;
  limits.exactNodes = limits.bookedExactNodes = 1'000'000;
  limits.totalNodes = 8'000'000;  // kAdviserTotalNodes
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--positions") && i + 1 < argc)
      wanted = std::stoul(argv[++i]);
    else if (!std::strcmp(argv[i], "--total-nodes") && i + 1 < argc)
      limits.totalNodes = std::stoull(argv[++i]);
    else if (!std::strcmp(argv[i], "--book") && i + 1 < argc)
      bookPath = argv[++i];
    else
      path = argv[i];
  }
  Solver::ClassicBook book;
  if (const std::string error = book.Load(bookPath); !error.empty()) {
    std::fprintf(stderr, "solver_analysis_bench: %s\n", error.c_str());
    return 1;
  }
  const auto positions = Sample(path, wanted);
  Solver::TranspositionTable table(22);
  std::vector<double> seconds;
  int outcomeOnly = 0, unknown = 0, columns = 0;
  double nodes = 0;
  for (const Solver::Position& position : positions) {
    table.Clear();
    const double start = ThreadSeconds();
    const Solver::ColumnAnalysis analysis = Solver::AnalyseColumns(position, &book, table, limits);
    seconds.push_back(ThreadSeconds() - start);
    nodes += static_cast<double>(analysis.nodes);
    for (const auto& value : analysis.columns) {
      if (!value) continue;
      ++columns;
      if (!value->outcome)
        ++unknown;
      else if (!value->score)
        ++outcomeOnly;
    }
  }
  double total = 0;
  for (const double s : seconds) total += s;
  std::sort(seconds.begin(), seconds.end());
  std::printf(
      "%zu positions: median %.4f s, 99th percentile %.3f s, worst %.3f s; of %d columns %d outcome only, %d "
      "unknown; %.1f million positions a second\n",
      seconds.size(), seconds[seconds.size() / 2], seconds[seconds.size() * 99 / 100], seconds.back(), columns,
      outcomeOnly, unknown, nodes / total * 1e-6);
  return 0;
}

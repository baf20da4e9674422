// Time of the solver's exact score at the beginning of real games: positions
// of 5 to 14 counters taken from the computer's games against itself
// (games.txt, written by `ai_move_bench --classic-games`), one per game at a
// length drawn with a fixed seed. Each position is solved alone with an empty
// table, as a single question to zelvane-solve would be, on this thread.
//
//   solver_exact_bench [games file] [--positions N] [--book <book file>] [--verbose]
//
// Prints the mean, median and worst seconds of processor time per position
// (the machine is shared: wall time would count other programs) and the
// nodes. With --book the solver consults the opening book.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Solver/ClassicBook.h"
#include "Solver/MoveLine.h"
#include "Solver/Solver.h"

namespace {

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Sample {
  std::string moves;
  Solver::Position position;
};

// One position a game, of 5 to 14 counters, that the side to move cannot win
// at once (those need no search).
std::vector<Sample> Samples(const std::string& path, std::size_t wanted) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::mt19937 random(5142026);
  std::vector<Sample> samples;
  std::string game;
  while (samples.size() < wanted && std::getline(in, game)) {
    const std::size_t length = std::uniform_int_distribution<std::size_t>(5, 14)(random);
    if (game.size() <= length) continue;
    const Solver::ParsedLine parsed = Solver::ParseMoveLine(game.substr(0, length));
    if (!parsed.error.empty()) throw std::runtime_error("bad game '" + game + "': " + parsed.error);
    if (parsed.position.CanWinNext()) continue;
    samples.push_back({parsed.moves, parsed.position});
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = ZELVANE_SOLVER_BENCH_GAMES;
  std::size_t wanted = 100;
  std::string bookPath;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--positions") && i + 1 < argc)
      wanted = std::stoul(argv[++i]);
    else if (!std::strcmp(argv[i], "--book") && i + 1 < argc)
      bookPath = argv[++i];
    else if (!std::strcmp(argv[i], "--verbose"))
      verbose = true;
    else
      path = argv[i];
  }
  std::optional<Solver::ClassicBook> book;
  if (!bookPath.empty()) {
    book.emplace();
    const std::string error = book->Load(bookPath);
    if (!error.empty()) {
      std::fprintf(stderr, "solver_exact_bench: %s\n", error.c_str());
      return 1;
    }
  }
  const auto samples = Samples(path, wanted);
  Solver::TranspositionTable table(Solver::kDefaultTableBits);
  std::vector<double> seconds;
  std::uint64_t nodes = 0;
  for (const Sample& sample : samples) {
    table.Clear();
    Solver::ClassicSolver solver(table, book ? &*book : nullptr);
    const double start = ThreadSeconds();
    const int score = solver.Solve(sample.position);
    seconds.push_back(ThreadSeconds() - start);
    nodes += solver.Nodes();
    if (verbose)
      std::printf("%-15s score %3d  %8.3f s  %12llu nodes\n", sample.moves.c_str(), score, seconds.back(),
                  static_cast<unsigned long long>(solver.Nodes()));
  }
  double total = 0;
  for (double s : seconds) total += s;
  std::sort(seconds.begin(), seconds.end());
  std::printf("%zu positions of 5 to 14 counters: mean %.3f s, median %.3f s, worst %.3f s, %.3g nodes/s\n",
              seconds.size(), total / static_cast<double>(seconds.size()), seconds[seconds.size() / 2], seconds.back(),
              static_cast<double>(nodes) / total);
  return 0;
}

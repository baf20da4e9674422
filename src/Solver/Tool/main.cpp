// zelvane-solve: solves classic positions read from standard input, one a
// line as 1-based column digits ("4453"), and prints for each the outcome for
// the side to move; with --exact also the exact score and each column's score.
// A bad line is reported on standard error and skipped; the exit code is 1 if
// any line was refused, 2 for a bad command line.
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>

#include "Solver/MoveLine.h"
#include "Solver/Solver.h"

namespace {

constexpr int kTableBits = 24;  // 128 MiB

constexpr std::string_view kUsage =
    "usage: zelvane-solve [--exact] [--stats]\n"
    "Reads positions from standard input, one a line as the columns played (1 to 7, e.g. 4453),\n"
    "and prints the outcome for the side to move: win, draw or loss. With --exact it also prints\n"
    "the score (22 minus the winner's counters at the win; positive: the side to move wins) and\n"
    "the score of playing each column ('-' for a full column). --stats adds the positions searched\n"
    "and the time taken.\n";

void PrintExact(Solver::ClassicSolver& solver, const Solver::Position& position) {
  std::cout << " score " << solver.Solve(position) << " columns";
  for (const auto& score : solver.ColumnScores(position)) {
    std::cout << ' ';
    if (score)
      std::cout << *score;
    else
      std::cout << '-';
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool exact = false;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--exact") {
      exact = true;
    } else if (arg == "--stats") {
      stats = true;
    } else {
      std::cerr << (arg == "--help" ? "" : "zelvane-solve: unknown argument '" + std::string(arg) + "'\n") << kUsage;
      return arg == "--help" ? 0 : 2;
    }
  }
  Solver::TranspositionTable table(kTableBits);
  Solver::ClassicSolver solver(table);
  bool refused = false;
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    const Solver::ParsedLine parsed = Solver::ParseMoveLine(line);
    if (!parsed.error.empty()) {
      std::cerr << "zelvane-solve: line " << number << ": " << parsed.error << "\n";
      refused = true;
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodesBefore = solver.Nodes();
    std::cout << (parsed.moves.empty() ? "(empty)" : parsed.moves) << ' '
              << Solver::OutcomeWord(solver.SolveOutcome(parsed.position));
    if (exact) PrintExact(solver, parsed.position);
    if (stats) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const auto nodes = solver.Nodes() - nodesBefore;
      std::cout << " nodes " << nodes << " seconds " << seconds << " nodes/s " << nodes / seconds;
    }
    std::cout << std::endl;
  }
  return refused ? 1 : 0;
}

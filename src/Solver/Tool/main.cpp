// zelvane-solve: solves classic positions read from standard input, one a
// line as 1-based column digits ("4453"), and prints for each the outcome for
// the side to move; with --exact also the exact score and each column's score.
// The opening book answers positions of up to its counters at once (each
// column's outcome) and speeds up the exact scores of the others.
// A bad line is reported on standard error and skipped; the exit code is 1 if
// any line was refused, 2 for a bad command line or a book that cannot be read.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Solver/MoveLine.h"
#include "Solver/Solver.h"

namespace {

constexpr std::string_view kUsage =
    "usage: zelvane-solve [--exact | --columns] [--stats] [--book <file> | --no-book]\n"
    "Reads positions from standard input, one a line as the columns played (1 to 7, e.g. 4453),\n"
    "and prints the outcome for the side to move: win, draw or loss. With --exact it also prints\n"
    "the score (22 minus the winner's counters at the win; positive: the side to move wins) and\n"
    "the score of playing each column ('-' for a full column). --stats adds the positions searched\n"
    "and the time taken. The opening book (by default OpeningBook-Classic.dat beside the program or\n"
    "in ../share/zelvane) answers positions of up to 8 counters at once and speeds up --exact.\n"
    "--columns adds each column's outcome ('win', 'draw', 'loss', '-' for a full column): from the\n"
    "book below 8 counters, else from the solver.\n";

// The book beside the program, or where an installation puts it; empty when
// neither is there.
std::string DefaultBookPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (const char* relative : {"OpeningBook-Classic.dat", "../share/zelvane/OpeningBook-Classic.dat"}) {
    const std::filesystem::path candidate = program.parent_path() / relative;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return {};
}

// Each column's outcome, from the book where it knows the position after the
// column, else from the solver.
void PrintColumnOutcomes(Solver::ClassicSolver& solver, const Solver::ClassicBook& book,
                         const Solver::Position& position) {
  std::string columns;
  for (int c = 0; c < Solver::Position::kWidth; ++c) {
    columns += ' ';
    if (!position.CanPlay(c)) {
      columns += '-';
      continue;
    }
    if (position.IsWinningMove(c)) {
      columns += "win";
      continue;
    }
    Solver::Position next = position;
    next.PlayColumn(c);
    const auto known = book.Find(next);
    const Solver::Outcome reply = known ? *known : solver.SolveOutcome(next);
    columns += Solver::OutcomeWord(static_cast<Solver::Outcome>(-static_cast<int>(reply)));
  }
  std::cout << " columns" << columns;
}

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
  bool columns = false;
  bool stats = false;
  std::optional<std::string> bookPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--exact") {
      exact = true;
    } else if (arg == "--columns") {
      columns = true;
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg == "--book" && i + 1 < argc) {
      bookPath = argv[++i];
    } else if (arg == "--no-book") {
      bookPath = "";
    } else {
      std::cerr << (arg == "--help" ? "" : "zelvane-solve: unknown argument '" + std::string(arg) + "'\n") << kUsage;
      return arg == "--help" ? 0 : 2;
    }
  }
  if (!bookPath) bookPath = DefaultBookPath();
  Solver::ClassicBook book;
  if (!bookPath->empty()) {
    if (const std::string error = book.Load(*bookPath); !error.empty()) {
      std::cerr << "zelvane-solve: " << error << "\n";
      return 2;
    }
  }
  Solver::TranspositionTable table(Solver::kDefaultTableBits);
  Solver::ClassicSolver solver(table, book.Empty() ? nullptr : &book);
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
    if (exact)
      PrintExact(solver, parsed.position);
    else if (columns)
      PrintColumnOutcomes(solver, book, parsed.position);
    if (stats) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const auto nodes = solver.Nodes() - nodesBefore;
      std::cout << " nodes " << nodes << " seconds " << seconds << " nodes/s " << nodes / seconds;
    }
    std::cout << std::endl;
  }
  return refused ? 1 : 0;
}

// zelvane-bookgen: writes the classic opening book, every position of eight
// counters with its outcome for the side to move, solved perfectly.
//
//   zelvane-bookgen <book file> [--threads N] [--table-bits B] [--counters C]
//                   [--first <file>] [--budget N]
//
// Each solved position is appended at once to "<book file>.part", so an
// interrupted run picks up where it stopped; entries already in the book file
// count as solved too, so a partial book can be completed later. At the end
// the book is written in walk order and the progress file removed. --first
// names a file of move lines (as zelvane-solve reads them): the positions
// that follow from them are solved before the others. Positions are first
// tried with a budget of N nodes each (default 200000, 0 for none) and those
// that need more are solved after all the others, so that a partial book
// holds as many positions as the time allowed; these are listed in
// "<book file>.deferred", so that a run after an interruption does not try
// them with the budget again. The threads share one
// transposition table of 2^B slots (8 bytes each).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Solver/GridText.h"
#include "Solver/MoveLine.h"
#include "Solver/OpeningPositions.h"
#include "Solver/Solver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string book;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int tableBits = 20;
  int counters = 8;
  std::string first;
  std::uint64_t budget = 200000;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--threads" && hasValue)
      options.threads = std::stoi(argv[++i]);
    else if (arg == "--table-bits" && hasValue)
      options.tableBits = std::stoi(argv[++i]);
    else if (arg == "--counters" && hasValue)
      options.counters = std::stoi(argv[++i]);
    else if (arg == "--budget" && hasValue)
      options.budget = std::stoull(argv[++i]);
    else if (arg == "--first" && hasValue)
      options.first = argv[++i];
    else if (options.book.empty() && !arg.starts_with("--"))
      options.book = arg;
    else
      return false;
  }
  return !options.book.empty() && options.threads > 0;
}

// The lines of an earlier, interrupted run: position text to outcome word.
std::unordered_map<std::string, std::string> ReadProgress(const std::string& path) {
  std::unordered_map<std::string, std::string> done;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.rfind(',');
    const std::string word = comma == std::string::npos ? "" : line.substr(comma + 1);
    // A line cut short by the interruption is solved again.
    if (Solver::OutcomeFromWord(word)) done[line.substr(0, comma)] = word;
  }
  return done;
}

// The canonical keys of the positions of `counters` counters that follow from
// the move lines in the file at `path`.
std::unordered_set<Solver::Bitboard> Followers(const std::string& path, int counters) {
  std::unordered_set<Solver::Bitboard> keys;
  std::ifstream in(path);
  std::string line;
  std::vector<Solver::Position> frontier;
  while (std::getline(in, line)) {
    const auto parsed = Solver::ParseMoveLine(line);
    if (parsed.error.empty()) frontier.push_back(parsed.position);
  }
  while (!frontier.empty()) {
    const Solver::Position p = frontier.back();
    frontier.pop_back();
    if (p.MoveCount() >= counters) {
      keys.insert(p.CanonicalKey());
      continue;
    }
    for (int c = 0; c < Solver::Position::kWidth; ++c) {
      if (!p.CanPlay(c) || p.IsWinningMove(c)) continue;
      Solver::Position next = p;
      next.PlayColumn(c);
      frontier.push_back(next);
    }
  }
  return keys;
}

// The position texts listed in a file, one a line.
std::unordered_set<std::string> ReadLines(const std::string& path) {
  std::unordered_set<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

class Generator {
 public:
  Generator(const Options& options, std::vector<std::string> texts, std::vector<Solver::Position> todo)
      : options(options),
        table(options.tableBits),
        texts(std::move(texts)),
        todo(std::move(todo)),
        progress(options.book + ".part", std::ios::app),
        deferredFile(options.book + ".deferred", std::ios::app) {
    const auto known = ReadLines(options.book + ".deferred");
    for (std::size_t i = 0; i < this->todo.size(); ++i)
      (known.contains(this->texts[i]) ? deferred : order).push_back(i);
  }

  bool Run() {
    if (!progress || !deferredFile) return false;
    if (options.budget == 0) {
      order.insert(order.end(), deferred.begin(), deferred.end());
      deferred.clear();
    }
    RunPass(options.budget);
    if (options.budget > 0) {
      std::sort(deferred.begin(), deferred.end());
      std::fprintf(stderr, "%zu positions need more than %llu nodes: solving them now\n", deferred.size(),
                   static_cast<unsigned long long>(options.budget));
      order = std::move(deferred);
      RunPass(0);
    }
    return static_cast<bool>(progress);
  }
  std::uint64_t Nodes() const { return nodes; }

 private:
  // Solves the positions of `order` on every thread; a budget of 0 means none.
  void RunPass(std::uint64_t budget) {
    next = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < options.threads; ++t) workers.emplace_back([this, budget] { Work(budget); });
    for (auto& worker : workers) worker.join();
  }
  void Work(std::uint64_t budget) {
    Solver::ClassicSolver solver(table);
    for (std::size_t k; (k = next++) < order.size();) {
      const std::size_t i = order[k];
      const auto outcome =
          budget > 0 ? solver.TrySolveOutcome(todo[i], budget) : std::optional(solver.SolveOutcome(todo[i]));
      std::lock_guard lock(mutex);
      if (!outcome) {
        deferred.push_back(i);
        deferredFile << texts[i] << '\n' << std::flush;
        continue;
      }
      progress << texts[i] << ',' << Solver::OutcomeWord(*outcome) << '\n' << std::flush;
      if (++solved % 500 == 0) Report();
    }
    nodes += solver.Nodes();
  }
  void Report() {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr, "%zu of %zu solved in %.0f s (%.1f a second)\n", solved, todo.size(), seconds,
                 solved / seconds);
  }
  const Options& options;
  Solver::TranspositionTable table;
  std::vector<std::string> texts;
  std::vector<Solver::Position> todo;
  std::ofstream progress;
  std::ofstream deferredFile;
  std::mutex mutex;
  std::vector<std::size_t> order;     // indices into todo, in solving order
  std::vector<std::size_t> deferred;  // over the budget in the first pass
  std::atomic<std::size_t> next{0};
  std::size_t solved = 0;
  std::atomic<std::uint64_t> nodes{0};
  Clock::time_point start = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: zelvane-bookgen <book file> [--threads N] [--table-bits B] [--counters C] [--first <file>]"
                 " [--budget N]\n";
    return 2;
  }
  const auto started = Clock::now();
  const std::vector<Solver::Position> positions = Solver::OpeningPositions(options.counters);
  auto done = ReadProgress(options.book + ".part");
  done.merge(ReadProgress(options.book));
  std::vector<Solver::Position> ordered = positions;
  if (!options.first.empty()) {
    const auto first = Followers(options.first, options.counters);
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](const Solver::Position& p) { return first.contains(p.CanonicalKey()); });
  }
  std::vector<std::string> texts;
  std::vector<Solver::Position> todo;
  for (const auto& p : ordered) {
    std::string text = Solver::GridText(p);
    if (done.contains(text)) continue;
    texts.push_back(std::move(text));
    todo.push_back(p);
  }
  std::fprintf(stderr, "%zu positions, %zu solved earlier, %zu to solve with %d threads\n", positions.size(),
               positions.size() - todo.size(), todo.size(), options.threads);
  Generator generator(options, std::move(texts), std::move(todo));
  if (!generator.Run()) {
    std::cerr << "zelvane-bookgen: cannot write " << options.book << ".part\n";
    return 1;
  }
  done.merge(ReadProgress(options.book + ".part"));
  std::ofstream book(options.book + ".tmp");
  for (const auto& p : positions) {
    const std::string text = Solver::GridText(p);
    const auto found = done.find(text);
    if (found == done.end()) {
      std::cerr << "zelvane-bookgen: " << text << " was not solved; run again to finish\n";
      return 1;
    }
    book << text << ',' << found->second << '\n';
  }
  book.close();
  if (!book) {
    std::cerr << "zelvane-bookgen: cannot write " << options.book << "\n";
    return 1;
  }
  std::filesystem::rename(options.book + ".tmp", options.book);
  std::filesystem::remove(options.book + ".part");
  std::filesystem::remove(options.book + ".deferred");
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::fprintf(stderr, "%zu positions written to %s in %.0f s (this run), %.3g nodes\n", positions.size(),
               options.book.c_str(), seconds, static_cast<double>(generator.Nodes()));
  return 0;
}

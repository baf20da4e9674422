/*
 * Loads a book file into a map from each eight-counter position's canonical key to its outcome,
 * then answers outcomes for smaller positions. A position with a winning move is a win, one of
 * eight counters is looked up, and one with fewer is worked out by negamax over its playable
 * columns. Negamax results are cached in worked_out_, so Value changes state and is not const.
 */
#include "BookValues.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "Solver/GridText.h"

namespace Zelvane::Testing {

namespace {

// Every book entry must hold exactly this many counters, and Value's recursion stops when it
// reaches them.
constexpr int kBookCounters = 8;

Solver::Outcome Negated(Solver::Outcome outcome) {
  // Turns the opponent's outcome into the mover's by flipping the sign of its underlying value.
  return static_cast<Solver::Outcome>(-static_cast<int>(outcome));
}

}  // namespace

BookValues::BookValues(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // The last comma is used because the grid text itself separates its rows with commas.
    const auto comma = line.rfind(',');
    const auto position =
        comma == std::string::npos ? std::nullopt : Solver::PositionFromGridText(line.substr(0, comma));
    const auto outcome =
        comma == std::string::npos ? std::nullopt : Solver::OutcomeFromWord(std::string_view(line).substr(comma + 1));
    if (!position || !outcome || position->MoveCount() != kBookCounters)
      throw std::runtime_error(path + " line " + std::to_string(number) + " is not a book entry: " + line);
    // Mirror images share a canonical key, so emplace keeps only the first of two such lines.
    entries_.emplace(position->CanonicalKey(), *outcome);
  }
}

std::optional<Solver::Outcome> BookValues::Find(const Solver::Position& p) const {
  const auto found = entries_.find(p.CanonicalKey());
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::optional<Solver::Outcome> BookValues::Value(const Solver::Position& p) {
  // A winning move is checked first, so such a position is neither looked up nor searched.
  if (p.CanWinNext()) return Solver::Outcome::Win;
  if (p.MoveCount() >= kBookCounters) return Find(p);
  const std::uint64_t key = p.CanonicalKey();
  if (const auto known = worked_out_.find(key); known != worked_out_.end()) return known->second;
  auto best = Solver::Outcome::Loss;
  // The loop stops once a column wins, since nothing beats a win.
  for (int column = 0; column < Solver::Position::kWidth && best != Solver::Outcome::Win; ++column) {
    if (!p.CanPlay(column)) continue;
    Solver::Position next = p;
    next.PlayColumn(column);
    const auto reply = Value(next);
    // One missing book position makes the whole answer empty, and nothing is cached for it.
    if (!reply) return std::nullopt;
    best = std::max(best, Negated(*reply));
  }
  worked_out_.emplace(key, best);
  return best;
}

}  // namespace Zelvane::Testing

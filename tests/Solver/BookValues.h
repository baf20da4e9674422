// Values of classic positions of up to eight counters, worked out from the
// shipped opening book alone: the book's outcome at eight counters, negamax
// above them. As exact as the book is; the sample test re-solves part of the
// book with the solver to vouch for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "Solver/Solver.h"

namespace Zelvane::Testing {

class BookValues {
 public:
  // Reads a book file (grid text, then ",win", ",draw" or ",loss").
  // Throws std::runtime_error naming the first line that is not an entry.
  explicit BookValues(const std::string& path);

  // Distinct positions in the book, mirror images counted once.
  std::size_t Size() const { return entries_.size(); }
  // The book's outcome for an eight-counter position or its mirror image.
  std::optional<Solver::Outcome> Find(const Solver::Position& p) const;
  // The outcome for the side to move of `p`, which holds at most eight
  // counters and no line of four; empty when the book lacks a position the
  // negamax needs.
  std::optional<Solver::Outcome> Value(const Solver::Position& p);

 private:
  std::unordered_map<std::uint64_t, Solver::Outcome> entries_;
  std::unordered_map<std::uint64_t, Solver::Outcome> worked_out_;
};

}  // namespace Zelvane::Testing

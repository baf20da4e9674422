// The opening book of the classic grid as the solver reads it: the outcome for
// the side to move of every position of up to kCounters counters. The file
// holds the positions of exactly kCounters counters (one of each mirror pair,
// as zelvane-bookgen writes it: grid text, a comma, "win", "draw" or "loss");
// the positions above them are worked out from them when the book is read.
//
// Threads: Load and Read need the book to themselves; Find only reads, from
// any number of threads at once.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Solver/Outcome.h"
#include "Solver/Position.h"

namespace Solver {

class ClassicBook {
 public:
  static constexpr int kCounters = 8;

  // Replaces the book by the file at `path`. Returns an empty text on success,
  // else why the file was refused (not readable, a line that is not an entry
  // of kCounters counters, or a position below them that the file does not
  // decide); a refused book is left empty. Never throws on bad content.
  std::string Load(const std::string& path);
  // The same from a stream; `source` names it in the error.
  std::string Read(std::istream& in, std::string_view source);

  // The outcome for the side to move of `p` or of its mirror image; empty
  // when `p` holds more than kCounters counters or the book is empty.
  std::optional<Outcome> Find(const Position& p) const {
    if (p.MoveCount() > kCounters) return std::nullopt;
    const auto found = outcomes.find(p.CanonicalKey());
    if (found == outcomes.end()) return std::nullopt;
    return found->second;
  }
  bool Empty() const { return outcomes.empty(); }

 private:
  // The outcome of `p` (fewer than kCounters counters) from its children;
  // false when a child is missing.
  bool WorkOut(const Position& p);

  std::unordered_map<Bitboard, Outcome> outcomes;
};

}  // namespace Solver

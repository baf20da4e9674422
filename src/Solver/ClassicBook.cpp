/*
 * Read parses each line into a position and its outcome, keyed by canonical key; WorkOut then
 * works out every shallower position from the empty grid as the best outcome over its children.
 * Every failure clears the map, so a refused book is left empty.
 */
#include "Solver/ClassicBook.h"

#include <fstream>

#include "Solver/GridText.h"

namespace Solver {

std::string ClassicBook::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    outcomes.clear();
    return "cannot read the book " + path;
  }
  return Read(in, path);
}

std::string ClassicBook::Read(std::istream& in, std::string_view source) {
  outcomes.clear();
  long number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Drops the carriage return of a line ended by CRLF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The grid text holds commas between rows, so only the last comma separates the outcome.
    const auto comma = line.rfind(',');
    const auto position = comma == std::string::npos ? std::nullopt : PositionFromGridText(line.substr(0, comma));
    const auto outcome =
        comma == std::string::npos ? std::nullopt : OutcomeFromWord(std::string_view(line).substr(comma + 1));
    if (!position || !outcome || position->MoveCount() != kCounters) {
      outcomes.clear();
      return std::string(source) + " line " + std::to_string(number) + " is not a book entry";
    }
    // emplace keeps the first outcome when a position or its mirror appears twice.
    outcomes.emplace(position->CanonicalKey(), *outcome);
  }
  if (!WorkOut(Position())) {
    outcomes.clear();
    return std::string(source) + " lacks positions of " + std::to_string(kCounters) + " counters";
  }
  return {};
}

bool ClassicBook::WorkOut(const Position& p) {
  if (outcomes.contains(p.CanonicalKey())) return true;
  if (p.MoveCount() >= kCounters) return false;
  Outcome best = Outcome::Loss;
  for (int column = 0; column < Position::kWidth; ++column) {
    if (!p.CanPlay(column)) continue;
    if (p.IsWinningMove(column)) {
      best = Outcome::Win;
      continue;  // the book has no entry for a position with a line
    }
    Position next = p;
    next.PlayColumn(column);
    // Recursing into every child, even after a win is found, requires the file to decide all of
    // them.
    if (!WorkOut(next)) return false;
    // This is the opponent's outcome: children Draw and Loss give Win, children Draw and Win give
    // Draw.
    const Outcome reply = outcomes.at(next.CanonicalKey());
    if (reply == Outcome::Loss)
      best = Outcome::Win;
    else if (reply == Outcome::Draw && best == Outcome::Loss)
      best = Outcome::Draw;
  }
  outcomes.emplace(p.CanonicalKey(), best);
  return true;
}

}  // namespace Solver

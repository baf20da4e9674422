// The review of a classic game: for each player, the first move that changed
// the theoretical value of the game for that player (won -> drawn, won ->
// lost or drawn -> lost), and a column that would have kept it.
//
// Threads: one call belongs to one thread; calls on other threads may share
// the book and the table. A game of 42 moves takes the solver up to a few
// seconds: call it off any thread that must stay responsive.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string_view>

#include "Solver/ClassicBook.h"
#include "Solver/Outcome.h"
#include "Solver/TranspositionTable.h"

namespace Solver {

struct TurningMove {
  int move = 0;    // 1-based, in the game
  int column = 0;  // 0-based
  Outcome before = Outcome::Win;
  Outcome after = Outcome::Draw;
  int kept = -1;  // a column (0-based, the nearest the centre) that kept `before`
};

struct GameReview {
  std::string_view error;  // not empty: the line was refused (ParseMoveLine's reasons)
  // The first player's (index 0) and the second's; empty: that player kept
  // the value throughout.
  std::array<std::optional<TurningMove>, 2> turning;
  bool stopped = false;  // the stop flag was seen: nothing to use
};

// Reviews the game of `moves` (1-based column digits, as ParseMoveLine reads
// them). `book` may be null.
GameReview ReviewGame(std::string_view moves, const ClassicBook* book, TranspositionTable& table,
                      const std::atomic<bool>* stop = nullptr);

}  // namespace Solver

// What a player coming back to an Internet game must do so that its grid
// and the server's agree again: the server tells the round's number and the
// moves of that round and of the one before ("resumeGame"); the moves it
// holds beyond this machine's are the opponent's, missed while away, and the
// moves this machine holds beyond the server's are its own, lost on the way.
// Pure functions; no I/O.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Tovrel/Zelvane/Connect4Grid/CounterType.h"

namespace Tovrel::Zelvane {

struct NetMove {
  Connect4Grid::CounterType type = Connect4Grid::CounterType::None;
  int column = -1;
  bool operator==(const NetMove&) const = default;
};

struct CatchUp {
  std::vector<NetMove> theirs;  // to play for the opponent, in order
  std::vector<NetMove> ours;    // to send to the server again, in order
};

// "type:column" pairs separated by commas ("" is no move); nothing for any
// other text, a type outside 0 to 3 or a column outside 0 to 9.
std::optional<std::vector<NetMove>> ParseMoves(std::string_view text);

// `local` and `local_previous` hold this machine's moves of its round
// `local_round` (from 1) and of the round before; `server` and `previous` the
// server's moves of its round `server_round` and of the round before.
// Either side may be a round ahead: the opponent's move, or this machine's
// own lost move, ended a round that the other side has not seen end.
// Nothing when the two histories cannot be joined.
std::optional<CatchUp> PlanCatchUp(int local_round, const std::vector<NetMove>& local,
                                   const std::vector<NetMove>& local_previous, int server_round,
                                   const std::vector<NetMove>& server, const std::vector<NetMove>& previous);

}  // namespace Tovrel::Zelvane

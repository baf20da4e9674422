/*
 * Reads the server's move text and works out how this machine rejoins a running Internet game.
 * ParseMoves turns comma-separated "type:column" pairs into NetMoves. PlanCatchUp compares the two
 * sides' round numbers and uses IsPrefix to find which history continues the other's. It returns
 * the extra moves either as the opponent's to play here or as this machine's to send again.
 */
#include "Tovrel/Zelvane/GameCatchUp.h"

#include <algorithm>
#include <charconv>

namespace Tovrel::Zelvane {
namespace {

// Accepts only a text that is entirely a decimal number from 0 to high. "7x" gives nothing because
// from_chars stops before the 'x', and "-1" is read but fails the range check.
std::optional<int> Number(std::string_view text, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > high) {
    return std::nullopt;
  }
  return value;
}

// An empty `shorter` is a prefix of anything, so a side that has no moves yet always matches.
bool IsPrefix(const std::vector<NetMove>& shorter, const std::vector<NetMove>& longer) {
  return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

}  // namespace

std::optional<std::vector<NetMove>> ParseMoves(std::string_view text) {
  std::vector<NetMove> moves;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    // When there is no comma, substr(0, npos) takes the rest of the text as the last pair.
    const std::string_view pair = text.substr(0, comma);
    const std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto type = Number(pair.substr(0, colon), 3);
    // Everything after the first colon must be the column, so "1:2:3" is refused.
    const auto column = Number(pair.substr(colon + 1), 9);
    if (!type || !column) return std::nullopt;
    moves.push_back({static_cast<Connect4Grid::CounterType>(*type), *column});
    if (comma == std::string_view::npos) break;
    // For "1:4,2:5" the first pass reads "1:4" and leaves "2:5", and the second pass finds no
    // comma and stops, giving two moves.
    text = text.substr(comma + 1);
    if (text.empty()) return std::nullopt;  // a trailing comma
  }
  return moves;
}

std::optional<CatchUp> PlanCatchUp(int local_round, const std::vector<NetMove>& local,
                                   const std::vector<NetMove>& local_previous, int server_round,
                                   const std::vector<NetMove>& server, const std::vector<NetMove>& previous) {
  CatchUp plan;
  // In the same round, whichever list starts with the other is behind. For example, local [a,b]
  // and server [a,b,c] give theirs = [c], and two equal lists give an empty plan.
  if (server_round == local_round) {
    if (IsPrefix(local, server)) {
      plan.theirs.assign(server.begin() + static_cast<std::ptrdiff_t>(local.size()), server.end());
      return plan;
    }
    // This is reached only when local is strictly longer than server, because equal lists were
    // taken above.
    if (IsPrefix(server, local)) {
      plan.ours.assign(local.begin() + static_cast<std::ptrdiff_t>(server.size()), local.end());
      return plan;
    }
    // Moves that differ within the same round cannot be joined.
    return std::nullopt;
  }
  // The opponent's move ended the round while this machine was away; the
  // new round's moves, if any, are the opponent's too.
  if (server_round == local_round + 1 && IsPrefix(local, previous)) {
    // Example: local round 3 holds [a], and the server is at round 4 with previous [a,b] and
    // server [c]; theirs becomes [b,c].
    plan.theirs.assign(previous.begin() + static_cast<std::ptrdiff_t>(local.size()), previous.end());
    plan.theirs.insert(plan.theirs.end(), server.begin(), server.end());
    return plan;
  }
  // This machine's move ended the round but never reached the server; the
  // new round's moves, if any, are this machine's too.
  if (server_round == local_round - 1 && IsPrefix(server, local_previous)) {
    // Example: local round 4 holds [c] with local_previous [a,b], and the server is at round 3
    // with [a]; ours becomes [b,c].
    plan.ours.assign(local_previous.begin() + static_cast<std::ptrdiff_t>(server.size()), local_previous.end());
    plan.ours.insert(plan.ours.end(), local.begin(), local.end());
    return plan;
  }
  // Rounds more than one apart, or histories that do not continue each other, give nothing.
  return std::nullopt;
}

}  // namespace Tovrel::Zelvane

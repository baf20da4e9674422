/*
 * Translates actions to and from their wire names through one table indexed by the enumeration's
 * value. FromString searches the table for an exact, case-sensitive match. ToString checks the
 * index before reading.
 */
#include "Tovrel/Net/Action.h"

#include <array>

namespace Tovrel::Net {
namespace {

// Entry i is the wire name of the action whose value is i. A new action is appended here and in
// the enumeration together, with the size raised to match.
constexpr std::array<std::string_view, 33> kWireNames = {
    "unknown",     "error",       "login",       "logout",       "message",   "chat",   "afk",
    "users",       "rooms",       "createRoom",  "joinRoom",     "leaveRoom", "ready",  "startGame",
    "leaveGame",   "startRound",  "dropCounter", "roundTimeOut", "score",     "resign", "rematch",
    "resumeToken", "away",        "back",        "resumeGame",   "forfeit",   "watch",  "unwatch",
    "watchers",    "leaderboard", "games",       "record",       "quickMatch"};

}  // namespace

Action FromString(std::string_view name) {
  for (std::size_t i = 0; i < kWireNames.size(); ++i) {
    if (kWireNames[i] == name) return static_cast<Action>(i);
  }
  // Any name not in the table, including a different capitalisation, gives Unknown.
  return Action::Unknown;
}

std::string_view ToString(Action action) {
  const auto index = static_cast<std::size_t>(action);
  return index < kWireNames.size() ? kWireNames[index] : std::string_view{};
}

}  // namespace Tovrel::Net

// The vocabulary that the client and the game server speak: an action kind
// and its text arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tovrel::Net {

// The kind of a message; the comment is its wire name (case-sensitive).
enum class Action : std::uint8_t {
  Unknown = 0,        // "unknown"
  Error = 1,          // "error"
  Login = 2,          // "login"
  Logout = 3,         // "logout"
  Message = 4,        // "message"
  Chat = 5,           // "chat"
  Afk = 6,            // "afk"
  Users = 7,          // "users"
  Rooms = 8,          // "rooms"
  CreateRoom = 9,     // "createRoom"
  JoinRoom = 10,      // "joinRoom"
  LeaveRoom = 11,     // "leaveRoom"
  Ready = 12,         // "ready"
  StartGame = 13,     // "startGame"
  LeaveGame = 14,     // "leaveGame"
  StartRound = 15,    // "startRound"
  DropCounter = 16,   // "dropCounter"
  RoundTimeOut = 17,  // "roundTimeOut"
  Score = 18,         // "score"
  // Extensions: sent by the server only to clients that announced them at
  // login ("ext"), and understood from those clients only.
  Resign = 19,       // "resign"
  Rematch = 20,      // "rematch"
  ResumeToken = 21,  // "resumeToken"
  Away = 22,         // "away"
  Back = 23,         // "back"
  ResumeGame = 24,   // "resumeGame"
  Forfeit = 25,      // "forfeit"
  Watch = 26,        // "watch"
  Unwatch = 27,      // "unwatch"
  Watchers = 28,     // "watchers"
  // Extension "ratings" (see the server's Extensions.h).
  Leaderboard = 29,  // "leaderboard"
  Games = 30,        // "games"
  Record = 31,       // "record"
  QuickMatch = 32,   // "quickMatch"
};

// Argument name to value. Numbers travel as decimal text, booleans as
// "yes" / "no".
using ActionArgs = std::unordered_map<std::string, std::string>;

// The action whose wire name is exactly `name`; anything else is Unknown.
Action FromString(std::string_view name);

// The wire name of `action`; empty for a value outside the enumeration.
std::string_view ToString(Action action);

}  // namespace Tovrel::Net

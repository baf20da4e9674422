// The "errno" values of the server's "error" actions. Every "error" also
// carries a readable "msg". The client knows only 100 (it sends it for a
// packet that is not JSON) and 201 (its connection screen then points to the
// download page); the others are for people and logs.
#pragma once

namespace Tovrel::Server {

enum class ErrorCode : int {
  Malformed = 100,        // not JSON, wrong shape, unknown action or missing argument
  NotLoggedIn = 101,      // an action other than "login" before the login
  TimeLimit = 102,        // no login in time, or idle too long
  VersionTooOld = 201,    // "version" below the server's minimum
  BadCredentials = 202,   // unknown user (registration off) or wrong password
  BadUserName = 203,      // not 2 to 12 letters, digits, "_", "." or "-"
  ServerFull = 204,       // the configured number of users is reached
  AlreadyLoggedIn = 205,  // a second "login" on the same connection
  ResumeRefused = 206,    // a resume token unknown, spent, expired or another player's
  NoSuchRoom = 300,       // "joinRoom" with an id that names no room
  RoomFull = 301,         // both seats taken
  AlreadyInRoom = 302,    // "createRoom" / "joinRoom" while in a room
  BadRules = 303,         // "rules" that the game model does not accept
  NotInRoom = 304,        // "leaveRoom" / "ready" outside a room
  NotYourTurn = 305,      // "dropCounter" from the player not to move
  IllegalMove = 306,      // "dropCounter" that the grid refuses
  TooManyRooms = 307,     // the configured number of rooms is reached
  NotPlaying = 308,       // a game action outside a game
  ScoreMismatch = 309,    // "score" differs from the server's tally
  NoTimeOut = 310,        // "roundTimeOut" while the mover still has time
  NoSuchGame = 311,       // "record" with an id that names no stored game
  UnknownVariant = 312,   // "leaderboard" of a variant the game does not have
  QueueFull = 313,        // "quickMatch" while the configured number of players wait
  WatchersFull = 320,     // "watch" of a game that has as many watchers as allowed
  RoomServerGone = 330,   // the cluster node of one's room stopped: the room and its game are gone
  Flooding = 400,         // too many actions or chat lines too fast
  TooManyRequests = 401,  // "leaderboard", "games" or "record" too often (the connection stays)
};

}  // namespace Tovrel::Server

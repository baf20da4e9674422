// A finished network game as the server keeps it, read back for replay: the
// list of a player's last games ("games" answer of the "ratings" extension)
// and a game's record ("record" answer: one game record line per round), and
// the position a replay shows (round, moves played in it).
//
// Game list text: "id:variant:white:black:result:finished;..." where result
// is "white", "black" or "draw" and finished is Unix seconds. Names and
// variants hold no ':' or ';'.
//
// Plain values and pure functions: no SDL, GL or network; any thread. The
// parsers never throw except std::bad_alloc.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tovrel/Zelvane/GameRecord.h"

namespace Tovrel::Zelvane {

struct ListedGame {
  long long id = 0;
  std::string variant, white, black;
  std::string result;      // "white", "black" or "draw"
  long long finished = 0;  // Unix seconds
  bool operator==(const ListedGame&) const = default;
};

// More entries than this are refused: the server lists 20.
inline constexpr std::size_t kMaxListedGames = 100;
// A record of more rounds is refused: the server keeps at most 500.
inline constexpr std::size_t kMaxReplayRounds = 500;

// The games of a list text, newest first as given; an empty text is an empty
// list. Nothing (with the reason in `error`) for a malformed entry, an id
// that is not a positive number, an unknown result or too many entries.
std::optional<std::vector<ListedGame>> ParseGameList(std::string_view text, std::string* error = nullptr);

// A kept game: its players, its result ("white", "black" or "draw") and its
// rounds.
struct ReplayedGame {
  std::string white, black, result;
  std::vector<GameRecord> rounds;
};

// The game of a record text: each line is read by ParseGameRecord (the
// server's facts beside the record are ignored there), the players and the
// result are the first line's "white", "black" and "result". Nothing (with
// the reason in `error`) for an empty text, a line that is not a record or
// replays wrong, rounds of different variants, too many rounds, or a first
// line without the players or a known result.
std::optional<ReplayedGame> ParseReplayedGame(std::string_view text, std::string* error = nullptr);

// Where a replay stands: a round and the number of its moves shown (0, the
// start, to all of them, the end). Steps past either end change nothing.
class ReplayCursor {
 public:
  enum class Step { Start, Back, Forward, End, PreviousRound, NextRound };
  // One entry per round: its number of moves. At least one round.
  explicit ReplayCursor(std::vector<std::size_t> round_moves);
  // Whether the step moved the cursor. A new round begins at its start.
  bool Go(Step step);
  std::size_t Round() const { return round_; }
  std::size_t Rounds() const { return moves_.size(); }
  std::size_t Move() const { return move_; }
  std::size_t Moves() const { return moves_[round_]; }

 private:
  std::vector<std::size_t> moves_;
  std::size_t round_ = 0, move_ = 0;
};

// The texts the replay and the lobby's list of games show (English, their
// keys in the translations).
inline constexpr const char* kReplayMove = "Move {} of {}";
inline constexpr const char* kReplayRoundMove = "Round {} of {}, move {} of {}";
inline constexpr const char* kReplayWon = "{} won";
inline constexpr const char* kReplayDraw = "Draw";
inline constexpr const char* kGamesOf = "Games of {}";
inline constexpr const char* kNoGamesOf = "No games kept for {}.";
inline constexpr const char* kGamesAsked = "Asking the server...";
inline constexpr const char* kGameWon = "Won";
inline constexpr const char* kGameLost = "Lost";
inline constexpr const char* kReplayButton = "Replay";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kNoSuchGame = "The server keeps no such game.";
inline constexpr const char* kTooManyRequests = "Too many requests: wait a few seconds and try again.";
inline constexpr const char* kNoGamesKept = "This server does not keep games.";
inline constexpr const char* kBadGameList = "The server's list of games could not be read.";
inline constexpr const char* kBadRecord = "This game's record cannot be replayed.";
std::span<const char* const> ReplayTexts();

}  // namespace Tovrel::Zelvane

// One game in progress as the server keeps it: its own grid (the model the
// clients play with), whose turn it is, the scores and the clocks.
//
// The clocks follow the client's: a mover's time runs only while a move is
// awaited, not during the pause the clients show after a drop (0.5 s, 7 s
// after a round's last counter, 5 s after a round time-out).
//
// Threads: one at a time. Times are the caller's steady clock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Tovrel/Server/RateLimiter.h"
#include "Tovrel/Zelvane/Connect4Grid/IGrid.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Tovrel::Server {

using Zelvane::PlayerColour;

struct GameTiming {
  // How long past its time limit a mover may stay silent before it counts
  // as having left.
  Clock::duration grace = std::chrono::seconds(60);
  // The same for games without a time limit.
  Clock::duration unlimited_silence = std::chrono::minutes(30);
  // How much earlier than the server's clock a client may declare its
  // round time out (clocks drift by the network's delay).
  Clock::duration time_out_tolerance = std::chrono::seconds(2);
};

class Game {
 public:
  enum class Move { Accepted, RoundOver, NotYourTurn, Illegal };
  enum class TimeOut { Accepted, Echo, Refused };
  struct Played {
    std::uint8_t type = 0, column = 0;
  };
  // A round as the game's record keeps it.
  struct PlayedRound {
    bool whites_start = true;
    std::vector<Played> moves;
    std::array<Clock::duration, 2> used{};  // each colour's thinking time
  };
  // Rounds beyond this many are played but not kept for the record.
  static constexpr std::size_t kMaxKeptRounds = 500;

  // Starts the first round; the rules say who starts it. Throws
  // std::runtime_error for rules the model does not know.
  Game(const Zelvane::GameRules& rules, GameTiming timing, Clock::time_point now);

  PlayerColour Mover() const;
  // `type` and `column` as the wire carries them (decimal text).
  Move Drop(PlayerColour by, std::string_view type, std::string_view column, Clock::time_point now);
  // The mover's time for the round ran out (sent by the mover), or the
  // opponent's answer to that news (an echo, to be ignored).
  TimeOut RoundTimeOut(PlayerColour by, Clock::time_point now);
  // Whether a reported score equals the tally.
  bool ScoreMatches(std::string_view whites, std::string_view blacks) const;
  int Score(PlayerColour colour) const { return scores_[Index(colour)]; }
  // The mover has let its time limit (or the unlimited silence) pass by
  // more than the grace.
  bool MoverIsSilent(Clock::time_point now) const;

  // Both clocks stop (a player's connection dropped) and run again; moves
  // stay allowed meanwhile. Pausing twice, or resuming a running game,
  // changes nothing.
  void Pause(Clock::time_point now);
  void Resume(Clock::time_point now);
  bool Paused() const { return paused_at_.has_value(); }

  // What a player coming back needs: the round's number (from 1), who
  // started it, and its moves and those of the round before, in order.
  int Round() const { return round_; }
  bool WhitesStartRound() const { return whites_start_; }
  const std::vector<Played>& RoundMoves() const { return moves_; }
  const std::vector<Played>& PreviousRoundMoves() const { return previous_moves_; }
  // What each colour (White, Black) has left on its clock now: of the turn
  // for the mover with a turn limit (the other's is whole), of the round
  // with a round limit; zero without a limit. Never below zero.
  std::array<Clock::duration, 2> TimeLeft(Clock::time_point now) const;
  // Every round so far, the current one last when it has a move.
  std::vector<PlayedRound> Rounds() const;

 private:
  static std::size_t Index(PlayerColour colour) { return static_cast<std::size_t>(colour); }
  void StartRound(Clock::time_point now, Clock::duration pause);
  Clock::duration MoverClock(Clock::time_point now) const;
  Clock::duration MoverLimit() const;

  Zelvane::GameRules rules_;
  GameTiming timing_;
  std::shared_ptr<Zelvane::Connect4Grid::IGrid> grid_;
  bool whites_start_;
  bool round_whites_start_ = true;
  std::vector<PlayedRound> rounds_;  // finished
  std::array<int, 2> scores_{};
  std::array<Clock::duration, 2> used_{};
  Clock::time_point awaited_since_;
  std::optional<Clock::time_point> paused_at_;
  int round_ = 0;
  std::vector<Played> moves_, previous_moves_;
  bool echo_expected_ = false;
  PlayerColour echo_from_ = PlayerColour::White;
};

}  // namespace Tovrel::Server

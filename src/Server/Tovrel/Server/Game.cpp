/*
 * Keeps one network game on the server: it owns a grid made from the rules, checks each drop
 * against it, adds the grid's points to the tally when a round ends, and runs the clocks.
 * awaited_since_ marks when the mover's time starts running (it may lie in the future while the
 * clients show a pause), used_ adds up each colour's time in the round, and paused_at_ freezes
 * both. Drop and RoundTimeOut both end a round through StartRound, which keeps the finished round
 * for the record and lets the other colour start.
 */
#include "Tovrel/Server/Game.h"

#include <algorithm>

#include "Tovrel/Server/Args.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace Tovrel::Server {
namespace {

using namespace std::chrono_literals;
using Zelvane::Connect4Grid::CounterType;

constexpr Clock::duration kDropPause = 500ms;
constexpr Clock::duration kRoundEndPause = 7s;
constexpr Clock::duration kTimeOutPause = 5s;

// Converts the rules' float seconds, such as 2.5, into Clock ticks.
Clock::duration Seconds(float seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

PlayerColour Other(PlayerColour colour) {
  return colour == PlayerColour::White ? PlayerColour::Black : PlayerColour::White;
}

}  // namespace

Game::Game(const Zelvane::GameRules& rules, GameTiming timing, Clock::time_point now)
    : rules_(rules),
      timing_(timing),
      grid_(Zelvane::GridFactory::MakeGridForRules(rules.gameRule)),
      whites_start_(rules.whitesStart) {
  // No pause before the first round; StartRound raises round_ to 1.
  StartRound(now, 0s);
}

void Game::StartRound(Clock::time_point now, Clock::duration pause) {
  // The round_ > 0 test skips the constructor's call, which has no ended round to keep;
  // round_whites_start_ still names the ended round's starter here.
  if (round_ > 0 && rounds_.size() < kMaxKeptRounds) rounds_.push_back({round_whites_start_, moves_, used_});
  round_whites_start_ = whites_start_;
  grid_->StartRound(whites_start_);
  used_ = {};
  // The mover's clock starts only after the pause the clients show.
  awaited_since_ = now + pause;
  ++round_;
  previous_moves_ = std::move(moves_);
  moves_.clear();
}

void Game::Pause(Clock::time_point now) {
  // A second Pause keeps the first time, so the stop is measured from the first.
  if (!paused_at_) paused_at_ = now;
}

void Game::Resume(Clock::time_point now) {
  if (!paused_at_) return;
  // A wait that began before the pause goes on where it stopped; one that a
  // move during the pause began starts now at the earliest.
  if (awaited_since_ <= *paused_at_) {
    // Example: awaited since 10 s, paused at 14 s, resumed at 20 s gives 16 s, so the 4 s already
    // used stay used.
    awaited_since_ += now - *paused_at_;
  } else {
    // Example: a drop at 15 s during the pause set 15.5 s; a resume at 20 s moves it to 20 s.
    awaited_since_ = std::max(awaited_since_, now);
  }
  paused_at_.reset();
}

std::vector<Game::PlayedRound> Game::Rounds() const {
  std::vector<PlayedRound> rounds = rounds_;
  // The current round is added to a copy only when it has a move, so rounds_ itself holds only
  // finished rounds.
  if (!moves_.empty() && rounds.size() < kMaxKeptRounds) rounds.push_back({round_whites_start_, moves_, used_});
  return rounds;
}

PlayerColour Game::Mover() const {
  return grid_->IsWhitesTurn() ? PlayerColour::White : PlayerColour::Black;
}

Clock::duration Game::MoverClock(Clock::time_point now) const {
  if (paused_at_) now = std::min(now, *paused_at_);
  // During the pause after a drop, awaited_since_ is still ahead of now, and the wait counts as
  // zero.
  const Clock::duration waiting = now > awaited_since_ ? now - awaited_since_ : 0s;
  // A turn limit counts only this turn; a round limit adds the mover's earlier time in this round.
  return rules_.turnTimeLimit > 0 ? waiting : used_[Index(Mover())] + waiting;
}

std::array<Clock::duration, 2> Game::TimeLeft(Clock::time_point now) const {
  std::array<Clock::duration, 2> left{};
  if (rules_.turnTimeLimit <= 0 && rules_.roundTimeLimit <= 0) return left;
  const bool turns = rules_.turnTimeLimit > 0;
  const Clock::duration limit = Seconds(turns ? rules_.turnTimeLimit : rules_.roundTimeLimit);
  for (PlayerColour colour : {PlayerColour::White, PlayerColour::Black}) {
    // Example with a 60 s round limit: White has used 20 s, and Black, to move, has used 30 s and
    // waited 5 s; this gives White 40 s and Black 25 s.
    const Clock::duration used = colour == Mover() ? MoverClock(now)
                                 : turns           ? Clock::duration::zero()
                                                   : used_[Index(colour)];
    left[Index(colour)] = std::max(Clock::duration::zero(), limit - used);
  }
  return left;
}

Clock::duration Game::MoverLimit() const {
  if (rules_.turnTimeLimit > 0) return Seconds(rules_.turnTimeLimit);
  if (rules_.roundTimeLimit > 0) return Seconds(rules_.roundTimeLimit);
  // Without a limit, only the silence bound applies.
  return timing_.unlimited_silence;
}

Game::Move Game::Drop(PlayerColour by, std::string_view type_text, std::string_view column_text,
                      Clock::time_point now) {
  if (by != Mover()) return Move::NotYourTurn;
  const auto type = ToNumber<long long>(type_text);
  const auto column = ToNumber<long long>(column_text);
  // Non-numbers, counter types outside 0 to 3 and columns off the grid are refused before the grid
  // is asked.
  if (!type || !column || *type < 0 || *type > 3 || *column < 0 || *column >= grid_->GetColumns()) {
    return Move::Illegal;
  }
  const auto counter = static_cast<CounterType>(*type);
  const auto index = static_cast<std::uint8_t>(*column);
  if (!grid_->CanDropCounter(counter, index)) return Move::Illegal;

  const Clock::time_point clock_now = paused_at_ ? std::min(now, *paused_at_) : now;
  // Time is charged only up to the pause; a drop during the pause shown after a drop charges
  // nothing.
  if (clock_now > awaited_since_) used_[Index(by)] += clock_now - awaited_since_;
  // Any move clears the wait for a time-out echo.
  echo_expected_ = false;
  grid_->DropCounter(counter, index);
  moves_.push_back({static_cast<std::uint8_t>(*type), index});
  if (!grid_->IsGameOver()) {
    awaited_since_ = now + kDropPause;
    return Move::Accepted;
  }
  // scores_[0] is White's and scores_[1] is Black's, as ScoreMatches reads them.
  scores_[0] += grid_->GetPlayerPoints(PlayerColour::White);
  scores_[1] += grid_->GetPlayerPoints(PlayerColour::Black);
  // The other colour starts the next round, here and after a time-out.
  whites_start_ = !whites_start_;
  StartRound(now, kRoundEndPause);
  return Move::RoundOver;
}

Game::TimeOut Game::RoundTimeOut(PlayerColour by, Clock::time_point now) {
  // After an accepted time-out, the opponent's one answer is taken as an echo and costs nothing.
  if (echo_expected_ && by == echo_from_) {
    echo_expected_ = false;
    return TimeOut::Echo;
  }
  if (rules_.roundTimeLimit <= 0 || by != Mover()) return TimeOut::Refused;
  // Example: with a 60 s limit and a 2 s tolerance, a claim is accepted once the mover's clock
  // reaches 58 s.
  if (MoverClock(now) + timing_.time_out_tolerance < MoverLimit()) return TimeOut::Refused;
  scores_[Index(by)] -= 1;
  echo_expected_ = true;
  echo_from_ = Other(by);
  whites_start_ = !whites_start_;
  StartRound(now, kTimeOutPause);
  return TimeOut::Accepted;
}

bool Game::ScoreMatches(std::string_view whites, std::string_view blacks) const {
  // A reported score that is not a number yields an empty optional, which never equals the tally.
  return ToNumber<long long>(whites) == scores_[0] && ToNumber<long long>(blacks) == scores_[1];
}

bool Game::MoverIsSilent(Clock::time_point now) const {
  // Example: a 30 s turn limit with 60 s of grace makes the mover silent after 90 s.
  return MoverClock(now) > MoverLimit() + timing_.grace;
}

}  // namespace Tovrel::Server

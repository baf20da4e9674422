/*
 * Turns a finished game into its stored form and rates it. Each round is rebuilt as a game record
 * with that round's starter, written by RecordToJson, parsed again to add the game's facts, and
 * joined to the others by newlines. ExportGame later splits those lines and writes the storage's
 * id into each. RateGame first ages both players' ratings over their idle days, then rates each
 * player against the other's aged rating.
 */
#include "Tovrel/Server/GameArchive.h"

#include <nlohmann/json.hpp>

#include "Tovrel/Zelvane/GameRecord.h"

namespace Tovrel::Server {
namespace {

using Json = nlohmann::json;

constexpr long long kDay = 24 * 60 * 60;
constexpr long long kMostIdleDays = 365;

// The game's rules are copied with whitesStart replaced by who started this round.
Zelvane::GameRecord RoundRecord(const Zelvane::GameRules& rules, const Game::PlayedRound& round) {
  Zelvane::GameRecord record{rules, {}};
  record.rules.whitesStart = round.whites_start;
  for (const Game::Played& move : round.moves) {
    record.moves.push_back({static_cast<Zelvane::Connect4Grid::CounterType>(move.type), move.column});
  }
  return record;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

Rating ToRating(const StoredRating& stored) {
  return {stored.rating, stored.deviation, stored.volatility};
}

// Only the rating values, the game count and the update time change; every other stored field is
// kept.
StoredRating Stored(StoredRating before, const Rating& after, long long now) {
  before.rating = after.rating;
  before.deviation = after.deviation;
  before.volatility = after.volatility;
  ++before.games;
  before.updated = now;
  return before;
}

// The rating after the days without rated games since the last one.
Rating Rested(const StoredRating& stored, long long now, const RatingSettings& settings) {
  Rating rating = ToRating(stored);
  // A player never rated (updated not above zero), or a clock not past the last update, keeps the
  // stored rating.
  if (stored.updated <= 0 || now <= stored.updated) return rating;
  // Only whole days count, capped at a year: 2.9 days idle gives 2.
  const long long days = std::min((now - stored.updated) / kDay, kMostIdleDays);
  // Each idle day is a rating period with no results.
  for (long long day = 0; day < days; ++day) rating = Rated(rating, {}, settings);
  return rating;
}

}  // namespace

StoredGame ArchiveGame(const FinishedGame& game) {
  // The id stays 0 until the storage gives one, and the record starts empty.
  StoredGame stored{0,
                    Zelvane::GameRules::GetGameRuleSystemName(game.rules.gameRule),
                    game.white_key,
                    game.white,
                    game.black_key,
                    game.black,
                    game.result,
                    game.rated,
                    game.finished,
                    {}};
  int number = 0;
  for (const Game::PlayedRound& round : game.rounds) {
    // nlohmann::json keeps object keys in a sorted map, so the dump writes them in byte order, as
    // the header's line form shows.
    Json line = Json::parse(Zelvane::RecordToJson(RoundRecord(game.rules, round)));
    line["black"] = game.black;
    line["clocks"] = Json::array({Seconds(round.used[0]), Seconds(round.used[1])});
    line["finished"] = game.finished;
    line["game"] = 0;
    line["rated"] = game.rated;
    line["reason"] = game.reason;
    line["result"] = game.result;
    // Rounds are numbered from 1.
    line["round"] = ++number;
    line["white"] = game.white;
    // Newlines go only between lines, with none after the last.
    if (!stored.record.empty()) stored.record += '\n';
    stored.record += line.dump();
  }
  return stored;
}

std::string ExportGame(const StoredGame& game) {
  std::string text;
  std::size_t start = 0;
  while (start < game.record.size()) {
    std::size_t end = game.record.find('\n', start);
    if (end == std::string::npos) end = game.record.size();
    // Parsing with exceptions off yields a discarded value for broken text, which fails is_object,
    // so that line is skipped rather than thrown on.
    Json line = Json::parse(game.record.substr(start, end - start), nullptr, false);
    if (line.is_object()) {
      line["game"] = game.id;
      text += line.dump();
      text += '\n';
    }
    // At the last line, end equals the record's size, and start then passes it, which ends the
    // loop; an empty record gives empty text.
    start = end + 1;
  }
  return text;
}

std::pair<StoredRating, StoredRating> RateGame(const StoredRating& white, const StoredRating& black, double white_score,
                                               long long now, const RatingSettings& settings) {
  // Both players are aged before either is rated, so each is rated against the other's rating from
  // before the game.
  const Rating white_before = Rested(white, now, settings);
  const Rating black_before = Rested(black, now, settings);
  const RatedResult for_white[] = {{black_before, white_score}};
  // Black's score is White's complement: 1 gives 0, and a draw gives 0.5 to each.
  const RatedResult for_black[] = {{white_before, 1 - white_score}};
  return {Stored(white, Rated(white_before, for_white, settings), now),
          Stored(black, Rated(black_before, for_black, settings), now)};
}

}  // namespace Tovrel::Server

// What the server keeps of a finished network game: its record (one line per
// round, each a game record text that the client's GameRecord reads, with the
// game's facts added as further members) and the players' new ratings.
//
// Line form, one compact JSON object, keys in byte order:
//   {"black":"Bob","clocks":[12.5,9.25],"finished":1765750000,"game":7,
//    "moves":["4","4"],"rated":true,"reason":"left","record":1,"result":"white",
//    "round":1,"rules":{...},"white":"Ann"}
// "clocks" are White's and Black's thinking seconds in that round; "rules"
// say who started that round. "game" is 0 until the storage gives the id
// (the export fills it in).
//
// Pure functions: any thread. Never fails except std::bad_alloc.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Tovrel/Server/Game.h"
#include "Tovrel/Server/Rating.h"
#include "Tovrel/Server/Storage.h"

namespace Tovrel::Server {

struct FinishedGame {
  Zelvane::GameRules rules;
  std::string white_key, white, black_key, black;
  bool rated = false;
  std::string result;  // "white", "black" or "draw"
  std::string reason;  // "score", "resigned", "left", "timeOut", "illegalMove", "lostConnection"
  std::vector<Game::PlayedRound> rounds;
  long long finished = 0;  // Unix seconds
};

StoredGame ArchiveGame(const FinishedGame& game);

// The record lines of a stored game with its id in each line.
std::string ExportGame(const StoredGame& game);

// Both players' ratings after a rated game that White scored `white_score`
// in (1, 0.5 or 0) at Unix time `now`. Each whole day since a player's last
// rated game first widens the deviation (up to a year's worth).
std::pair<StoredRating, StoredRating> RateGame(const StoredRating& white, const StoredRating& black, double white_score,
                                               long long now, const RatingSettings& settings = {});

}  // namespace Tovrel::Server

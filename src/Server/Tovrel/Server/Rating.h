// Player ratings by the Glicko-2 system: a rating, how sure we are of it (the
// deviation) and how erratic the player is (the volatility). One rating
// period is one rated game, so a period without games is a day off.
//
// Units: ratings and deviations on the familiar scale (1500 for a newcomer);
// volatility on the system's internal scale. Pure functions: any thread.
#pragma once

#include <span>

namespace Tovrel::Server {

struct Rating {
  double rating = 1500;
  double deviation = 350;
  double volatility = 0.06;
};

struct RatedResult {
  Rating opponent;
  double score = 0;  // 1 for a win (a forfeit by the opponent), 0.5 a draw, 0 a loss
};

struct RatingSettings {
  // How much the volatility may move from one period to the next; smaller is
  // steadier. Sensible values lie between 0.3 and 1.2.
  double tau = 0.5;
  // A rating whose deviation is above this is shown as provisional.
  double provisional_deviation = 110;
  // The deviation never grows past a newcomer's.
  double largest_deviation = 350;
};

// The rating after one period with `results` (none: the deviation grows by the
// volatility, the rating stays). Never fails: inputs out of range are clamped
// to what the system can work with.
Rating Rated(const Rating& before, std::span<const RatedResult> results, const RatingSettings& settings = {});

bool IsProvisional(const Rating& rating, const RatingSettings& settings = {});

}  // namespace Tovrel::Server

/*
 * Updates a Glicko-2 rating over one period. Rated moves rating and deviation onto the internal
 * scale. Measure sums each result's weight and surprise against the current mu, and NewVolatility
 * solves for the new volatility from those sums. Rated then combines them into the new deviation
 * and rating and scales them back.
 */
#include "Tovrel/Server/Rating.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tovrel::Server {
namespace {

// The system's own scale: rating 1500 is 0, and 173.7178 points are 1.
constexpr double kScale = 173.7178;
constexpr double kCentre = 1500;
constexpr double kConvergence = 1e-6;
constexpr int kMostIterations = 100;

// An opponent's weight by its deviation: 0 gives 1, while a newcomer's 350 (phi about 2.015) gives
// about 0.67.
double G(double phi) {
  return 1 / std::sqrt(1 + 3 * phi * phi / (std::numbers::pi * std::numbers::pi));
}

// The logistic chance of scoring against the opponent: 0.5 when both mus are equal.
double Expected(double mu, double opponent_mu, double opponent_g) {
  return 1 / (1 + std::exp(-opponent_g * (mu - opponent_mu)));
}

struct Performance {
  double variance = 0;     // v: how much the results tell about the rating
  double improvement = 0;  // sum of g * (score - expected), before scaling by v
};

Performance Measure(double mu, std::span<const RatedResult> results) {
  double information = 0;
  Performance performance;
  for (const RatedResult& result : results) {
    const double opponent_mu = (result.opponent.rating - kCentre) / kScale;
    // Deviations under 1 point count as 1.
    const double g = G(std::max(result.opponent.deviation, 1.0) / kScale);
    const double expected = Expected(mu, opponent_mu, g);
    information += g * g * expected * (1 - expected);
    performance.improvement += g * (std::clamp(result.score, 0.0, 1.0) - expected);
  }
  // The floor keeps the variance finite when every expectation is 0 or 1.
  performance.variance = 1 / std::max(information, 1e-12);
  return performance;
}

// The new volatility: the root of the paper's f by the Illinois method.
double NewVolatility(double phi, double sigma, const Performance& performance, double tau) {
  const double delta = performance.variance * performance.improvement;
  const double a = std::log(sigma * sigma);
  const double phi2 = phi * phi;
  const double v = performance.variance;
  auto f = [&](double x) {
    const double ex = std::exp(x);
    const double denominator = phi2 + v + ex;
    return ex * (delta * delta - phi2 - v - ex) / (2 * denominator * denominator) - (x - a) / (tau * tau);
  };
  // The bracket starts at a = ln(sigma^2). Its other end is ln(delta^2 - phi^2 - v) when that is
  // positive; otherwise it is a - k*tau, stepped down until f is no longer negative, for at most
  // 100 steps.
  double low = a;
  double high = 0;
  if (delta * delta > phi2 + v) {
    high = std::log(delta * delta - phi2 - v);
  } else {
    int k = 1;
    while (f(a - k * tau) < 0 && k < kMostIterations) ++k;
    high = a - k * tau;
  }
  double f_low = f(low), f_high = f(high);
  for (int i = 0; i < kMostIterations && std::abs(high - low) > kConvergence; ++i) {
    // A secant step between the two ends. When f keeps its sign, the retained end's value is
    // halved, so that end does not stay fixed.
    const double c = low + (low - high) * f_low / (f_high - f_low);
    const double f_c = f(c);
    if (f_c * f_high <= 0) {
      low = high;
      f_low = f_high;
    } else {
      f_low /= 2;
    }
    high = c;
    f_high = f_c;
  }
  return std::exp(low / 2);
}

}  // namespace

Rating Rated(const Rating& before, std::span<const RatedResult> results, const RatingSettings& settings) {
  const double mu = (before.rating - kCentre) / kScale;
  const double largest_phi = settings.largest_deviation / kScale;
  const double phi = std::clamp(before.deviation / kScale, 1e-3, largest_phi);
  const double sigma = std::clamp(before.volatility, 1e-4, 1.0);
  if (results.empty()) {
    // With no games only the deviation widens: a newcomer's 350 gives sqrt(2.0148^2 + 0.06^2) *
    // 173.7178, about 350.2, which the cap brings back to 350.
    return {before.rating, std::min(std::sqrt(phi * phi + sigma * sigma), largest_phi) * kScale, sigma};
  }
  const Performance performance = Measure(mu, results);
  const double new_sigma = NewVolatility(phi, sigma, performance, settings.tau);
  const double widened = std::sqrt(phi * phi + new_sigma * new_sigma);
  const double new_phi = std::min(1 / std::sqrt(1 / (widened * widened) + 1 / performance.variance), largest_phi);
  // improvement is not yet scaled by v; phi'^2 times it is the change on the internal scale.
  const double new_mu = mu + new_phi * new_phi * performance.improvement;
  return {new_mu * kScale + kCentre, new_phi * kScale, new_sigma};
}

// Strictly above: a deviation of exactly 110 is no longer provisional.
bool IsProvisional(const Rating& rating, const RatingSettings& settings) {
  return rating.deviation > settings.provisional_deviation;
}

}  // namespace Tovrel::Server

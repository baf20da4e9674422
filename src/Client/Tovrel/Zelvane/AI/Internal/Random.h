// The computer player's process-wide random generators.
//
// Each is created on first use (thread-safe), seeded from the system's random
// device. They are not locked: the players' choices never overlap in time.
#pragma once

#include <cstdint>
#include <random>

namespace Tovrel::Zelvane::AI::Internal {

// Draws the random moves of the easier difficulties.
std::mt19937& MoveGenerator();
// Shuffles the root moves: the minimal-standard generator (16807, 2^31 - 1).
std::minstd_rand0& ShuffleGenerator();
// Restarts both from `seed`, for reproducible runs (benchmarks, tools).
void SeedGenerators(std::uint32_t seed);

}  // namespace Tovrel::Zelvane::AI::Internal

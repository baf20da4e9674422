/*
 * Holds two function-local static generators, each seeded once from std::random_device on first
 * use. SeedGenerators reseeds both with the same value.
 */
#include "Tovrel/Zelvane/AI/Internal/Random.h"

namespace Tovrel::Zelvane::AI::Internal {

std::mt19937& MoveGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

std::minstd_rand0& ShuffleGenerator() {
  static std::minstd_rand0 generator{std::random_device{}()};
  return generator;
}

void SeedGenerators(std::uint32_t seed) {
  MoveGenerator().seed(seed);
  ShuffleGenerator().seed(seed);
}

}  // namespace Tovrel::Zelvane::AI::Internal

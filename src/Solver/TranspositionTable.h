// A fixed-size table of proven score bounds, keyed by a position's key
// (at most 56 bits). Each slot is one 64-bit word holding the whole key and
// the bound, so that several threads may share one table without locks: a
// store simply replaces whatever the slot held, and a load sees either the old
// or the new word, never a mix.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace Solver {

class TranspositionTable {
 public:
  // A proven bound on a position's score: the score is >= value (lower) or <= value (upper).
  struct Bound {
    int value;
    bool lower;
  };

  // 2^log2Slots slots of 8 bytes each (log2Slots from 10 to 32). Throws
  // std::bad_alloc when the memory is not there.
  explicit TranspositionTable(int log2Slots);

  // Scores must lie in -63..63.
  void Put(std::uint64_t key, Bound bound) {
    const std::uint64_t byte = static_cast<std::uint64_t>(bound.value + 64) | (bound.lower ? 0x80u : 0u);
    slots[Index(key)].store((key << 8) | byte, std::memory_order_relaxed);
  }
  std::optional<Bound> Get(std::uint64_t key) const {
    const std::uint64_t word = slots[Index(key)].load(std::memory_order_relaxed);
    if ((word & 0xff) == 0 || (word >> 8) != key) return std::nullopt;
    return Bound{static_cast<int>(word & 0x7f) - 64, (word & 0x80) != 0};
  }
  // Starts loading the slot of `key` into the cache, so that a Get soon after is cheap.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots[Index(key)]); }
  void Clear();
  std::uint64_t SlotCount() const { return std::uint64_t{1} << log2Slots; }

 private:
  std::size_t Index(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - log2Slots));
  }

  struct Free {
    void operator()(std::atomic<std::uint64_t>* memory) const;
  };

  int log2Slots;
  std::unique_ptr<std::atomic<std::uint64_t>[], Free> slots;
};

}  // namespace Solver

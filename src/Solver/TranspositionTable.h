// A fixed-size table of proven score bounds, keyed by a position's key
// (at most 49 bits). Each slot is one 64-bit word holding the whole key, the
// bound and the entry's priority, so that several threads may share one table
// without locks: a store simply replaces whatever the slot held, and a load
// sees either the old or the new word, never a mix.
//
// Slots come in pairs: the first keeps the entry of higher priority (the
// search gives the cells left empty, so a bound that cost a big search is not
// pushed out by the leaves below it), the second takes whatever the first
// turns away. A small table that stays in the processor's caches then
// solves faster than a large one (see the book generator's README entry).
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

  // Scores must lie in -63..63, priorities in 0..127 (higher is kept longer).
  void Put(std::uint64_t key, Bound bound, int priority) {
    const std::uint64_t word = (key << kKeyShift) | (static_cast<std::uint64_t>(priority) << 8) |
                               static_cast<std::uint64_t>(bound.value + 64) | (bound.lower ? 0x80u : 0u);
    std::atomic<std::uint64_t>* pair = Pair(key);
    const std::uint64_t first = pair[0].load(std::memory_order_relaxed);
    const bool takesFirst = (first >> kKeyShift) == key || PriorityOf(first) <= priority;
    pair[takesFirst ? 0 : 1].store(word, std::memory_order_relaxed);
  }
  std::optional<Bound> Get(std::uint64_t key) const {
    const std::atomic<std::uint64_t>* pair = Pair(key);
    for (int i = 0; i < 2; ++i) {
      const std::uint64_t word = pair[i].load(std::memory_order_relaxed);
      if ((word & 0xff) != 0 && (word >> kKeyShift) == key)
        return Bound{static_cast<int>(word & 0x7f) - 64, (word & 0x80) != 0};
    }
    return std::nullopt;
  }
  // Starts loading the slot of `key` into the cache, so that a Get soon after is cheap.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(Pair(key)); }
  void Clear();
  std::uint64_t SlotCount() const { return std::uint64_t{1} << log2Slots; }

 private:
  static constexpr int kKeyShift = 15;  // 8 bits of bound, 7 of priority
  static int PriorityOf(std::uint64_t word) { return static_cast<int>((word >> 8) & 0x7f); }
  // The first slot of the key's pair (the two share a cache line).
  std::atomic<std::uint64_t>* Pair(std::uint64_t key) const {
    const auto index = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - log2Slots));
    return &slots[index & ~std::size_t{1}];
  }

  struct Free {
    void operator()(std::atomic<std::uint64_t>* memory) const;
  };

  int log2Slots;
  std::unique_ptr<std::atomic<std::uint64_t>[], Free> slots;
};

}  // namespace Solver

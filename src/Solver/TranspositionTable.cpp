#include "Solver/TranspositionTable.h"

#include <memory>
#include <new>
#include <stdexcept>

#include "Solver/AlignedMemory.h"

namespace Solver {

namespace {

// Slots are read at random: large pages spare most of the address
// translation misses that would otherwise cost as much as the search itself.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// A pair of slots must not straddle two cache lines, or a look-up costs two misses.
constexpr std::size_t kCacheLine = 64;

}  // namespace

TranspositionTable::TranspositionTable(int log2Slots) : log2Slots(log2Slots) {
  if (log2Slots < 10 || log2Slots > 32) throw std::invalid_argument("transposition table size out of range");
  const std::size_t bytes = SlotCount() * sizeof(std::atomic<std::uint64_t>);
  const std::size_t alignment = bytes >= kLargePage ? kLargePage : kCacheLine;
  void* memory = AllocateAligned(alignment, bytes, alignment == kLargePage);
  if (!memory) throw std::bad_alloc();
  auto* atomics = static_cast<std::atomic<std::uint64_t>*>(memory);
  std::uninitialized_value_construct_n(atomics, SlotCount());
  slots.reset(atomics);
}

void TranspositionTable::Free::operator()(std::atomic<std::uint64_t>* memory) const {
  FreeAligned(memory);
}

void TranspositionTable::Clear() {
  for (std::uint64_t i = 0; i < SlotCount(); ++i) slots[i].store(0, std::memory_order_relaxed);
}

}  // namespace Solver

#include "Solver/TranspositionTable.h"

#include <stdexcept>

namespace Solver {

TranspositionTable::TranspositionTable(int log2Slots) : log2Slots(log2Slots) {
  if (log2Slots < 10 || log2Slots > 32) throw std::invalid_argument("transposition table size out of range");
  slots = std::make_unique<std::atomic<std::uint64_t>[]>(SlotCount());
  Clear();
}

void TranspositionTable::Clear() {
  for (std::uint64_t i = 0; i < SlotCount(); ++i) slots[i].store(0, std::memory_order_relaxed);
}

}  // namespace Solver

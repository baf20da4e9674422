#include <sys/mman.h>

#include <cstdlib>

#include "Solver/AlignedMemory.h"

namespace Solver {

void* AllocateAligned(std::size_t alignment, std::size_t bytes, bool large_pages) {
  void* memory = std::aligned_alloc(alignment, bytes);
  if (memory && large_pages) madvise(memory, bytes, MADV_HUGEPAGE);  // a hint: failure costs only speed
  return memory;
}

void FreeAligned(void* memory) {
  std::free(memory);
}

}  // namespace Solver

// Windows' C library has no aligned_alloc; large pages need a privilege a
// game does not hold, so the hint is not passed on.
#include <malloc.h>

#include "Solver/AlignedMemory.h"

namespace Solver {

void* AllocateAligned(std::size_t alignment, std::size_t bytes, bool) {
  return _aligned_malloc(bytes, alignment);
}

void FreeAligned(void* memory) {
  _aligned_free(memory);
}

}  // namespace Solver

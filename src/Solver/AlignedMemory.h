// Aligned blocks of memory for the transposition table. One implementation
// per operating system (AlignedMemoryLinux.cpp, AlignedMemoryWindows.cpp),
// picked by the build.
#pragma once

#include <cstddef>

namespace Solver {

// `bytes` (a multiple of `alignment`, a power of two) aligned to `alignment`,
// uninitialised; null when the system has no such block. With
// `large_pages`, the system is asked (a hint only) to back the block with
// large pages. Any thread.
void* AllocateAligned(std::size_t alignment, std::size_t bytes, bool large_pages);

// Frees a block of AllocateAligned; null is ignored.
void FreeAligned(void* memory);

}  // namespace Solver

#pragma once

// Heap allocation counting for tests that promise "no allocation". It replaces the global
// operator new, which AddressSanitizer also does, so it exists only in builds without it.
#if !defined(__SANITIZE_ADDRESS__)
#define ENGINE_TESTS_COUNT_ALLOCATIONS 1

#include <cstdint>

namespace TestSupport {
// Allocations made by the calling thread so far.
int64_t AllocationCount();
// Bytes the calling thread asked for so far, to show that no large block was reserved.
int64_t AllocatedBytes();
}  // namespace TestSupport

#endif

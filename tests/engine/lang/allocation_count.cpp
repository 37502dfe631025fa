/*
 * Replaces the global operator new and delete with malloc and free, counting calls and requested
 * bytes per thread. The counts only grow, so a test compares readings taken before and after its
 * code.
 */
#include "engine/lang/allocation_count.h"

#if defined(ENGINE_TESTS_COUNT_ALLOCATIONS)

#include <cstdlib>
#include <new>

namespace {
thread_local int64_t allocations = 0;
thread_local int64_t bytes = 0;

void* Allocate(std::size_t size) {
    ++allocations;
    bytes += static_cast<int64_t>(size);
    // A zero-byte request must still yield a non-null pointer, which malloc(0) does not promise.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

int64_t TestSupport::AllocationCount() { return allocations; }
int64_t TestSupport::AllocatedBytes() { return bytes; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif

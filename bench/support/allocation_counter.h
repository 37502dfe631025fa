#pragma once

// Counts the heap allocations of a benchmark binary by replacing the global operator new.
// Include it from exactly one .cpp of the binary. Under AddressSanitizer (the test build
// only compiles the benchmarks) the sanitizer keeps its own allocator and the count stays 0.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace BenchSupport {

inline std::atomic<int64_t> allocations{0};

inline int64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

inline void* CountedAllocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace BenchSupport

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) { return BenchSupport::CountedAllocate(size); }
void* operator new[](std::size_t size) { return BenchSupport::CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

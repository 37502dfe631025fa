#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "utility/collections/linq_replacement.h"

// A 10,000-item Where -> Select -> ToArray chain over a list against the same filter and
// projection written as a loop, with the heap allocations of one walk for each. The chain
// is built anew in every walk, as callers do.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsAllocations = false;
#else
constexpr bool kCountsAllocations = true;
#endif

constexpr int32_t kCount = 10000;

const std::vector<int32_t>& Items() {
    static const std::vector<int32_t> items = [] {
        std::vector<int32_t> v(kCount);
        for (int32_t i = 0; i < kCount; ++i) v[static_cast<size_t>(i)] = i * 7 % 1000;
        return v;
    }();
    return items;
}

bool Keep(int32_t v) { return v % 3 != 0; }
int64_t Project(int32_t v) { return static_cast<int64_t>(v) * 5 + 1; }

template <typename Walk>
void Measure(benchmark::State& state, Walk walk) {
    const std::vector<int32_t>& items = Items();
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        auto result = walk(items);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    if (kCountsAllocations) {
        state.counters["allocs_per_walk"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    }
}

// The loop builds the array ToArray builds: a buffer that starts at 4 and doubles when
// full, cut to the exact length at the end, so both sides copy the same items.
void BM_HandWrittenLoop(benchmark::State& state) {
    Measure(state, [](const std::vector<int32_t>& items) {
        std::vector<int64_t> out;
        for (int32_t v : items) {
            if (!Keep(v)) continue;
            if (out.size() == out.capacity()) out.reserve(out.empty() ? 4 : out.capacity() * 2);
            out.push_back(Project(v));
        }
        if (out.size() != out.capacity()) return std::vector<int64_t>(out.begin(), out.end());
        return out;
    });
}
BENCHMARK(BM_HandWrittenLoop);

void BM_WhereSelectToArray(benchmark::State& state) {
    using Corvel::Utils::LinqReplacement;
    Measure(state, [](const std::vector<int32_t>& items) {
        return LinqReplacement::ToArray(LinqReplacement::Select(
            LinqReplacement::Where(items, [](int32_t v) { return Keep(v); }), [](int32_t v) { return Project(v); }));
    });
}
BENCHMARK(BM_WhereSelectToArray);

}  // namespace

BENCHMARK_MAIN();

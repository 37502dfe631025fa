/*
 * Times calling a function on each Wheel in a mixed storage, and borrowing a pooled list against
 * building a new vector. The storage benchmarks start from the same contents, put there by Fill.
 * The pooled ones run once untimed, then read the allocation count, loop, and pass that reading to
 * ReportAllocations for the average. The reading has to follow the filling and the warm-up, or
 * their allocations would be charged to the iterations.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/support/allocation_counter.h"
#include "core/components/component_storage.h"
#include "core/components/component_storage_utils.h"
#include "core/pooling/list_pool_utils.h"

// InvokeComponents over a storage of 32 components (16 of the type asked for), with a
// handler, with an action and with an action under the per-type profiler samplers,
// against a bare loop over the entries with the same casts.
// Every benchmark reports the heap allocations it made per iteration ("allocs"); the
// pooled forms must show 0 once warm. Allocations are counted by replacing the global
// operator new in this binary.

namespace {

// Declares nothing virtual itself; the dynamic casts from Part work because its base makes it
// polymorphic.
struct Part : Engine::SharedObject {
    int value = 0;
};
struct Wheel : Part {};

using WheelPtr = std::shared_ptr<Wheel>;

// A global total gives Touch a visible effect, so its calls cannot be dropped as dead code.
int64_t gSink = 0;

// Kept out of line so that the bare loop and the handler pay for the same real call per item.
__attribute__((noinline)) void Touch(const WheelPtr& wheel) { gSink += wheel->value; }

struct Toucher : Corvel::Lambda::IItemHandler<WheelPtr> {
    void Handle(const WheelPtr& item) override { Touch(item); }
};

// Even numbers become Wheels, so 16 of the 32 match and their values, 0 to 30, add up to 240 per
// pass. The second argument cycles from 0 to 4, so entries do not arrive sorted by it.
void Fill(Corvel::Components::ComponentStorage<Part>& storage) {
    for (int i = 0; i < 32; ++i) {
        std::shared_ptr<Part> part = i % 2 == 0 ? std::make_shared<Wheel>() : std::make_shared<Part>();
        part->value = i;
        storage.Add(part, i % 5);
    }
}

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_BareLoop(benchmark::State& state) {
    Corvel::Components::ComponentStorage<Part> storage;
    Fill(storage);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        for (const auto& entry : storage.internalComponents()) {
            // The cast gives null for a plain Part. For a Wheel it makes a second owning pointer,
            // so the reference count changes even in this baseline.
            if (auto wheel = std::dynamic_pointer_cast<Wheel>(entry.component)) Touch(wheel);
        }
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BareLoop);

void BM_InvokeComponentsHandler(benchmark::State& state) {
    Corvel::Components::ComponentStorage<Part> storage;
    Fill(storage);
    Toucher handler;
    Corvel::Components::ComponentStorageUtils::InvokeComponents<Wheel>(storage, handler);  // warm the pool
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        Corvel::Components::ComponentStorageUtils::InvokeComponents<Wheel>(storage, handler);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_InvokeComponentsHandler);

void BM_InvokeComponentsAction(benchmark::State& state) {
    Corvel::Components::ComponentStorage<Part> storage;
    Fill(storage);
    int64_t local = 0;
    // Takes its pointer by value, where the handler takes a reference, and adds to a local instead
    // of calling Touch.
    auto action = [&local](WheelPtr wheel) { local += wheel->value; };
    Corvel::Components::ComponentStorageUtils::InvokeComponents<Wheel>(storage, action);  // warm the pools
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        Corvel::Components::ComponentStorageUtils::InvokeComponents<Wheel>(storage, action);
    }
    benchmark::DoNotOptimize(local);
    ReportAllocations(state, before);
}
BENCHMARK(BM_InvokeComponentsAction);

void BM_InvokeComponentsWithProfilerAction(benchmark::State& state) {
    Corvel::Components::ComponentStorage<Part> storage;
    Fill(storage);
    int64_t local = 0;
    auto action = [&local](WheelPtr wheel) { local += wheel->value; };
    // Warms the pools and makes the sampler of the type.
    Corvel::Components::ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(storage, nullptr, action);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        Corvel::Components::ComponentStorageUtils::InvokeComponentsWithProfiler<Wheel>(storage, nullptr, action);
    }
    benchmark::DoNotOptimize(local);
    ReportAllocations(state, before);
}
BENCHMARK(BM_InvokeComponentsWithProfilerAction);

void BM_ListPoolRequest(benchmark::State& state) {
    { auto warm = Corvel::Pooling::ListPoolUtils::Get<int>(); }
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        // The request lives for one iteration, so its list is back in the pool before the next
        // Get.
        auto request = Corvel::Pooling::ListPoolUtils::Get<int>();
        for (int i = 0; i < 16; ++i) request->push_back(i);
        benchmark::DoNotOptimize(request->data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ListPoolRequest);

// Nothing is reserved, so the vector grows as it fills: where capacity doubles from one, 16
// elements take five allocations (1, 2, 4, 8, 16).
void BM_FreshList(benchmark::State& state) {
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        std::vector<int> list;
        for (int i = 0; i < 16; ++i) list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_FreshList);

}  // namespace

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include "engine/lang/hash.h"

// The string hash builds cache keys and seeds on hot paths.
static void BM_StringHash(benchmark::State& state) {
    const std::string id = "bike_part_frame_legendary_0042";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Hashing::String(id));
    }
}
BENCHMARK(BM_StringHash);

BENCHMARK_MAIN();

/*
 * Fills a map from one key list, then times finds that walk a second list in order and wrap at its
 * end. Passing the stored list twice makes every find a hit, while a second list sharing no key
 * with the first makes every find a miss. One template drives both map types, because two thin
 * adapters give the engine's dictionary the operator[] and find calls that std::unordered_map has.
 * Filling ends before the timed loop starts, so its cost stays out of the result.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lang/dictionary.h"

// Lookups by key, hit and miss, in the engine's ordered Dictionary and in
// std::unordered_map over the same keys, so one run gives the ratio.

namespace {

constexpr int kCount = 1000;

std::vector<std::string> StringKeys(const char* prefix) {
    std::vector<std::string> keys;
    for (int i = 0; i < kCount; ++i) keys.push_back(std::string(prefix) + std::to_string(i * 7919));
    return keys;
}

// The keys are multiples of 16 moved by offset: 0 gives 0, 16, 32 and 3 gives 3, 19, 35. The two
// lists can never meet, which is what the miss runs rely on.
std::vector<int> IntKeys(int offset) {
    std::vector<int> keys;
    for (int i = 0; i < kCount; ++i) keys.push_back(offset + i * 16);
    return keys;
}

// asked must hold at least one key, since asked[i] is read before the wrap test.
template <typename Map, typename Key>
void Lookups(benchmark::State& state, const std::vector<Key>& stored, const std::vector<Key>& asked) {
    Map map;
    for (const Key& key : stored) map[key] = 1;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(asked[i]));
        if (++i == asked.size()) i = 0;
    }
}

struct EngineStrings {
    Engine::Dictionary<std::string, int> map;
    int& operator[](const std::string& key) { return map[key]; }
    const int* find(const std::string& key) const { return map.Find(key); }
};
struct EngineInts {
    Engine::Dictionary<int, int> map;
    int& operator[](int key) { return map[key]; }
    const int* find(int key) const { return map.Find(key); }
};

const std::vector<std::string>& Stored() {
    static const auto keys = StringKeys("bike_part_");
    return keys;
}
const std::vector<std::string>& Missing() {
    static const auto keys = StringKeys("bike_frame_");
    return keys;
}

void BM_DictionaryStringHit(benchmark::State& state) { Lookups<EngineStrings>(state, Stored(), Stored()); }
void BM_UnorderedMapStringHit(benchmark::State& state) {
    Lookups<std::unordered_map<std::string, int>>(state, Stored(), Stored());
}
void BM_DictionaryStringMiss(benchmark::State& state) { Lookups<EngineStrings>(state, Stored(), Missing()); }
void BM_UnorderedMapStringMiss(benchmark::State& state) {
    Lookups<std::unordered_map<std::string, int>>(state, Stored(), Missing());
}

void BM_DictionaryIntHit(benchmark::State& state) { Lookups<EngineInts>(state, IntKeys(0), IntKeys(0)); }
void BM_UnorderedMapIntHit(benchmark::State& state) {
    Lookups<std::unordered_map<int, int>>(state, IntKeys(0), IntKeys(0));
}
void BM_DictionaryIntMiss(benchmark::State& state) { Lookups<EngineInts>(state, IntKeys(0), IntKeys(3)); }
void BM_UnorderedMapIntMiss(benchmark::State& state) {
    Lookups<std::unordered_map<int, int>>(state, IntKeys(0), IntKeys(3));
}

}  // namespace

BENCHMARK(BM_DictionaryStringHit);
BENCHMARK(BM_UnorderedMapStringHit);
BENCHMARK(BM_DictionaryStringMiss);
BENCHMARK(BM_UnorderedMapStringMiss);
BENCHMARK(BM_DictionaryIntHit);
BENCHMARK(BM_UnorderedMapIntHit);
BENCHMARK(BM_DictionaryIntMiss);
BENCHMARK(BM_UnorderedMapIntMiss);

BENCHMARK_MAIN();

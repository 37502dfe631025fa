#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "core/security/aes_utils.h"
#include "engine/core/test_player.h"
#include "engine/device/device.h"
#include "utility/reflection/corvel_types.h"

// Registry::SaveAll over four ciphered stores holding 100 KB of settings in all, against
// enciphering the same JSON texts and setting them in the preference store directly (the
// limit: what any save of these bytes must do). Both sides use the player's in-memory
// preference store, so the database's own cost (bench_preferences) stays out of the ratio.
// Every iteration changes one value per store, so both sides write new text.

namespace {

constexpr int kStores = 4;
constexpr int kItemsPerStore = 25;
constexpr size_t kTextSize = 1000;  // per item: 4 × 25 × ~1 KB ≈ 100 KB
constexpr const char* kKey = "bench store key";

struct Fixture {
    Engine::TestPlayer player;
    std::vector<std::unique_ptr<Corvel::DB::DBStore>> stores;

    Fixture() {
        Corvel::RegisterCorvelTypes();
        Corvel::Private::Registry::ResetState();
        for (int s = 0; s < kStores; ++s) {
            auto store = std::make_unique<Corvel::DB::DBStore>();
            store->set_name("Store" + std::to_string(s));
            store->_encryptKey = kKey;
            auto root = Corvel::Private::Registry::GetCurrent(store.get());
            for (int i = 0; i < kItemsPerStore; ++i) {
                auto child = std::make_shared<Corvel::Json::Hash>();
                child->SetValue("text", Engine::Any(std::string(kTextSize, static_cast<char>('a' + (i + s) % 26))));
                child->SetValue("value", Engine::Any(static_cast<double>(i)));
                root->SetValue("Item" + std::to_string(i), Engine::Any(child));
            }
            stores.push_back(std::move(store));
        }
    }
    ~Fixture() { Corvel::Private::Registry::ResetState(); }

    void SetGeneration(int generation) {
        for (const auto& store : stores) {
            Corvel::Private::Registry::GetCurrent(store.get())
                ->SetValue("generation", Engine::Any(int64_t{generation}));
        }
    }
};

void BM_SaveAllCipheredStores(benchmark::State& state) {
    Fixture fixture;
    int generation = 0;
    for (auto _ : state) {
        fixture.SetGeneration(generation++ & 1);
        Corvel::Private::Registry::SaveAll();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStores * kItemsPerStore * kTextSize));
}

void BM_EncipherAndWriteDirectly(benchmark::State& state) {
    Fixture fixture;
    // The same texts SaveAll writes, made once per generation outside the timing.
    std::vector<std::string> texts[2];
    for (int g = 0; g < 2; ++g) {
        fixture.SetGeneration(g);
        for (const auto& store : fixture.stores) {
            texts[g].push_back(Corvel::Private::Registry::GetCurrent(store.get())->ToString());
        }
    }
    int generation = 0;
    for (auto _ : state) {
        const std::vector<std::string>& values = texts[generation++ & 1];
        for (int s = 0; s < kStores; ++s) {
            Engine::Preferences::SetString(
                fixture.stores[static_cast<size_t>(s)]->name(),
                Corvel::Security::AESUtils::Encode(values[static_cast<size_t>(s)], kKey).value());
        }
        benchmark::DoNotOptimize(Engine::Preferences::Save());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStores * kItemsPerStore * kTextSize));
}

}  // namespace

BENCHMARK(BM_SaveAllCipheredStores)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncipherAndWriteDirectly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

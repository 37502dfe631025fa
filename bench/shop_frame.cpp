// One frame of the shop with a 2,000-item catalogue in 5 categories: the expiry watch's step
// (one item tested against the server clock) and the reads of the active items, the active
// categories and each category's active items. The bare limit compares one stored end time
// with the same clock and hands out five stored lists. Per frame time and heap allocations
// (0 in steady state: the lists are memoised and handed out shared).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/shop/game_shop.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "engine/lang/time_span.h"
#include "engine/resources/resource_store.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

constexpr int kItems = 2000;
constexpr int kCategories = 5;

const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// The category items in a temporary folder, removed with the object.
struct Data {
    Data() {
        root = std::filesystem::temp_directory_path() / ("corvel_shop_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::string list = "[";
        for (int i = 0; i < kCategories; ++i) {
            const std::string name = "Category" + std::to_string(i);
            Write("Items/" + name + ".json",
                  "[{\"type\": \"Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt\", \"name\": \"" + name + "\"}]");
            list += std::string(i ? "," : "") + "{\"name\": \"" + name + "\", \"path\": \"Items/" + name +
                    "\", \"guid\": \"g" + name + "\"}";
        }
        Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
        Write("DBLoader@Data.json",
              R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt", "fields": {"items": )" + list + "]}}]");
    }
    ~Data() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::filesystem::path root;
};

// Every item ends a day and its own seconds from now, so none ends while the benchmark runs.
std::string Catalogue() {
    std::string items = "{\"shopItems\": [";
    for (int i = 0; i < kItems; ++i) {
        const Engine::DateTime end = kNow + Engine::TimeSpan::FromSeconds(86400.0 + i);
        items += std::string(i ? "," : "") + "{\"itemId\": \"item" + std::to_string(i) +
                 "\", \"itemType\": \"Currency\", \"category\": \"Category" + std::to_string(i % kCategories) +
                 "\", \"endAt\": \"" + end.ToString("o") + "\", \"gamePriceData\": {\"gameResource\": \"Gems\", " +
                 "\"count\": 10}}";
    }
    return items + "]}";
}

struct Setup {
    Setup() {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(data.root);
        Corvel::DB::DBList::Clear();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        shop = &Engine::SceneNode::Create("Shop").AddComponent<GameShop>();
        shop->LoadShopData(Hash::FromString(Catalogue()));
        for (int i = 0; i < kCategories; ++i) {
            categories.push_back(Corvel::DB::DBList::GetItem<ShopCategoryInfo>("Category" + std::to_string(i)).get());
        }
        // The limit's own stored lists and end time.
        endAt = kNow + Engine::TimeSpan::FromSeconds(86400.0);
        for (int i = 0; i < kCategories; ++i) stored.push_back(std::make_shared<ShopItemList>(kItems / kCategories));
    }
    Data data;
    Engine::TestPlayer player;
    GameShop* shop = nullptr;
    std::vector<const ShopCategoryInfo*> categories;
    Engine::DateTime endAt;
    std::vector<std::shared_ptr<const ShopItemList>> stored;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_ShopFrame(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (setup.shop->shopItems.size() != kItems || setup.shop->activeCategories()->size() != kCategories) {
        state.SkipWithError("the catalogue was not all made");
        return;
    }
    // The watch as the frame loop steps it: one MoveNext a frame.
    Engine::Routine watch = setup.shop->C_CheckActive();
    watch.MoveNext();
    for (int i = 0; i < 100; ++i) watch.MoveNext();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(watch.MoveNext());
        benchmark::DoNotOptimize(setup.shop->activeShopItems());
        benchmark::DoNotOptimize(setup.shop->activeCategories());
        for (const ShopCategoryInfo* category : setup.categories) {
            benchmark::DoNotOptimize(setup.shop->GetActiveShopItems(category));
        }
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_ShopHandWrittenFrame(benchmark::State& state) {
    Setup& setup = TheSetup();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Corvel::SyncTime::serverTimer().now().Ticks() < setup.endAt.Ticks());
        for (const std::shared_ptr<const ShopItemList>& list : setup.stored) {
            std::shared_ptr<const ShopItemList> handed = list;
            benchmark::DoNotOptimize(handed);
        }
    }
}

BENCHMARK(BM_ShopFrame);
BENCHMARK(BM_ShopHandWrittenFrame);

}  // namespace

BENCHMARK_MAIN();

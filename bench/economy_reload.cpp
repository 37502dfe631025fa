// The economy's share of one profile change set: the counters module's reload of 200
// counters (150 score, 40 refreshable, 10 time-length), the purchases module's reload of
// 1,000 buyable items (half of them bought), the case slots' reload of three slots and the
// daily bonus's of two bonuses of seven slots, over a 5,000-key profile. The bare limit does
// the same typed reads on the Hash with keys built beforehand. Per reload time and heap
// allocations (0 in steady state: the counters and entries built their keys once).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/json_db_item_utils.h"
#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/cases/game_cases.h"
#include "economy/counters/game_counters.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "server/profile_data.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;
using Corvel::Json::HashPtr;
using Corvel::Json::JsonValuesUtils;

constexpr int kKeys = 5000;
constexpr int kScore = 150;
constexpr int kRefreshable = 40;
constexpr int kTime = 10;
constexpr int kBuyables = 1000;
constexpr int kSlots = 3;
constexpr int kBonuses = 2;
constexpr int kBonusSlots = 7;

// One fixed moment that both the profile's times and the synced server timer are built on, so the
// distances between them do not depend on when the benchmark is run.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Name("Score", 7) gives "Score7". The item files, the profile and the prepared key lists all go
// through this, so a changed prefix has to change in each of them or the reads miss.
std::string Name(const char* kind, int i) { return std::string(kind) + std::to_string(i); }

// An item data tree of the counters in a temporary folder, removed with the object.
struct Data {
    // The process id keeps two runs at the same time out of each other's folder, and the removal
    // clears whatever an earlier process with the same id left behind.
    Data() {
        root = std::filesystem::temp_directory_path() / ("corvel_economy_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::string list = "[";
        // Writes one counter as two files, the item and its @Prefab with the counter's component,
        // then appends its entry to the index text. Both field arguments are pasted in as raw
        // JSON, so they must be complete objects.
        const auto add = [&](const std::string& name, const char* itemType, const char* component,
                             const std::string& fields, const std::string& componentFields) {
            Write("Items/" + name + ".json", "[{\"type\": \"Corvel.Brolt." + std::string(itemType) +
                                                 ",Corvel.Brolt\", \"name\": \"" + name + "\", \"fields\": " + fields +
                                                 "}]");
            Write("Items/" + name + "@Prefab.json", "[{\"type\": \"Engine.SceneNode,Engine\", \"name\": \"" + name +
                                                        "\", \"components\": [{\"type\": \"Corvel.Brolt." + component +
                                                        ",Corvel.Brolt\", \"fields\": " + componentFields + "}]}]");
            // The list starts as "[", so a size above 1 means an entry is already there. The later
            // loops put their comma in without a test because the counters come first.
            if (list.size() > 1) list += ",";
            list += "{\"name\": \"" + name + "\", \"path\": \"Items/" + name + "\", \"guid\": \"g" + name + "\"}";
        };
        for (int i = 0; i < kScore; ++i) add(Name("Score", i), "ScoreCounterInfo", "ScoreCounter", "{}", "{}");
        for (int i = 0; i < kRefreshable; ++i) {
            add(Name("Attempts", i), "RefreshableGameCounterInfo", "RefreshableGameCounter",
                R"({"max": 5, "usageCooldown": 30, "refreshCooldown": 3600})", "{}");
        }
        // These counters carry their profile key in the component's own field: item "Time3" has
        // the key "time3" in lower case. MakeProfile writes that same key with no @ suffix.
        for (int i = 0; i < kTime; ++i) {
            add(Name("Time", i), "GameCounterInfo", "GameTimeLengthCounter", "{}",
                "{\"key\": \"" + Name("time", i) + "\"}");
        }
        // Priced without a currency: the entry's reload reads the bought key all the same.
        for (int i = 0; i < kBuyables; ++i) {
            // Avatars get an item file and an index entry but no @Prefab file, unlike the counters
            // above.
            const std::string name = Name("Avatar", i);
            Write("Items/" + name + ".json", "[{\"type\": \"Corvel.Brolt.AvatarInfo,Corvel.Brolt\", \"name\": \"" +
                                                 name + "\", \"fields\": {\"prices\": [{\"count\": 100}]}}]");
            list += ",{\"name\": \"" + name + "\", \"path\": \"Items/" + name + "\", \"guid\": \"g" + name + "\"}";
        }
        Write("Items/Box.json", R"([{"type": "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "name": "Box"}])");
        list += R"(,{"name": "Box", "path": "Items/Box", "guid": "gBox"})";
        for (int i = 0; i < kSlots; ++i) {
            const std::string name = Name("Slot", i);
            Write("Items/" + name + ".json",
                  "[{\"type\": \"Corvel.Brolt.GameCaseSlotInfo,Corvel.Brolt\", \"name\": \"" + name +
                      "\", \"fields\": {\"index\": " + std::to_string(i) + "}}]");
            list += ",{\"name\": \"" + name + "\", \"path\": \"Items/" + name + "\", \"guid\": \"g" + name + "\"}";
        }
        // The array is left open here, as "[{},{},{},{},{},{},{}", and the text of each bonus item
        // below closes it with its own bracket.
        std::string slots = "[";
        for (int i = 0; i < kBonusSlots; ++i) slots += std::string(i ? "," : "") + "{}";
        for (int i = 0; i < kBonuses; ++i) {
            const std::string name = Name("Bonus", i);
            Write("Items/" + name + ".json", "[{\"type\": \"Corvel.Brolt.DailyBonusInfo,Corvel.Brolt\", \"name\": \"" +
                                                 name + "\", \"fields\": {\"bonusCooldown\": 100, \"slots\": " + slots +
                                                 "]}}]");
            list += ",{\"name\": \"" + name + "\", \"path\": \"Items/" + name + "\", \"guid\": \"g" + name + "\"}";
        }
        // The index goes out last, because list has gathered the entries of all the loops above;
        // its closing bracket is added in the @Data text.
        Write("DBLoader.json", R"([{"type": "Corvel.DB.DBLoaderResources,Corvel.Brolt", "name": "DBLoader"}])");
        Write("DBLoader@Data.json",
              R"([{"type": "Corvel.DB.DBLoaderResourcesData,Corvel.Brolt", "fields": {"items": )" + list + "]}}]");
    }
    // The overload with an error code is used so that a folder that cannot be removed does not
    // throw out of a destructor.
    ~Data() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // An output stream does not create folders, so the parent is made first. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::filesystem::path root;
};

// The profile: the counters' own keys among filler up to 5,000 keys.
HashPtr MakeProfile() {
    auto profile = std::make_shared<Hash>();
    profile->EnsureCapacity(kKeys);
    // The stored count is the counter's index, so the sum in the bare reads is made of differing
    // values.
    for (int i = 0; i < kScore; ++i) profile->SetValue(Name("Score", i) + "@count", Engine::Any(int64_t{i}));
    for (int i = 0; i < kRefreshable; ++i) {
        const std::string name = Name("Attempts", i);
        // The last usage lies 600,000,000 ticks before kNow and the refresh time ten times as far
        // back.
        JsonValuesUtils::Set(profile, name + "@lastUsage", kNow.AddTicks(-600'000'000));
        profile->SetValue(name + "@count", Engine::Any(int64_t{2}));
        JsonValuesUtils::Set(profile, name + "@refreshTime", kNow.AddTicks(-6'000'000'000));
    }
    for (int i = 0; i < kTime; ++i) profile->SetValue(Name("time", i), Engine::Any(int64_t{100 + i}));
    // The step of 2 gives the even avatars a true value, 500 of them. The odd ones have no key at
    // all, so their reads take the path of a missing key.
    for (int i = 0; i < kBuyables; i += 2) profile->SetValue(Name("Avatar", i) + "@isBought", Engine::Any(true));
    for (int i = 0; i < kSlots; ++i) {
        const std::string name = Name("Slot", i);
        // Slots 0 and 1 name the Box item written by Data, and slot 0 alone is marked as
        // unlocking, so the slots do not all carry the same state.
        profile->SetValue(name + "@case", Engine::Any(std::string(i < 2 ? "Box" : "")));
        profile->SetValue(name + "@unlocking", Engine::Any(i == 0));
        JsonValuesUtils::Set(profile, name + "@unlockStartedAt", kNow.AddTicks(-600'000'000));
    }
    for (int i = 0; i < kBonuses; ++i) {
        const std::string name = Name("Bonus", i);
        profile->SetValue(name + "@currentRowIndex", Engine::Any(int64_t{1}));
        profile->SetValue(name + "@currentSlotIndex", Engine::Any(int64_t{3}));
        profile->SetValue(name + "@totalDays", Engine::Any(int64_t{10}));
        profile->SetValue(name + "@bonusMultiplier", Engine::Any(1.5));
        JsonValuesUtils::Set(profile, name + "@lastUse", kNow.AddTicks(-600'000'000));
        // The list is parsed as a member of a small wrapper object and then taken out of it. For
        // the seven slots the counts run from 1 to 7, and the bracket left open here is closed in
        // the FromString call.
        std::string text = "[";
        for (int slot = 0; slot < kBonusSlots; ++slot) {
            text += std::string(slot ? "," : "") + "{\"item\": \"Box\", \"count\": " + std::to_string(slot + 1) + "}";
        }
        const HashPtr holder = Hash::FromString("{\"slots\": " + text + "]}");
        // The result of Get is dereferenced without a test because the text parsed just above
        // always contains "slots".
        profile->SetValue(name + "@slots", *holder->Get("slots"));
    }
    // The loop stops on the number of keys, not on i. The real keys come to 150 + 120 + 10 + 500 +
    // 9 + 12 = 801, so 4,199 fillers are added; adding more real keys lowers the filler and keeps
    // the total.
    for (int i = 0; profile->Count() < kKeys; ++i) profile->SetValue(Name("Filler", i) + "@value", Engine::Any(i));
    return profile;
}

struct Setup {
    // The order matters: the types are registered, the data root is pointed at the temporary tree
    // and the item list is cleared before a module does its first reload, so that items are looked
    // up in the benchmark's data. The timer is synced to kNow before those reloads too. Each first
    // reload passes true and runs here, outside the timing; the timed ones pass false.
    Setup() {
        Corvel::RegisterCorvelTypes();
        player.context().resources().set_dataRoot(data.root);
        Corvel::DB::DBList::Clear();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        profile = std::make_shared<ServerProfileData>(MakeProfile(), "bench");
        counters = &Engine::SceneNode::Create("Counters").AddComponent<GameCounters>();
        counters->Reload(true, *profile);
        purchases = &Engine::SceneNode::Create("Purchases").AddComponent<GamePurchases>();
        purchases->Reload(true, *profile);
        cases = &Engine::SceneNode::Create("Cases").AddComponent<GameCases>();
        cases->Reload(true, *profile);
        bonus = &Engine::SceneNode::Create("DailyBonus").AddComponent<DailyBonus>();
        bonus->Reload(true, *profile);
        // From here on the key strings of the bare reads are put together, so that their loop does
        // no concatenation of its own.
        for (int i = 0; i < kSlots; ++i) {
            const std::string name = Name("Slot", i);
            slotKeys.push_back({name + "@case", name + "@unlocking", name + "@unlockStartedAt"});
        }
        for (int i = 0; i < kBonuses; ++i) {
            const std::string name = Name("Bonus", i);
            bonusKeys.push_back({name + "@currentRowIndex", name + "@currentSlotIndex", name + "@totalDays",
                                 name + "@lastUse", name + "@bonusMultiplier", name + "@slots"});
        }
        for (int i = 0; i < kBuyables; ++i) boughtKeys.push_back(Name("Avatar", i) + "@isBought");
        for (int i = 0; i < kScore; ++i) scoreKeys.push_back(Name("Score", i) + "@count");
        for (int i = 0; i < kRefreshable; ++i) {
            const std::string name = Name("Attempts", i);
            refreshKeys.push_back({name + "@lastUsage", name + "@count", name + "@refreshTime"});
        }
    }
    // Members are destroyed in reverse order, so the player goes away before data deletes the
    // folder its resources point at. Keep data declared ahead of player.
    Data data;
    Engine::TestPlayer player;
    std::shared_ptr<ServerProfileData> profile;
    // Plain pointers to the components that the nodes created in the constructor hold; nothing
    // here deletes them.
    GameCounters* counters = nullptr;
    GamePurchases* purchases = nullptr;
    GameCases* cases = nullptr;
    DailyBonus* bonus = nullptr;
    struct SlotKeys {
        std::string gameCase, unlocking, started;
    };
    std::vector<SlotKeys> slotKeys;
    // The constructor fills this by position, and all the members are strings, so a changed order
    // here would still compile and silently read the wrong keys. The same holds for SlotKeys and
    // RefreshKeys.
    struct BonusKeys {
        std::string row, slot, days, lastUse, multiplier, slots;
    };
    std::vector<BonusKeys> bonusKeys;
    std::vector<std::string> scoreKeys;
    std::vector<std::string> boughtKeys;
    struct RefreshKeys {
        std::string lastUsage, count, refreshTime;
    };
    std::vector<RefreshKeys> refreshKeys;
};

// Built on the first call and then shared by both benchmarks, so they read the very same profile.
// Each calls it ahead of its loop, which keeps the building out of the measured time.
Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_EconomyReload(benchmark::State& state) {
    Setup& setup = TheSetup();
    // 150 + 40 + 10 = 200 counters are expected. If data files and types stop matching, the run is
    // reported as an error instead of timing a reload with less work in it.
    if (setup.counters->components().size() != kScore + kRefreshable + kTime) {
        state.SkipWithError("the counters were not all made");
        return;
    }
    if (setup.purchases->entries().size() != kBuyables) {
        state.SkipWithError("the bought entries were not all made");
        return;
    }
    // The entry count is tested before entries()[0] is touched, and the short circuit keeps that
    // index valid. The seven slots are checked on the first bonus only.
    if (setup.cases->slots().size() != kSlots || setup.bonus->entries().size() != kBonuses ||
        setup.bonus->entries()[0]->currentSlots().size() != kBonusSlots) {
        state.SkipWithError("the slot and bonus entries were not all made");
        return;
    }
    // Taken after the setup and the checks, so that neither counts towards the allocations per
    // reload.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        setup.counters->Reload(false, *setup.profile);
        setup.purchases->Reload(false, *setup.profile);
        setup.cases->Reload(false, *setup.profile);
        setup.bonus->Reload(false, *setup.profile);
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

// Reads the profile's keys directly, without going through the four modules. Every value ends up
// in sum, in whatever form fits an integer: ticks, counts, or 1 for a true flag or a found item.
void BM_BareTypedReads(benchmark::State& state) {
    Setup& setup = TheSetup();
    const Hash& data = setup.profile->data();
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::string& key : setup.scoreKeys) sum += JsonValuesUtils::GetInt32(&data, key, 0);
        for (const Setup::RefreshKeys& keys : setup.refreshKeys) {
            sum += JsonValuesUtils::GetDateTime(&data, keys.lastUsage, Engine::DateTime::MinValue).Ticks();
            sum += JsonValuesUtils::GetInt32(&data, keys.count, 0);
            sum += JsonValuesUtils::GetDateTime(&data, keys.refreshTime, Engine::DateTime::MinValue).Ticks();
        }
        for (const std::string& key : setup.boughtKeys) sum += JsonValuesUtils::GetBool(&data, key, false) ? 1 : 0;
        for (const Setup::SlotKeys& keys : setup.slotKeys) {
            // The stored text is resolved to an item of the wanted type, so this read includes an
            // item lookup on top of the one in the Hash.
            sum += Corvel::DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(&data, keys.gameCase) ? 1 : 0;
            sum += JsonValuesUtils::GetBool(&data, keys.unlocking, false) ? 1 : 0;
            sum += JsonValuesUtils::GetDateTime(&data, keys.started, Engine::DateTime::MinValue).Ticks();
        }
        for (const Setup::BonusKeys& keys : setup.bonusKeys) {
            sum += JsonValuesUtils::GetInt32(&data, keys.row, 0) + JsonValuesUtils::GetInt32(&data, keys.slot, 0) +
                   JsonValuesUtils::GetInt32(&data, keys.days, 0);
            sum += JsonValuesUtils::GetDateTime(&data, keys.lastUse, Engine::DateTime::MinValue).Ticks();
            // The cast drops the fraction, so the stored 1.5 adds 1.
            sum += static_cast<int64_t>(JsonValuesUtils::GetSingle(&data, keys.multiplier, 0));
            const Engine::Any* list = data.Get(keys.slots);
            Corvel::Json::JsonListView items;
            // A key that is absent or does not hold a list ends this bonus after its single values
            // were added; the next bonus is still read.
            if (list == nullptr || !Corvel::Json::JsonListView::TryFrom(*list, items)) continue;
            // Two bonuses of seven slots make 14 objects per pass, each with an item lookup and a
            // count.
            for (int32_t i = 0; i < items.Count(); ++i) {
                const Corvel::Json::JsonObjectPtr object = Corvel::Json::ToJsonObjectPtr(items.Get(i));
                sum += Corvel::DB::JsonDBItemUtils::GetDBItem(object, "item") ? 1 : 0;
                sum += JsonValuesUtils::GetInt32(object, "count", 0);
            }
        }
        // Without a use of sum the compiler would be free to drop reads whose results go nowhere.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_EconomyReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTypedReads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The item database: filling the registry from a runtime's records, and look-ups by name,
// guid and kind, at 10,000 and 50,000 items over 100 kinds; each against a bare
// std::unordered_map doing the same work on the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"

namespace {

using Corvel::DB::DBList;
using Corvel::DB::IDBItem;
using Corvel::DB::RawDBItem;
using Record = std::shared_ptr<const RawDBItem>;

// Also the stride between two items of the same kind: Make deals the kinds out in turn, and
// ByKindBare relies on that.
constexpr int32_t kKinds = 100;
constexpr int32_t kLookups = 1000;

// Each K gives a distinct C++ type with nothing added to the base, so a hundred kinds exist
// without a hundred written classes.
template <int32_t K>
class Kind : public Corvel::DB::DBItem {};

// A record source that lives in memory. It reports itself initialized and sorted from the start,
// so Initialize has nothing to do.
class Runtime final : public Corvel::DB::IDBRuntime {
public:
    explicit Runtime(std::vector<Record> records) : records_(std::move(records)) {}
    bool isInitialized() const override { return true; }
    bool isSorted() const override { return true; }
    void Initialize(bool) override {}
    std::string GetDBItemAssetPath(const IDBItem*, std::string_view) const override { return {}; }
    // Returns a copy of the vector, so each call also raises the reference count of every record.
    // FillBare calls it inside its loop and pays for that too.
    std::vector<Record> LoadDBItems() const override { return records_; }

private:
    std::vector<Record> records_;
};

using Factory = std::unique_ptr<Corvel::DB::DBItem> (*)();
using KindList = size_t (*)();
using KindKey = const void* (*)();

// Expands to one lambda per K. The unary plus turns each into a plain function pointer, which
// gives the array a single element type, and a kind known only at run time can then be chosen by
// index.
template <size_t... K>
constexpr std::array<Factory, sizeof...(K)> Factories(std::index_sequence<K...>) {
    return {+[]() -> std::unique_ptr<Corvel::DB::DBItem> { return std::make_unique<Kind<K>>(); }...};
}
// The same expansion for typed list requests: entry K asks the registry for the items of Kind<K>
// and returns how many there are.
template <size_t... K>
constexpr std::array<KindList, sizeof...(K)> KindLists(std::index_sequence<K...>) {
    return {+[]() { return DBList::GetItems<Kind<K>>().size(); }...};
}
// Entry K returns the engine's type pointer for Kind<K>, which ByKindBare uses as its map key.
template <size_t... K>
constexpr std::array<KindKey, sizeof...(K)> KindKeys(std::index_sequence<K...>) {
    return {+[]() -> const void* { return Engine::TypeOf<Kind<K>>(); }...};
}

// items owns the objects that the records refer to. It is declared first and so destroyed last,
// after the records and the runtime. names[i] and guids[i] belong to the same record.
struct Data {
    std::vector<std::unique_ptr<Corvel::DB::DBItem>> items;
    std::vector<Record> records;
    std::vector<std::string> names;  // look-up keys, shuffled
    std::vector<std::string> guids;
    std::shared_ptr<Runtime> runtime;
};

// One player for the whole process, made on the first call and kept until exit, so repeated runs
// of the benchmarks share it.
Engine::TestPlayer& Player() {
    static Engine::TestPlayer player;
    return player;
}

// Builds the same data for the same count each time, so the registry and its bare counterpart work
// on equal keys. The call to Player comes first, so that the player exists before any item is
// made.
Data Make(int32_t count) {
    Player();
    static constexpr auto kFactories = Factories(std::make_index_sequence<kKinds>());
    Data data;
    for (int32_t i = 0; i < count; ++i) {
        // Item 205 becomes kind 5. With 10,000 items each kind has 100, with 50,000 it has 500.
        auto item = kFactories[static_cast<size_t>(i % kKinds)]();
        item->set_name("Item" + std::to_string(i));
        auto record = std::make_shared<RawDBItem>();
        record->name = item->name();
        // The large base keeps the last group at twelve digits: item 7 ends in 100000000007. All
        // guids therefore have the same length, and none repeats.
        record->guid = "7d3f0000-0000-4000-8000-" + std::to_string(100000000000 + i);
        // The reference is taken before the unique_ptr is moved into items below. The move leaves
        // the object at its address, so the reference still points to it.
        record->item = Engine::Ref<IDBItem>(static_cast<IDBItem*>(item.get()));
        data.records.push_back(record);
        data.items.push_back(std::move(item));
    }
    // The fixed seed makes the keys repeatable. Records are drawn with replacement, so a key may
    // occur more than once among the 1,000.
    std::mt19937 random(7);
    for (int32_t i = 0; i < kLookups; ++i) {
        const auto& record = data.records[random() % data.records.size()];
        data.names.push_back(record->name);
        data.guids.push_back(record->guid);
    }
    data.runtime = std::make_shared<Runtime>(data.records);
    return data;
}

// The registry's fill: records listed, then item, name and guid tables (of records).
void Fill(benchmark::State& state, int32_t count) {
    // The data is made before the loop and only handed over inside it, so creating the items is
    // not timed.
    Data data = Make(count);
    for (auto _ : state) {
        // Set again in every iteration so that each one fills the registry anew. Asking for the
        // items straight after keeps the result in use.
        DBList::SetCustomRuntime(data.runtime);
        benchmark::DoNotOptimize(DBList::GetItems().size());
    }
    // The inverted rate is the time per item, held in seconds: 10,000 items filled in 2.5 ms give
    // 2.5e-7, which the console shows as 250n.
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The registry is reached through static calls and outlasts this function, so it is cleared
    // while data, and the items in it, are still alive.
    DBList::Clear();
}

// The bare counterpart of Fill: the same four containers, built from the same runtime. They are
// local to the iteration, so destroying them is timed as well.
void FillBare(benchmark::State& state, int32_t count) {
    Data data = Make(count);
    for (auto _ : state) {
        std::vector<Record> records = data.runtime->LoadDBItems();
        std::vector<Record> list;
        std::unordered_map<const IDBItem*, Record> byItem;
        std::unordered_map<std::string, Record> byName;
        std::unordered_map<std::string, Record> byGuid;
        // The sizes are known, so reserving up front avoids regrowing the list and rehashing the
        // maps.
        list.reserve(records.size());
        byItem.reserve(records.size());
        byName.reserve(records.size());
        byGuid.reserve(records.size());
        for (const Record& record : records) {
            list.push_back(record);
            byItem.insert_or_assign(record->item.get(), record);
            byName.insert_or_assign(record->name, record);
            byGuid.insert_or_assign(record->guid, record);
        }
        benchmark::DoNotOptimize(list.data());
        // Using all three sizes keeps each map's contents from being treated as unused work.
        benchmark::DoNotOptimize(byItem.size() + byName.size() + byGuid.size());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Typed look-ups (the kind checked) by name and by guid, 1,000 keys per iteration.
void ByName(benchmark::State& state, int32_t count) {
    // One iteration covers all 1,000 keys, so the time of a single look-up is the reported figure
    // divided by 1,000.
    Data data = Make(count);
    DBList::SetCustomRuntime(data.runtime);
    for (auto _ : state) {
        for (const std::string& name : data.names) {
            // The base type is asked for, as the keys are drawn from items of all kinds.
            benchmark::DoNotOptimize(DBList::GetItem<Corvel::DB::DBItem>(name).get());
        }
    }
    DBList::Clear();
}

void ByGuid(benchmark::State& state, int32_t count) {
    Data data = Make(count);
    DBList::SetCustomRuntime(data.runtime);
    for (auto _ : state) {
        for (const std::string& guid : data.guids) {
            benchmark::DoNotOptimize(DBList::GetItemByGuid<Corvel::DB::DBItem>(guid).get());
        }
    }
    DBList::Clear();
}

// The limit: the same keys in a bare map of records, with the same kind check.
void ByKeyBare(benchmark::State& state, int32_t count, bool guid) {
    // The flag picks both the table's key and the list of keys to look up. The two must change
    // together, or every look-up would miss.
    Data data = Make(count);
    std::unordered_map<std::string, Record> table;
    for (const Record& record : data.records) table.insert_or_assign(guid ? record->guid : record->name, record);
    const std::vector<std::string>& keys = guid ? data.guids : data.names;
    for (auto _ : state) {
        for (const std::string& key : keys) {
            auto found = table.find(key);
            Engine::Ref<Corvel::DB::DBItem> item;
            // A missing key would leave item null. Here every key was taken from the records in
            // the table, so each look-up finds one.
            if (found != table.end()) item = found->second->item.As<Corvel::DB::DBItem>();
            benchmark::DoNotOptimize(item.get());
        }
    }
}

// Every kind's list, 100 kinds per iteration (each call through a function pointer). A
// kind's list is built on its first request and shared for the run: the steady state is
// measured here, the one-time build in BM_DBKindListsBuild.
void ByKind(benchmark::State& state, int32_t count) {
    static constexpr auto kLists = KindLists(std::make_index_sequence<kKinds>());
    Data data = Make(count);
    DBList::SetCustomRuntime(data.runtime);
    // This untimed pass makes the first request for every kind, which keeps the building of the
    // lists out of the loop below.
    for (KindList list : kLists) benchmark::DoNotOptimize(list());
    for (auto _ : state) {
        for (KindList list : kLists) benchmark::DoNotOptimize(list());
    }
    DBList::Clear();
}

// Fill, then the first request of every kind's list (which builds it).
void KindListsBuild(benchmark::State& state, int32_t count) {
    static constexpr auto kLists = KindLists(std::make_index_sequence<kKinds>());
    Data data = Make(count);
    for (auto _ : state) {
        // The runtime is set anew each time; with lists kept from the previous iteration this
        // would measure the same as ByKind.
        DBList::SetCustomRuntime(data.runtime);
        for (KindList list : kLists) benchmark::DoNotOptimize(list());
    }
    DBList::Clear();
}

// Keeps one ready list per kind in a map, so the loop measures only the pointer call, the hash
// look-up and the size.
void ByKindBare(benchmark::State& state, int32_t count) {
    static constexpr auto kKeys = KindKeys(std::make_index_sequence<kKinds>());
    Data data = Make(count);
    std::unordered_map<const void*, std::vector<Engine::Ref<IDBItem>>> lists;
    for (size_t k = 0; k < kKeys.size(); ++k) {
        auto& list = lists[kKeys[k]()];
        // Steps through the records by kind count instead of testing types: list 5 takes records
        // 5, 105, 205 and so on, which is how Make dealt them out.
        for (size_t i = k; i < data.records.size(); i += kKinds) list.push_back(data.records[i]->item);
    }
    for (auto _ : state) {
        // The result of find is used without a test, as every key in kKeys was given a list above.
        for (KindKey key : kKeys) benchmark::DoNotOptimize(lists.find(key())->second.size());
    }
}

}  // namespace

// Written out because the benchmark names are put together at run time. Type registration comes
// first, since Make does not do it, and every benchmark must be registered before the run starts.
int main(int argc, char** argv) {
    Corvel::RegisterCorvelTypes();
    for (const auto& [suffix, count] : {std::pair{"10k", 10000}, std::pair{"50k", 50000}}) {
        // A plain copy for the lambdas to capture by value. They run only in
        // RunSpecifiedBenchmarks, after this loop and its variables are gone.
        const int32_t n = count;
        const std::string s = suffix;
        benchmark::RegisterBenchmark(("BM_DBFill" + s).c_str(), [n](benchmark::State& st) {
            Fill(st, n);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BareMapFill" + s).c_str(), [n](benchmark::State& st) {
            FillBare(st, n);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DBByName" + s).c_str(), [n](benchmark::State& st) { ByName(st, n); });
        benchmark::RegisterBenchmark(("BM_BareMapByName" + s).c_str(),
                                     [n](benchmark::State& st) { ByKeyBare(st, n, false); });
        benchmark::RegisterBenchmark(("BM_DBByGuid" + s).c_str(), [n](benchmark::State& st) { ByGuid(st, n); });
        benchmark::RegisterBenchmark(("BM_BareMapByGuid" + s).c_str(),
                                     [n](benchmark::State& st) { ByKeyBare(st, n, true); });
        benchmark::RegisterBenchmark(("BM_DBByKind" + s).c_str(), [n](benchmark::State& st) { ByKind(st, n); });
        benchmark::RegisterBenchmark(("BM_BareMapByKind" + s).c_str(),
                                     [n](benchmark::State& st) { ByKindBare(st, n); });
        benchmark::RegisterBenchmark(("BM_DBKindListsBuild" + s).c_str(), [n](benchmark::State& st) {
            KindListsBuild(st, n);
        })->Unit(benchmark::kMillisecond);
    }
    // Takes the library's own flags out of the arguments, so it must come before the run for
    // filters and the like to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

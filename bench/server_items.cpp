/*
 * Measures what it costs to feed the same JSON rows to existing records and to freshly made ones.
 * MakeRows builds the input before any counting, and PartRow is the record type on both sides, so
 * field decoding is the work they share. The reload benchmark goes through the static ServerItems
 * store, which it fills once before measuring; the other keeps its records in a local vector. Both
 * reset that store at the start and the end, so no run begins with records left by another.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "engine/core/test_player.h"
#include "server/server_items.h"
#include "support/allocation_counter.h"
#include "utility/reflection/corvel_types.h"

// SetItems of part-like rows (ten fields) that all reload records already known, against
// the limit of decoding the same rows into new records (what any reader of the rows must
// do). The two should stay close at 2,000 and 20,000 rows: the per-call index keeps the
// reload linear. "allocs" is heap allocations per row.

namespace {

using Corvel::Brolt::ServerItem;
using Corvel::Brolt::ServerItems;
using Corvel::Json::JsonValuesUtils;
using Corvel::Json::JsonView;

// Reads eight of the row's ten fields; id and name are not read here.
class PartRow : public ServerItem {
public:
    // Assigns every field declared below, so a reused record keeps nothing from its previous row.
    void Reload(JsonView row) override {
        type = JsonValuesUtils::GetString(row, "type");
        style = JsonValuesUtils::GetString(row, "style");
        level = JsonValuesUtils::GetInt32(row, "level");
        upgrade = JsonValuesUtils::GetInt32(row, "upgrade");
        power = JsonValuesUtils::GetSingle(row, "power");
        grip = JsonValuesUtils::GetSingle(row, "grip");
        mass = JsonValuesUtils::GetSingle(row, "mass");
        color = JsonValuesUtils::GetString(row, "color");
    }
    std::string type, style, color;
    int level = 0, upgrade = 0;
    float power = 0, grip = 0, mass = 0;
};

// Rows differ by index but are the same on every call. Row 7 has an id ending in 100007, type
// FrontWheel, level 7, upgrade 7 % 5 = 2, power 10.5 and grip 1.75.
Corvel::Json::JsonList MakeRows(int count) {
    Corvel::Json::JsonList rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<Corvel::Json::Hash>();
        // Adding 100000 keeps the number at six digits for the counts used here, so the ids are
        // unique and equally long.
        row->SetValue("id", Engine::Any("5f2a9c0e1111422283334444" + std::to_string(100000 + i)));
        row->SetValue("name", Engine::Any("Part" + std::to_string(i)));
        row->SetValue("type", Engine::Any(std::string(i % 2 ? "FrontWheel" : "Engine")));
        row->SetValue("style", Engine::Any(std::string("Style03")));
        row->SetValue("level", Engine::Any(int64_t{i % 30}));
        row->SetValue("upgrade", Engine::Any(int64_t{i % 5}));
        row->SetValue("power", Engine::Any(1.5 * i));
        row->SetValue("grip", Engine::Any(0.25 * i));
        row->SetValue("mass", Engine::Any(12.0));
        row->SetValue("color", Engine::Any(std::string("FF8800")));
        rows.push_back(Engine::Any(std::shared_ptr<Corvel::Json::JsonObject>(row)));
    }
    return rows;
}

void BM_SetItemsReload(benchmark::State& state) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    ServerItems::Reset();
    const int count = static_cast<int>(state.range(0));
    const Corvel::Json::JsonList rows = MakeRows(count);
    ServerItems::SetItems<PartRow>(rows);  // every later call reloads in place
    // Read after the first SetItems, so creating the records is not counted.
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        ServerItems::SetItems<PartRow>(rows);
        benchmark::DoNotOptimize(ServerItems::GetItems<PartRow>().back()->level);
    }
    // Divides by iterations and then by rows: 12,000 allocations over 3 iterations of 2,000 rows
    // give 2.
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations()) / count;
    ServerItems::Reset();
}

void BM_DecodeNewRecords(benchmark::State& state) {
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    ServerItems::Reset();
    const int count = static_cast<int>(state.range(0));
    const Corvel::Json::JsonList rows = MakeRows(count);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        std::vector<std::shared_ptr<PartRow>> records;
        // Reserving up front leaves one allocation for the vector's storage, with no regrowth
        // mixed into the per-row figure.
        records.reserve(rows.size());
        for (const Engine::Any& value : rows) {
            auto record = std::make_shared<PartRow>();
            record->Decode(Corvel::Json::AsJsonObject(value));
            records.push_back(std::move(record));
        }
        // The records are released at the end of each iteration, so the time includes freeing
        // them.
        benchmark::DoNotOptimize(records.back()->level);
    }
    state.counters["allocs"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / static_cast<double>(state.iterations()) / count;
    ServerItems::Reset();
}

// Both benchmarks use the same two sizes, so they compare pairwise; linear work takes about ten
// times as long at the larger one.
BENCHMARK(BM_SetItemsReload)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeNewRecords)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

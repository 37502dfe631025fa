#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/db/db_item.h"
#include "bike/bike_items.h"
#include "engine/core/test_player.h"
#include "engine/resources/resource_store.h"
#include "utility/reflection/corvel_types.h"

namespace BenchSupport {

// The garage benchmarks' fixture data: the source tree's game data (its eight fixture part
// types) and owned part records spread over those types.
inline const char* const kFixturePartTypes[] = {"Frame",      "Engine",    "Fork",    "Swingarm",
                                                "FrontWheel", "RearWheel", "Exhaust", "Seat"};

// Points the player at the data and loads the items; false, with the benchmark skipped, when
// the fixture types are missing.
inline bool OpenFixtureData(Engine::TestPlayer& player, benchmark::State& state, const char* sourceDir) {
    Corvel::RegisterCorvelTypes();
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    player.context().resources().set_dataRoot(std::filesystem::path(source != nullptr ? source : sourceDir) / "data");
    Corvel::DB::DBList::Clear();
    if (!Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartType>("FixtureFrame")) {
        state.SkipWithError("no fixture part types in the data (set CORVEL_SOURCE_DIR)");
        return false;
    }
    return true;
}

// The login's "bikeParts" body: `count` records "p<i>" of the types in turn, level 1; with
// `speed`, each carries a Speed stat of i % 13.
inline std::string FixturePartRecords(int32_t count, bool speed) {
    std::string parts = R"({"bikeParts": [)";
    for (int32_t i = 0; i < count; ++i) {
        const std::string type = std::string("Fixture") + kFixturePartTypes[i % 8];
        if (i > 0) parts += ",";
        parts += R"({"id": "p)";
        parts += std::to_string(i);
        parts += R"(", "partType": ")";
        parts += type;
        parts += R"(", "part": ")";
        parts += type;
        parts += R"(Model", "style": "FixtureRed", "level": 1)";
        if (speed) {
            parts += R"(, "stats": [{"stat": "Speed", "value": )";
            parts += std::to_string(i % 13);
            parts += "}]";
        }
        parts += "}";
    }
    return parts + "]}";
}

}  // namespace BenchSupport

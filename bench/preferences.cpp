/*
 * Two benchmarks write the same 100 generated strings to a fresh database in a temporary
 * directory, one through Engine::PreferenceStore and one through direct SQLite calls. Each builds
 * two complete value sets before its timed loop and alternates between them, so generating the
 * text is not measured. Opening the database, closing it and deleting the directory also stay
 * outside the loop.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/device/preference_store.h"

// Setting and saving 100 store roots of 1 KB to 100 KB (about 5 MB in all) through the
// preference store, against the same bytes written with bare SQLite in one transaction on
// a database with the same journal and sync settings (the limit of this design). Every
// iteration changes every value, so both sides really write.

namespace {

constexpr int kRoots = 100;

std::vector<std::string> Roots(int generation) {
    std::vector<std::string> roots;
    for (int i = 0; i < kRoots; ++i) {
        // Sizes grow by 1024 bytes per index: i = 0 gives 1024, i = 1 gives 2048 and i = 99 gives
        // 102400. Multiplying before dividing keeps the integer result exact.
        const size_t size = 1024 + static_cast<size_t>(i) * (99 * 1024) / (kRoots - 1);
        std::string text = "{\"generation\":" + std::to_string(generation) + ",\"data\":\"";
        // Pads to two bytes short of the target, which the closing quote and brace then fill. The
        // letter depends on the generation, so root 0 is filled with 'a' in generation 0 and 'b'
        // in generation 1.
        text.resize(size - 2, static_cast<char>('a' + (generation + i) % 26));
        text += "\"}";
        roots.push_back(std::move(text));
    }
    return roots;
}

std::filesystem::path Scratch(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-bench-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable buffer and
    // holds the real directory name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern) / name;
}

void BM_PreferenceStoreSaveRoots(benchmark::State& state) {
    const auto path = Scratch("prefs.db");
    const std::vector<std::string> roots[2] = {Roots(0), Roots(1)};
    {
        // The inner scope destroys the store before its directory is removed.
        Engine::PreferenceStore store(path);
        int generation = 0;
        for (auto _ : state) {
            const auto& values = roots[generation++ & 1];
            for (int i = 0; i < kRoots; ++i) store.SetString("Store" + std::to_string(i), values[i]);
            benchmark::DoNotOptimize(store.Save());
        }
    }
    std::filesystem::remove_all(path.parent_path());
}

void BM_BareSqliteOneTransaction(benchmark::State& state) {
    const auto path = Scratch("bare.db");
    const std::vector<std::string> roots[2] = {Roots(0), Roots(1)};
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE p (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO p (key, value) VALUES (?1, ?2)", -1, &upsert, nullptr);
    int generation = 0;
    for (auto _ : state) {
        const auto& values = roots[generation++ & 1];
        // Takes the write lock up front, and groups all 100 upserts into one commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRoots; ++i) {
            const std::string key = "Store" + std::to_string(i);
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 2, values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
            sqlite3_step(upsert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(upsert);
        }
        benchmark::DoNotOptimize(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so this
    // comes first.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(path.parent_path());
}

}  // namespace

BENCHMARK(BM_PreferenceStoreSaveRoots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteOneTransaction)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

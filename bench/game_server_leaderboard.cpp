#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/clan_store.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/rating_table.h"

// The leaderboard request of a player at about place 50,000 of 100,000 profiles (seeded
// random ratings over 10 countries, made once per run in a temporary folder): ours through the
// server's dispatch (route look-up, rights, handler, the reply written to wire text) on a
// logged-in session without the socket, all players and then the player's own country. The
// limit runs the same two SQL statements, prepared by hand with the SQLite C API on a
// connection of its own, reads the stored profiles with the same JSON parser and writes the
// same reply text by hand. Ours runs on the server's io thread: the figures are real time.

namespace {

using Tools::GameServer::GameServerConfig;
using Tools::GameServer::GameServerHost;
using Tools::GameServer::Json;
using Tools::GameServer::RatingTable;

constexpr int kProfiles = 100000;
constexpr int kCountries = 10;
constexpr int kPage = 100;
constexpr const char* kRoute = "leaderboard.leaderboardHandler.getPlayers";

std::string ProfileId(int i) { return "profile-" + std::to_string(i); }
std::string Country(int i) { return "C" + std::to_string(i % kCountries); }

class Fixture {
public:
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_leaderboard_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        config_.databasePath = folder_ + "/profiles.db";
        Fill();
        host_ = std::make_unique<GameServerHost>(config_, [](const std::string&) {});
        std::string error;
        if (!host_->Start(error)) throw std::runtime_error(error);
        if (sqlite3_open_v2(config_.databasePath.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("the database cannot be opened");
        for (bool byCountry : {false, true}) {
            sqlite3_prepare_v3(db_, RatingTable::PlaceSql(byCountry), -1, SQLITE_PREPARE_PERSISTENT, &place_[byCountry],
                               nullptr);
            sqlite3_prepare_v3(db_, RatingTable::PageSql(byCountry), -1, SQLITE_PREPARE_PERSISTENT, &page_[byCountry],
                               nullptr);
        }
        // Each record names the player's clan, as the server's does: one membership read a row.
        sqlite3_prepare_v3(db_, Tools::GameServer::ClanStore::MemberOfSql(), -1, SQLITE_PREPARE_PERSISTENT, &member_,
                           nullptr);
    }
    ~Fixture() {
        for (bool byCountry : {false, true}) {
            sqlite3_finalize(place_[byCountry]);
            sqlite3_finalize(page_[byCountry]);
        }
        sqlite3_finalize(member_);
        sqlite3_close(db_);
        host_->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& caller() const { return caller_; }
    GameServerHost& host() { return *host_; }

    static std::string Body(bool useCountry) {
        return std::string(R"({"useCountry":)") + (useCountry ? "true" : "false") + R"(,"messageGuid":"bench"})";
    }

    // The limit: the place, the page, the reply text.
    std::string Bare(bool byCountry) {
        // One transaction for all of it, as the server's dispatch runs the route. The dispatch
        // opens it with BEGIN IMMEDIATE, as it does every command's, which takes the write
        // lock as well: a few lock calls more on our side, none here.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        std::string out = Read(byCountry);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        return out;
    }

private:
    std::string Read(bool byCountry) {
        sqlite3_stmt* place = place_[byCountry];
        sqlite3_bind_text(place, 1, caller_.data(), static_cast<int>(caller_.size()), SQLITE_STATIC);
        if (sqlite3_step(place) != SQLITE_ROW) throw std::runtime_error("no place");
        Row own{caller_, sqlite3_column_int64(place, 0), sqlite3_column_int64(place, 3),
                reinterpret_cast<const char*>(sqlite3_column_text(place, 2))};
        const std::string country = reinterpret_cast<const char*>(sqlite3_column_text(place, 1));
        sqlite3_reset(place);

        sqlite3_stmt* page = page_[byCountry];
        sqlite3_bind_int(page, 1, kPage);
        if (byCountry) sqlite3_bind_text(page, 2, country.data(), static_cast<int>(country.size()), SQLITE_STATIC);
        std::string out = R"({"messageGuid":"bench","result":true,"players":[)";
        bool ownOnPage = false;
        int64_t index = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            const char* id = reinterpret_cast<const char*>(sqlite3_column_text(page, 0));
            ownOnPage = ownOnPage || caller_ == id;
            if (index > 0) out += ',';
            Write(out, Row{id, sqlite3_column_int64(page, 1), index++,
                           reinterpret_cast<const char*>(sqlite3_column_text(page, 2))});
        }
        sqlite3_reset(page);
        if (!ownOnPage) {
            if (index > 0) out += ',';
            Write(out, own);
        }
        out += "]}";
        return out;
    }

    struct Row {
        std::string id;
        int64_t rating;
        int64_t index;
        std::string data;
    };

    // The short record as the server writes it; the placeholder names and countries need no
    // escapes.
    void Write(std::string& out, const Row& row) {
        const Json profile = Json::parse(row.data);
        out += R"({"id":")";
        out += row.id;
        out += R"(","name":")";
        out += profile["userName"].get_ref<const std::string&>();
        out += R"(","avatarUrl":"","country":")";
        out += profile["countryCode"].get_ref<const std::string&>();
        out += R"(","rating":)";
        out += std::to_string(row.rating);
        sqlite3_bind_text(member_, 1, row.id.data(), static_cast<int>(row.id.size()), SQLITE_STATIC);
        if (sqlite3_step(member_) == SQLITE_ROW) {
            out += R"(,"clanId":")";
            out += reinterpret_cast<const char*>(sqlite3_column_text(member_, 1));
            out += '"';
        }
        sqlite3_reset(member_);
        out += R"(,"score":)";
        out += std::to_string(row.rating);
        out += R"(,"index":)";
        out += std::to_string(row.index);
        out += '}';
    }

    void Fill() {
        std::mt19937 random(20261229);
        std::uniform_int_distribution<int> ratings(0, 5000);
        std::vector<std::pair<int, std::string>> order;
        Tools::GameServer::ProfileStore store;
        std::string error;
        if (!store.Open(config_.databasePath, error)) throw std::runtime_error(error);
        store.Begin();
        for (int i = 0; i < kProfiles; ++i) {
            const int rating = ratings(random);
            store.InsertProfile(
                ProfileId(i),
                Json{{"userName", "Rider " + std::to_string(i)}, {"countryCode", Country(i)}, {"globalRating", rating}},
                0);
            order.emplace_back(-rating, ProfileId(i));
        }
        store.Commit();
        store.Close();
        std::sort(order.begin(), order.end());
        caller_ = order[kProfiles / 2].second;
    }

    std::string folder_;
    GameServerConfig config_;
    std::unique_ptr<GameServerHost> host_;
    std::string caller_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* place_[2] = {nullptr, nullptr};
    sqlite3_stmt* page_[2] = {nullptr, nullptr};
    sqlite3_stmt* member_ = nullptr;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Ours(benchmark::State& state, bool useCountry) {
    Fixture& fixture = Shared();
    const std::string body = Fixture::Body(useCountry);
    const std::optional<std::string> first = fixture.host().DispatchAs(fixture.caller(), kRoute, body);
    if (!first || *first != fixture.Bare(useCountry)) {
        state.SkipWithError("the dispatch's reply differs from the hand-written one");
        return;
    }
    for (auto _ : state) {
        std::optional<std::string> reply = fixture.host().DispatchAs(fixture.caller(), kRoute, body);
        benchmark::DoNotOptimize(reply);
    }
}

void Bare(benchmark::State& state, bool useCountry) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        std::string reply = fixture.Bare(useCountry);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_LeaderboardGlobal_Ours(benchmark::State& state) { Ours(state, false); }
void BM_LeaderboardGlobal_Bare(benchmark::State& state) { Bare(state, false); }
void BM_LeaderboardCountry_Ours(benchmark::State& state) { Ours(state, true); }
void BM_LeaderboardCountry_Bare(benchmark::State& state) { Bare(state, true); }

}  // namespace

BENCHMARK(BM_LeaderboardGlobal_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LeaderboardGlobal_Bare)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LeaderboardCountry_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LeaderboardCountry_Bare)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tools::GameServer {

// The players' ratings beside their profiles, for the leaderboards: one row per profile that
// is not banned, in step with the profile (written inside the same transaction). Ranked by
// rating from highest, then by profile id; a place ("index", 0-based) is the number of rows
// ahead. Every read runs over an index: a page stops after its rows, a place counts one index
// range. Statements are prepared once with bound parameters. Throws std::runtime_error on a
// database failure.
class RatingTable {
public:
    RatingTable() = default;
    ~RatingTable();
    RatingTable(const RatingTable&) = delete;
    RatingTable& operator=(const RatingTable&) = delete;

    // Creates the table and its indexes when missing; a table created here on a database that
    // already holds profiles is filled from them, in one transaction.
    void Open(sqlite3* db);
    void Close();

    // The profile's row from its stored "globalRating" and "countryCode", or none while it is
    // banned.
    void Sync(const std::string& profileId, const Json& profile);

    struct Row {
        std::string profileId;
        int64_t rating = 0;
        int64_t index = 0;
        // The profile's stored data (its JSON text).
        std::string data;
    };
    // The first `limit` rows in order, of one country when `country` is set.
    std::vector<Row> Page(const std::optional<std::string>& country, int32_t limit);
    struct Place {
        Row row;
        std::string country;
    };
    // The profile's row and place, among its own country's profiles when `inCountry`; none
    // when it is not ranked.
    std::optional<Place> PlaceOf(const std::string& profileId, bool inCountry);

    // The SQL of the two reads (global, then by country), for plan checks and benchmarks.
    static const char* PageSql(bool byCountry);
    static const char* PlaceSql(bool byCountry);
    // The write of a profile's row: country ?2 and rating ?3 for profile ?1.
    static const char* UpsertSql();

private:
    sqlite3_stmt* Prepare(const char* sql);
    void Fill();
    [[noreturn]] void Fail(const char* what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* page_ = nullptr;
    sqlite3_stmt* countryPage_ = nullptr;
    sqlite3_stmt* place_ = nullptr;
    sqlite3_stmt* countryPlace_ = nullptr;
};

}  // namespace Tools::GameServer

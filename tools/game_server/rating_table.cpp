/*
 * Keeps one ranking row per unbanned profile and answers two questions from it: the top of the
 * leaderboard and one player's place. Open prepares the statements the other methods share, so it
 * must run first, on a database that already has its profiles table. Sync writes or removes a row
 * from a profile's JSON, while Page and PlaceOf read rows joined with the stored profile text.
 * Both reads use the same order, rating descending and then id ascending, so an index from one
 * agrees with an index from the other.
 */
#include "tools/game_server/rating_table.h"

#include <sqlite3.h>

#include <stdexcept>

#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

using Sql::Bind;
using Sql::Column;
using Sql::Use;

// The column order of both indexes follows the ORDER BY of the reads, with country leading in the
// second so that one country's rows lie together. Changing the order in one place without the
// other would make SQLite sort or scan instead.
constexpr const char* kSchema =
    "CREATE TABLE ratings(profile_id TEXT PRIMARY KEY, country TEXT NOT NULL, rating INTEGER NOT NULL);"
    "CREATE INDEX ratings_rank ON ratings(rating DESC, profile_id);"
    "CREATE INDEX ratings_country_rank ON ratings(country, rating DESC, profile_id);";

// A row that already holds these values is left alone: most profile writes (a name, an
// item) leave the rating as it was, and rewriting the row would write its table and both
// indexes again with every command.
constexpr const char* kUpsert =
    "INSERT INTO ratings(profile_id, country, rating) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(profile_id) DO UPDATE SET country = excluded.country, rating = excluded.rating"
    " WHERE country IS NOT excluded.country OR rating IS NOT excluded.rating";
// The inner join drops a rating whose profile row is gone, so such a row takes up none of the
// limit.
constexpr const char* kPage =
    "SELECT ratings.profile_id, ratings.rating, profiles.data FROM ratings"
    " JOIN profiles ON profiles.id = ratings.profile_id"
    " ORDER BY ratings.rating DESC, ratings.profile_id LIMIT ?1";
// Country is ?2 so that ?1 stays the limit in both page statements, and Page binds it the same way
// for either.
constexpr const char* kCountryPage =
    "SELECT ratings.profile_id, ratings.rating, profiles.data FROM ratings"
    " JOIN profiles ON profiles.id = ratings.profile_id WHERE ratings.country = ?2"
    " ORDER BY ratings.rating DESC, ratings.profile_id LIMIT ?1";
// The rows ahead are two index ranges: a higher rating, or the same rating and a lower id.
constexpr const char* kPlace =
    "SELECT me.rating, me.country, profiles.data,"
    " (SELECT COUNT(*) FROM ratings AS ahead WHERE ahead.rating > me.rating)"
    " + (SELECT COUNT(*) FROM ratings AS ahead WHERE ahead.rating = me.rating AND ahead.profile_id < me.profile_id)"
    " FROM ratings AS me JOIN profiles ON profiles.id = me.profile_id WHERE me.profile_id = ?1";
// Both counts stay inside the player's own country. With a at 50, b at 40 and c at 40, all in one
// country, c has one row with a higher rating and one equal row with a lower id, so its place is
// 2.
constexpr const char* kCountryPlace =
    "SELECT me.rating, me.country, profiles.data,"
    " (SELECT COUNT(*) FROM ratings AS ahead WHERE ahead.country = me.country AND ahead.rating > me.rating)"
    " + (SELECT COUNT(*) FROM ratings AS ahead WHERE ahead.country = me.country AND ahead.rating = me.rating"
    " AND ahead.profile_id < me.profile_id)"
    " FROM ratings AS me JOIN profiles ON profiles.id = me.profile_id WHERE me.profile_id = ?1";

}  // namespace

// Finalizes the statements but leaves the connection open, as it belongs to the caller. The table
// has to be closed or destroyed before that connection is, because SQLite will not fully close one
// with live statements.
RatingTable::~RatingTable() { Close(); }

// Returns the same constants that Open prepares, so a plan check looks at the SQL that really
// runs.
const char* RatingTable::PageSql(bool byCountry) { return byCountry ? kCountryPage : kPage; }
const char* RatingTable::PlaceSql(bool byCountry) { return byCountry ? kCountryPlace : kPlace; }
const char* RatingTable::UpsertSql() { return kUpsert; }

// Must be called outside a transaction, since creating the table begins one of its own and SQLite
// does not nest them.
void RatingTable::Open(sqlite3* db) {
    // Drops statements of an earlier Open, which would otherwise leak and still point at the old
    // connection.
    Close();
    db_ = db;
    sqlite3_stmt* exists = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ratings'", -1, &exists,
                           nullptr) != SQLITE_OK)
        Fail("read the schema");
    // True when the table was there before this call; its rows are then taken as current and the
    // profiles are not read again.
    const bool created = sqlite3_step(exists) == SQLITE_ROW;
    sqlite3_finalize(exists);
    // A statement can only be prepared once its table exists, and Fill needs both of these through
    // Sync. They therefore come after the schema and before the fill.
    const auto prepareWrites = [this] {
        upsert_ = Prepare(kUpsert);
        remove_ = Prepare("DELETE FROM ratings WHERE profile_id = ?1");
    };
    if (created) {
        prepareWrites();
    } else {
        // IMMEDIATE takes the write lock at once, so no other connection can change a profile
        // between the fill and the commit. It stands before the try because a failed BEGIN leaves
        // nothing to roll back.
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) Fail("begin");
        try {
            if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("create ratings");
            prepareWrites();
            Fill();
            if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Fail("commit");
        } catch (...) {
            // Table creation is transactional in SQLite, so this removes the table along with its
            // rows. The next Open then finds none and fills it from the start, never a half-filled
            // one.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    page_ = Prepare(kPage);
    countryPage_ = Prepare(kCountryPage);
    place_ = Prepare(kPlace);
    countryPlace_ = Prepare(kCountryPlace);
}

void RatingTable::Close() {
    // Finalizing null does nothing, so Close may run twice, or after an Open that threw midway.
    for (sqlite3_stmt** statement : {&upsert_, &remove_, &page_, &countryPage_, &place_, &countryPlace_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    db_ = nullptr;
}

void RatingTable::Fill() {
    sqlite3_stmt* profiles = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, data FROM profiles ORDER BY id", -1, &profiles, nullptr) != SQLITE_OK)
        Fail("list profiles");
    try {
        int step;
        while ((step = sqlite3_step(profiles)) == SQLITE_ROW) {
            // Parsing without exceptions turns broken text into a discarded value, which is not an
            // object. One unreadable profile is left out of the ranking and does not stop the
            // fill.
            const Json data = Json::parse(Column(profiles, 1), nullptr, false);
            if (data.is_object()) Sync(Column(profiles, 0), data);
        }
        // The loop ends on an error as well as at the end of the rows; without this check a
        // partial fill would be committed.
        if (step != SQLITE_DONE) Fail("list profiles");
    } catch (...) {
        sqlite3_finalize(profiles);
        throw;
    }
    sqlite3_finalize(profiles);
}

void RatingTable::Sync(const std::string& profileId, const Json& profile) {
    const auto banned = profile.find("banned");
    // Only the JSON value true counts as banned; 1 or "true" does not. Deleting a row that is not
    // there also succeeds, so syncing a banned profile twice is fine.
    if (banned != profile.end() && *banned == true) {
        Use use{remove_};
        Bind(remove_, 1, profileId);
        if (sqlite3_step(remove_) != SQLITE_DONE) Fail("remove rating");
        return;
    }
    const auto rating = profile.find("globalRating");
    const auto country = profile.find("countryCode");
    Use use{upsert_};
    Bind(upsert_, 1, profileId);
    Bind(upsert_, 2, country != profile.end() && country->is_string() ? country->get<std::string>() : std::string{});
    // Only an integer is taken: a missing rating, or one stored as 1200.0, ranks as 0. The profile
    // still gets a row, because both columns are NOT NULL.
    sqlite3_bind_int64(upsert_, 3, rating != profile.end() && rating->is_number_integer() ? rating->get<int64_t>() : 0);
    if (sqlite3_step(upsert_) != SQLITE_DONE) Fail("save rating");
}

std::vector<RatingTable::Row> RatingTable::Page(const std::optional<std::string>& country, int32_t limit) {
    sqlite3_stmt* statement = country ? countryPage_ : page_;
    Use use{statement};
    sqlite3_bind_int(statement, 1, limit);
    if (country) Bind(statement, 2, *country);
    std::vector<Row> rows;
    // SQLite reads a negative LIMIT as no limit, so the value is kept from becoming a huge size
    // here.
    rows.reserve(static_cast<size_t>(limit > 0 ? limit : 0));
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        row.profileId = Column(statement, 0);
        row.rating = sqlite3_column_int64(statement, 1);
        row.data = Column(statement, 2);
        // The page starts at the top, so the position in it equals the number of rows ahead: the
        // third row gets 2.
        row.index = static_cast<int64_t>(rows.size() - 1);
    }
    if (step != SQLITE_DONE) Fail("leaderboard page");
    return rows;
}

std::optional<RatingTable::Place> RatingTable::PlaceOf(const std::string& profileId, bool inCountry) {
    sqlite3_stmt* statement = inCountry ? countryPlace_ : place_;
    Use use{statement};
    Bind(statement, 1, profileId);
    const int step = sqlite3_step(statement);
    // No row means the profile has no rating, as when banned, or is itself missing from profiles.
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("leaderboard place");
    Place place;
    place.row.profileId = profileId;
    place.row.rating = sqlite3_column_int64(statement, 0);
    place.country = Column(statement, 1);
    place.row.data = Column(statement, 2);
    place.row.index = sqlite3_column_int64(statement, 3);
    return place;
}

sqlite3_stmt* RatingTable::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail("prepare");
    return statement;
}

// Call it right after the failing call, as the next SQLite call on the connection may replace the
// error text.
void RatingTable::Fail(const char* what) {
    throw std::runtime_error(std::string("database ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "closed"));
}

}  // namespace Tools::GameServer

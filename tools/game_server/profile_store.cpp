/*
 * Keeps the game server's lasting state in one SQLite database, from profiles and devices to
 * rides, rewards and purchase counts. Open creates the tables, converts an older rides table and
 * prepares the statements; most methods then bind values, step a statement and read its columns,
 * with JSON stored as text. Database failures leave the methods as exceptions thrown by Fail,
 * while Open turns them into false and an error text. No method here opens a transaction for its
 * caller, so related writes belong between Begin and Commit, with Rollback on failure. ratings_
 * and clans_ are opened on the same connection and closed with it.
 */
#include "tools/game_server/profile_store.h"

#include "tools/game_server/sqlite_statement.h"

#include <sqlite3.h>

#include <stdexcept>

#include "tools/game_server/sqlite_statement.h"

namespace Tools::GameServer {

namespace {

// Runs at every Open, so each statement must be harmless when its table or index is already there.
// IF NOT EXISTS also means that a changed column or key here does not reach an existing database:
// that takes a conversion such as kRekeyRides, or a separate table. No table declares a foreign
// key, so deleting a row removes nothing in the others.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profiles(id TEXT PRIMARY KEY, data TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS devices(token_hash TEXT PRIMARY KEY, profile_id TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS transfer_tokens(token_hash TEXT PRIMARY KEY, profile_id TEXT NOT NULL,"
    " expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS transfer_tokens_profile ON transfer_tokens(profile_id);"
    "CREATE TABLE IF NOT EXISTS social_ids(profile_id TEXT NOT NULL, social_id TEXT NOT NULL,"
    " PRIMARY KEY(profile_id, social_id));"
    "CREATE TABLE IF NOT EXISTS transfer_failures(subject TEXT NOT NULL, failed_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS transfer_failures_subject ON transfer_failures(subject, failed_at);"
    "CREATE TABLE IF NOT EXISTS bike_parts(profile_id TEXT NOT NULL, part_id TEXT NOT NULL, data TEXT NOT NULL,"
    " PRIMARY KEY(profile_id, part_id));"
    // One row per started race and human racer; `finished` is NULL while the race is open.
    "CREATE TABLE IF NOT EXISTS rides(id TEXT NOT NULL, profile_id TEXT NOT NULL, level TEXT NOT NULL,"
    " participants TEXT NOT NULL, min_time REAL NOT NULL, created_at INTEGER NOT NULL, finished TEXT,"
    " PRIMARY KEY(id, profile_id));"
    "CREATE INDEX IF NOT EXISTS rides_profile ON rides(profile_id, finished);"
    // A finished race's result and grant, one row per race and human racer; apart from `rides`
    // so that a database of older races opens unchanged.
    "CREATE TABLE IF NOT EXISTS ride_results(ride_id TEXT NOT NULL, profile_id TEXT NOT NULL, result TEXT NOT NULL,"
    " finished_at INTEGER NOT NULL, PRIMARY KEY(ride_id, profile_id));"
    "CREATE TABLE IF NOT EXISTS reports(race_id TEXT NOT NULL, reporter_id TEXT NOT NULL, player_id TEXT NOT NULL,"
    " player_type TEXT NOT NULL, data TEXT NOT NULL, created_at INTEGER NOT NULL,"
    " UNIQUE(race_id, reporter_id, player_id));"
    // The committed replies of commands that must not run twice, by the request's message id.
    "CREATE TABLE IF NOT EXISTS command_replies(profile_id TEXT NOT NULL, message_guid TEXT NOT NULL,"
    " route TEXT NOT NULL, reply TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY(profile_id, message_guid));"
    "CREATE INDEX IF NOT EXISTS command_replies_age ON command_replies(created_at);"
    // Rewards held for a player to claim; `data` holds the reward already drawn.
    "CREATE TABLE IF NOT EXISTS server_rewards(id TEXT PRIMARY KEY, profile_id TEXT NOT NULL, data TEXT NOT NULL,"
    " created_at INTEGER NOT NULL, claimed_at INTEGER);"
    "CREATE INDEX IF NOT EXISTS server_rewards_profile ON server_rewards(profile_id, claimed_at);"
    // The in-house analytics events, and the race crash points per track piece.
    "CREATE TABLE IF NOT EXISTS analytics_events(id INTEGER PRIMARY KEY AUTOINCREMENT, profile_id TEXT NOT NULL,"
    " name TEXT NOT NULL, resources TEXT NOT NULL, tags TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS analytics_events_profile ON analytics_events(profile_id, created_at);"
    "CREATE INDEX IF NOT EXISTS analytics_events_age ON analytics_events(created_at);"
    "CREATE TABLE IF NOT EXISTS crash_points(race_id TEXT NOT NULL, item_id TEXT NOT NULL, crashes INTEGER NOT NULL,"
    " PRIMARY KEY(race_id, item_id));"
    // The local advert network's views (milliseconds since 1970); a used view names its profile.
    "CREATE TABLE IF NOT EXISTS ad_views(view_id TEXT PRIMARY KEY, placement TEXT NOT NULL,"
    " started_at INTEGER NOT NULL, completed_at INTEGER, used_by TEXT, used_at INTEGER);"
    "CREATE INDEX IF NOT EXISTS ad_views_age ON ad_views(started_at);"
    // Shop purchases counted per profile and item, against the items' limits.
    "CREATE TABLE IF NOT EXISTS shop_purchases(profile_id TEXT NOT NULL, item_id TEXT NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY(profile_id, item_id));";

// Race rows were first keyed by the room alone; a room of several players holds one row each.
constexpr const char* kRoomKeyedRides = "PRIMARY KEY(id, profile_id)";
// The rows are copied in rowid order because Rides, LatestRide and RoomRiders sort by rowid, so
// the new rowids must rise in the same order. The index comes after the DROP: the renamed table
// keeps its rides_profile index, and while that name is taken IF NOT EXISTS would create nothing.
constexpr const char* kRekeyRides =
    "BEGIN IMMEDIATE;"
    "ALTER TABLE rides RENAME TO rides_keyed_by_room;"
    "CREATE TABLE rides(id TEXT NOT NULL, profile_id TEXT NOT NULL, level TEXT NOT NULL,"
    " participants TEXT NOT NULL, min_time REAL NOT NULL, created_at INTEGER NOT NULL, finished TEXT,"
    " PRIMARY KEY(id, profile_id));"
    "INSERT INTO rides(id, profile_id, level, participants, min_time, created_at, finished)"
    " SELECT id, profile_id, level, participants, min_time, created_at, finished FROM rides_keyed_by_room"
    " ORDER BY rowid;"
    "DROP TABLE rides_keyed_by_room;"
    "CREATE INDEX IF NOT EXISTS rides_profile ON rides(profile_id, finished);"
    "COMMIT;";

using Sql::Bind;
using Sql::Column;
using Sql::Use;

}  // namespace

ProfileStore::~ProfileStore() { Close(); }

// Closes whatever was open first, so it can be called again on the same store. On false, `error`
// holds a text for the operator and the store is closed again; no half-prepared state remains.
bool ProfileStore::Open(const std::string& path, std::string& error) {
    Close();
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use this
    // store at the same time. A failed open usually still yields a handle, which carries the
    // message and has to be closed; it is null only when SQLite could not allocate it.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "the database " + path + " cannot be opened: " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return false;
    }
    // The order matters: the tables must exist before statements naming them can be prepared, and
    // the rides table gets its final form before its statements are compiled.
    try {
        // Set before the first statement, so that the journal change and the schema also wait up
        // to 5 seconds for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        // In WAL mode this syncs the log at each commit, so a committed transaction survives a
        // power loss; with NORMAL the latest commits could be lost.
        Exec("PRAGMA synchronous=FULL");
        Exec(kSchema);
        // Has to follow kSchema. A new database then already has the current table and nothing is
        // converted, while an older one kept its own table through IF NOT EXISTS and is converted
        // here.
        RekeyOldRides();
        // Shares this connection, so whatever it writes there joins the transaction started by
        // Begin and is undone by Rollback.
        ratings_.Open(db_);
        // IMMEDIATE takes the write lock at the start. A plain BEGIN takes it at the first write,
        // where a transaction that has already read can fail as busy without the timeout helping.
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        rollback_ = Prepare("ROLLBACK");
        loadProfile_ = Prepare("SELECT data FROM profiles WHERE id = ?1");
        insertProfile_ = Prepare("INSERT INTO profiles(id, data, created_at) VALUES(?1, ?2, ?3)");
        saveProfile_ = Prepare("UPDATE profiles SET data = ?2 WHERE id = ?1");
        findDevice_ = Prepare("SELECT profile_id FROM devices WHERE token_hash = ?1");
        // A token hash belongs to one profile; setting it again moves the device to the new
        // profile instead of failing on the key.
        setDevice_ = Prepare(
            "INSERT INTO devices(token_hash, profile_id) VALUES(?1, ?2)"
            " ON CONFLICT(token_hash) DO UPDATE SET profile_id = excluded.profile_id");
        addSocialId_ = Prepare("INSERT OR IGNORE INTO social_ids(profile_id, social_id) VALUES(?1, ?2)");
        countSocialIds_ = Prepare("SELECT COUNT(*) FROM social_ids WHERE profile_id = ?1");
        clearSocialIds_ = Prepare("DELETE FROM social_ids WHERE profile_id = ?1");
        listSocialIds_ = Prepare("SELECT social_id FROM social_ids WHERE profile_id = ?1 ORDER BY social_id");
        // The bounds of this statement and the next complement each other: a failure exactly at ?2
        // is deleted and would not be counted either.
        pruneFailures_ = Prepare("DELETE FROM transfer_failures WHERE subject = ?1 AND failed_at <= ?2");
        countFailures_ = Prepare("SELECT COUNT(*) FROM transfer_failures WHERE subject = ?1 AND failed_at > ?2");
        addFailure_ = Prepare("INSERT INTO transfer_failures(subject, failed_at) VALUES(?1, ?2)");
        deleteTransfer_ = Prepare("DELETE FROM transfer_tokens WHERE profile_id = ?1");
        // REPLACE covers a hash that is already stored: the old row goes, and the new one starts
        // with its own expiry and `used` back at 0.
        insertTransfer_ = Prepare(
            "INSERT OR REPLACE INTO transfer_tokens(token_hash, profile_id, expires_at, used) VALUES(?1, ?2, ?3, 0)");
        findTransfer_ = Prepare("SELECT profile_id, expires_at, used FROM transfer_tokens WHERE token_hash = ?1");
        useTransfer_ = Prepare("UPDATE transfer_tokens SET used = 1 WHERE token_hash = ?1");
        listParts_ = Prepare("SELECT data FROM bike_parts WHERE profile_id = ?1 ORDER BY rowid");
        findPart_ = Prepare("SELECT data FROM bike_parts WHERE profile_id = ?1 AND part_id = ?2");
        // The upsert changes the row in place and keeps its rowid, so a saved part keeps its
        // position in listParts_. INSERT OR REPLACE would give it a new rowid and could move it to
        // the end.
        savePart_ = Prepare(
            "INSERT INTO bike_parts(profile_id, part_id, data) VALUES(?1, ?2, ?3)"
            " ON CONFLICT(profile_id, part_id) DO UPDATE SET data = excluded.data");
        deletePart_ = Prepare("DELETE FROM bike_parts WHERE profile_id = ?1 AND part_id = ?2");
        abandonRides_ = Prepare("UPDATE rides SET finished = 'abandoned' WHERE profile_id = ?1 AND finished IS NULL");
        insertRide_ = Prepare(
            "INSERT INTO rides(id, profile_id, level, participants, min_time, created_at, finished)"
            " VALUES(?1, ?2, ?3, ?4, ?5, ?6, NULL)");
        // The left join keeps rides that have no result row, such as open and abandoned ones, with
        // NULL in the last column. ReadRide reads the columns by position, so this list and the
        // one in latestRide_ must stay equal and in this order.
        listRides_ = Prepare(
            "SELECT id, level, participants, min_time, created_at, finished, ride_results.result FROM rides"
            " LEFT JOIN ride_results ON ride_results.ride_id = rides.id AND ride_results.profile_id = rides.profile_id"
            " WHERE rides.profile_id = ?1 ORDER BY rides.rowid");
        roomRiders_ = Prepare(
            "SELECT rides.profile_id, finished, ride_results.result FROM rides LEFT JOIN ride_results"
            " ON ride_results.ride_id = rides.id AND ride_results.profile_id = rides.profile_id WHERE rides.id = ?1"
            " ORDER BY rides.rowid");
        // The newest ride is the one inserted last, by rowid and not by created_at, so rides with
        // equal times still have a definite order.
        latestRide_ = Prepare(
            "SELECT id, level, participants, min_time, created_at, finished, ride_results.result FROM rides"
            " LEFT JOIN ride_results ON ride_results.ride_id = rides.id AND ride_results.profile_id = rides.profile_id"
            " WHERE rides.profile_id = ?1 ORDER BY rides.rowid DESC LIMIT 1");
        // The test for NULL lets a ride be finished once only; FinishRide reads the number of
        // changed rows to see whether it was still open.
        finishRide_ =
            Prepare("UPDATE rides SET finished = 'finished' WHERE id = ?1 AND profile_id = ?2 AND finished IS NULL");
        insertResult_ =
            Prepare("INSERT INTO ride_results(ride_id, profile_id, result, finished_at) VALUES(?1, ?2, ?3, ?4)");
        updateResult_ = Prepare("UPDATE ride_results SET result = ?3 WHERE ride_id = ?1 AND profile_id = ?2");
        insertReport_ = Prepare(
            "INSERT OR IGNORE INTO reports(race_id, reporter_id, player_id, player_type, data, created_at)"
            " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        listReports_ = Prepare(
            "SELECT race_id, reporter_id, player_id, player_type, data, created_at FROM reports"
            " WHERE reporter_id = ?1 ORDER BY rowid");
        findReply_ = Prepare("SELECT route, reply FROM command_replies WHERE profile_id = ?1 AND message_guid = ?2");
        insertReply_ = Prepare(
            "INSERT INTO command_replies(profile_id, message_guid, route, reply, created_at)"
            " VALUES(?1, ?2, ?3, ?4, ?5)");
        pruneReplies_ = Prepare("DELETE FROM command_replies WHERE created_at < ?1");
        clans_.Open(db_);
    } catch (const std::exception& e) {
        // Read before Close, since the code belongs to the connection. The mask reduces an
        // extended code to its primary one: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xFF gives 11,
        // which is SQLITE_CORRUPT.
        const int code = sqlite3_errcode(db_) & 0xFF;
        error = "the database " + path + " cannot be used (" + e.what() + ")";
        // The file is the players' profiles: it is never moved aside or replaced here.
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            error +=
                ": it is damaged or not a game server database and was left untouched; restore it from a backup, "
                "or move it away to start with no profiles";
        Close();
        return false;
    }
    return true;
}

// May run on a store that was never opened, opened halfway or already closed: finalizing a null
// statement does nothing, and the pointers are cleared afterwards.
void ProfileStore::Close() {
    ratings_.Close();
    // Each statement made by Prepare must be listed here. sqlite3_close refuses to close a
    // connection that still has unfinalized statements, so a forgotten one would keep the database
    // open after db_ is cleared. For the same reason ratings_ and clans_ are closed before the
    // connection.
    for (sqlite3_stmt** statement :
         {&begin_,         &commit_,        &rollback_,    &loadProfile_,    &insertProfile_,  &saveProfile_,
          &findDevice_,    &setDevice_,     &addSocialId_, &countSocialIds_, &clearSocialIds_, &listSocialIds_,
          &pruneFailures_, &countFailures_, &addFailure_,  &deleteTransfer_, &insertTransfer_, &findTransfer_,
          &useTransfer_,   &listParts_,     &findPart_,    &savePart_,       &deletePart_,     &abandonRides_,
          &insertRide_,    &listRides_,     &latestRide_,  &finishRide_,     &insertResult_,   &insertReport_,
          &listReports_,   &roomRiders_,    &findReply_,   &insertReply_,    &pruneReplies_,   &updateResult_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    clans_.Close();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Recognises an old table by the CREATE text that SQLite keeps in sqlite_master, and converts it
// once. The text is compared literally, so the key in kSchema and kRekeyRides must be spelled
// exactly like kRoomKeyedRides, spaces included; otherwise the table would be rebuilt at every
// Open.
void ProfileStore::RekeyOldRides() {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'rides'", -1, &statement,
                           nullptr) != SQLITE_OK)
        Fail("read the schema");
    // kRoomKeyedRides holds the key by id and profile, so a table whose text lacks it is the old
    // one. No row at all counts as nothing to convert.
    const bool old =
        sqlite3_step(statement) == SQLITE_ROW && Column(statement, 0).find(kRoomKeyedRides) == std::string::npos;
    // Must come before the conversion: SQLite will not drop a table while a SELECT on the same
    // connection is still running.
    sqlite3_finalize(statement);
    if (!old) return;
    try {
        Exec(kRekeyRides);
    } catch (...) {
        // sqlite3_exec stops at the first failing statement and leaves the transaction open, so
        // the rename and the copy are undone here. rollback_ is not prepared yet at this point of
        // Open. The result is ignored so that the first error is the one passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Compiles a single statement; further ones in the same text would be ignored, which is why
// scripts go through Exec. The PERSISTENT flag tells SQLite that the statement will be kept and
// reused for long. The result has to be stored in a member that Close finalizes.
sqlite3_stmt* ProfileStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail("prepare");
    return statement;
}

// Runs all statements in the text in order and stops at the first that fails; the earlier ones
// stay in effect unless the text opened a transaction.
void ProfileStore::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("exec");
}

// Does not return, so callers rely on it to end the method. It has to be called directly after the
// failing call, because the message describes the connection's latest error. A failing load reads
// "database load profile: " and then SQLite's text.
void ProfileStore::Fail(const char* what) {
    throw std::runtime_error(std::string("database ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "closed"));
}

// SQLite does not nest BEGIN, so a second call before Commit or Rollback throws. profileWrites_
// rises here, in Commit, in Rollback and in both profile writes, in each case before the statement
// runs, so a failed attempt moves it too. Writes to the other tables alone do not.
void ProfileStore::Begin() {
    ++profileWrites_;
    Use use{begin_};
    if (sqlite3_step(begin_) != SQLITE_DONE) Fail("begin");
}

void ProfileStore::Commit() {
    ++profileWrites_;
    Use use{commit_};
    if (sqlite3_step(commit_) != SQLITE_DONE) Fail("commit");
}

// Meant for error paths, so it does not throw when the statement fails, and it accepts a closed
// store.
void ProfileStore::Rollback() {
    ++profileWrites_;
    // Autocommit is on when no transaction is open. That is so after a failed Begin, and also when
    // SQLite has already rolled back by itself after a severe error such as a full disk; a
    // ROLLBACK would then be an error.
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    Use use{rollback_};
    sqlite3_step(rollback_);
}

// Returns false and leaves `data` alone when the id is unknown; a damaged row is an exception, so
// it cannot pass for a new player.
bool ProfileStore::LoadProfile(const std::string& id, Json& data) {
    Use use{loadProfile_};
    Bind(loadProfile_, 1, id);
    const int step = sqlite3_step(loadProfile_);
    if (step == SQLITE_DONE) return false;
    if (step != SQLITE_ROW) Fail("load profile");
    // With exceptions turned off, unreadable text gives a discarded value, which is not an object
    // either. Broken text and valid JSON of another type therefore end in the same exception
    // below.
    data = Json::parse(Column(loadProfile_, 0), nullptr, false);
    if (!data.is_object()) throw std::runtime_error("a stored profile is not an object");
    return true;
}

// An id that is already stored violates the primary key and throws, so existing data is never
// overwritten here. The ratings are synced only once the row is in.
void ProfileStore::InsertProfile(const std::string& id, const Json& data, int64_t createdAt) {
    ++profileWrites_;
    Use use{insertProfile_};
    Bind(insertProfile_, 1, id);
    Bind(insertProfile_, 2, data.dump());
    sqlite3_bind_int64(insertProfile_, 3, createdAt);
    if (sqlite3_step(insertProfile_) != SQLITE_DONE) Fail("insert profile");
    ratings_.Sync(id, data);
}

// Updates only: an unknown id changes no row, raises no error and leaves the ratings alone. SQLite
// counts a matched row as changed even when the new text equals the old, so an unchanged profile
// still reaches Sync.
void ProfileStore::SaveProfile(const std::string& id, const Json& data) {
    ++profileWrites_;
    Use use{saveProfile_};
    Bind(saveProfile_, 1, id);
    Bind(saveProfile_, 2, data.dump());
    if (sqlite3_step(saveProfile_) != SQLITE_DONE) Fail("save profile");
    // No row for a profile that is not stored.
    if (sqlite3_changes(db_) == 1) ratings_.Sync(id, data);
}

std::optional<std::string> ProfileStore::ProfileOfDevice(const std::string& tokenHash) {
    Use use{findDevice_};
    Bind(findDevice_, 1, tokenHash);
    const int step = sqlite3_step(findDevice_);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find device");
    return Column(findDevice_, 0);
}

void ProfileStore::SetDevice(const std::string& tokenHash, const std::string& profileId) {
    Use use{setDevice_};
    Bind(setDevice_, 1, tokenHash);
    Bind(setDevice_, 2, profileId);
    if (sqlite3_step(setDevice_) != SQLITE_DONE) Fail("set device");
}

void ProfileStore::AddSocialId(const std::string& profileId, const std::string& socialId) {
    Use use{addSocialId_};
    Bind(addSocialId_, 1, profileId);
    Bind(addSocialId_, 2, socialId);
    if (sqlite3_step(addSocialId_) != SQLITE_DONE) Fail("add social id");
}

// An empty list simply clears the profile's ids. The delete and the inserts are separate
// statements, so the caller's transaction is what makes the exchange all or nothing.
void ProfileStore::ReplaceSocialIds(const std::string& profileId, const std::vector<std::string>& socialIds) {
    {
        Use use{clearSocialIds_};
        Bind(clearSocialIds_, 1, profileId);
        if (sqlite3_step(clearSocialIds_) != SQLITE_DONE) Fail("clear social ids");
    }
    // The table's key drops duplicates.
    for (const std::string& socialId : socialIds) AddSocialId(profileId, socialId);
}

std::vector<std::string> ProfileStore::SocialIds(const std::string& profileId) {
    Use use{listSocialIds_};
    Bind(listSocialIds_, 1, profileId);
    std::vector<std::string> ids;
    int step = 0;
    while ((step = sqlite3_step(listSocialIds_)) == SQLITE_ROW)
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(listSocialIds_, 0)));
    // The loop also ends on an error, so without this test a read that broke off would look like a
    // short but complete list.
    if (step != SQLITE_DONE) Fail("list social ids");
    return ids;
}

size_t ProfileStore::SocialIdsCount(const std::string& profileId) {
    Use use{countSocialIds_};
    Bind(countSocialIds_, 1, profileId);
    // COUNT gives exactly one row even when nothing matches, so anything other than a row is a
    // failure.
    if (sqlite3_step(countSocialIds_) != SQLITE_ROW) Fail("count social ids");
    return static_cast<size_t>(sqlite3_column_int64(countSocialIds_, 0));
}

// Counts the failures after `since` and deletes the older ones, so asking also writes. With since
// = 100 and failures at 90, 100 and 101, the first two are deleted and 1 is returned. A later call
// with an earlier `since` cannot bring them back into the count.
size_t ProfileStore::TransferFailures(const std::string& subject, int64_t since) {
    {
        Use use{pruneFailures_};
        Bind(pruneFailures_, 1, subject);
        sqlite3_bind_int64(pruneFailures_, 2, since);
        if (sqlite3_step(pruneFailures_) != SQLITE_DONE) Fail("prune transfer failures");
    }
    Use use{countFailures_};
    Bind(countFailures_, 1, subject);
    sqlite3_bind_int64(countFailures_, 2, since);
    if (sqlite3_step(countFailures_) != SQLITE_ROW) Fail("count transfer failures");
    return static_cast<size_t>(sqlite3_column_int64(countFailures_, 0));
}

// The table has no unique key, so several failures of one subject at the same time are separate
// rows and all count.
void ProfileStore::AddTransferFailure(const std::string& subject, int64_t at) {
    Use use{addFailure_};
    Bind(addFailure_, 1, subject);
    sqlite3_bind_int64(addFailure_, 2, at);
    if (sqlite3_step(addFailure_) != SQLITE_DONE) Fail("add transfer failure");
}

// Deletes the profile's earlier tokens first, so it holds one token at most and a previously
// issued one is no longer found.
void ProfileStore::ReplaceTransferToken(const std::string& profileId, const std::string& tokenHash, int64_t expiresAt) {
    {
        Use use{deleteTransfer_};
        Bind(deleteTransfer_, 1, profileId);
        if (sqlite3_step(deleteTransfer_) != SQLITE_DONE) Fail("delete transfer token");
    }
    Use use{insertTransfer_};
    Bind(insertTransfer_, 1, tokenHash);
    Bind(insertTransfer_, 2, profileId);
    sqlite3_bind_int64(insertTransfer_, 3, expiresAt);
    if (sqlite3_step(insertTransfer_) != SQLITE_DONE) Fail("insert transfer token");
}

// Reports expired and used tokens like any other; the caller has to compare expiresAt and check
// the used flag before accepting one.
std::optional<ProfileStore::TransferToken> ProfileStore::FindTransferToken(const std::string& tokenHash) {
    Use use{findTransfer_};
    Bind(findTransfer_, 1, tokenHash);
    const int step = sqlite3_step(findTransfer_);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find transfer token");
    return TransferToken{Column(findTransfer_, 0), sqlite3_column_int64(findTransfer_, 1),
                         sqlite3_column_int(findTransfer_, 2) != 0};
}

// Marks the token without looking at its state or telling whether the hash was found. Check it
// with FindTransferToken first, within the same transaction.
void ProfileStore::UseTransferToken(const std::string& tokenHash) {
    Use use{useTransfer_};
    Bind(useTransfer_, 1, tokenHash);
    if (sqlite3_step(useTransfer_) != SQLITE_DONE) Fail("use transfer token");
}

std::vector<Json> ProfileStore::BikeParts(const std::string& profileId) {
    Use use{listParts_};
    Bind(listParts_, 1, profileId);
    std::vector<Json> parts;
    int step;
    while ((step = sqlite3_step(listParts_)) == SQLITE_ROW) {
        parts.push_back(Json::parse(Column(listParts_, 0), nullptr, false));
        // One damaged part fails the whole list, so the caller does not take an incomplete
        // inventory for the full one.
        if (!parts.back().is_object()) throw std::runtime_error("a stored bike part is not an object");
    }
    if (step != SQLITE_DONE) Fail("list bike parts");
    return parts;
}

std::optional<Json> ProfileStore::FindBikePart(const std::string& profileId, const std::string& partId) {
    Use use{findPart_};
    Bind(findPart_, 1, profileId);
    Bind(findPart_, 2, partId);
    const int step = sqlite3_step(findPart_);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find bike part");
    Json part = Json::parse(Column(findPart_, 0), nullptr, false);
    if (!part.is_object()) throw std::runtime_error("a stored bike part is not an object");
    return part;
}

void ProfileStore::SaveBikePart(const std::string& profileId, const std::string& partId, const Json& part) {
    Use use{savePart_};
    Bind(savePart_, 1, profileId);
    Bind(savePart_, 2, partId);
    Bind(savePart_, 3, part.dump());
    if (sqlite3_step(savePart_) != SQLITE_DONE) Fail("save bike part");
}

// Deleting a part that is not stored is not an error and is not reported.
void ProfileStore::DeleteBikePart(const std::string& profileId, const std::string& partId) {
    Use use{deletePart_};
    Bind(deletePart_, 1, profileId);
    Bind(deletePart_, 2, partId);
    if (sqlite3_step(deletePart_) != SQLITE_DONE) Fail("delete bike part");
}

// Closes open rides without writing a result, so they read back as 'abandoned' with no result, and
// a later FinishRide for them returns false.
void ProfileStore::AbandonOpenRides(const std::string& profileId) {
    Use use{abandonRides_};
    Bind(abandonRides_, 1, profileId);
    if (sqlite3_step(abandonRides_) != SQLITE_DONE) Fail("abandon rides");
}

// Stores the ride as open whatever ride.finished and ride.result hold. It does not close earlier
// open rides; AbandonOpenRides does that. The same ride id may be stored for several profiles, but
// a second time for one profile throws.
void ProfileStore::InsertRide(const RideRecord& ride, const std::string& profileId) {
    Use use{insertRide_};
    Bind(insertRide_, 1, ride.id);
    Bind(insertRide_, 2, profileId);
    Bind(insertRide_, 3, ride.level);
    Bind(insertRide_, 4, ride.participants.dump());
    sqlite3_bind_double(insertRide_, 5, ride.minTime);
    sqlite3_bind_int64(insertRide_, 6, ride.createdAt);
    if (sqlite3_step(insertRide_) != SQLITE_DONE) Fail("insert ride");
}

namespace {

// Shared by Rides and LatestRide, and must be called while the statement stands on a row.
// Unreadable JSON is not refused here: it arrives as a discarded value in participants or result.
ProfileStore::RideRecord ReadRide(sqlite3_stmt* statement) {
    ProfileStore::RideRecord ride;
    ride.id = Column(statement, 0);
    ride.level = Column(statement, 1);
    ride.participants = Json::parse(Column(statement, 2), nullptr, false);
    ride.minTime = sqlite3_column_double(statement, 3);
    ride.createdAt = sqlite3_column_int64(statement, 4);
    // NULL means an open ride, so `finished` is left unset instead of becoming an empty string;
    // the same goes for a ride without a result.
    if (sqlite3_column_type(statement, 5) != SQLITE_NULL) ride.finished = Column(statement, 5);
    if (sqlite3_column_type(statement, 6) != SQLITE_NULL)
        ride.result = Json::parse(Column(statement, 6), nullptr, false);
    return ride;
}

}  // namespace

std::vector<ProfileStore::RideRecord> ProfileStore::Rides(const std::string& profileId) {
    Use use{listRides_};
    Bind(listRides_, 1, profileId);
    std::vector<RideRecord> rides;
    int step;
    while ((step = sqlite3_step(listRides_)) == SQLITE_ROW) rides.push_back(ReadRide(listRides_));
    if (step != SQLITE_DONE) Fail("list rides");
    return rides;
}

std::optional<ProfileStore::RideRecord> ProfileStore::LatestRide(const std::string& profileId) {
    Use use{latestRide_};
    Bind(latestRide_, 1, profileId);
    const int step = sqlite3_step(latestRide_);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("latest ride");
    return ReadRide(latestRide_);
}

// Closes the ride and stores its result as two writes, so it belongs in a transaction: otherwise a
// failed insert would leave a finished ride without a result.
bool ProfileStore::FinishRide(const std::string& rideId, const std::string& profileId, const Json& result,
                              int64_t finishedAt) {
    {
        Use use{finishRide_};
        Bind(finishRide_, 1, rideId);
        Bind(finishRide_, 2, profileId);
        if (sqlite3_step(finishRide_) != SQLITE_DONE) Fail("finish ride");
        // The first call changes one row and goes on to the insert. A repeated call, an abandoned
        // ride or an unknown one changes 0 rows and returns false before any result is written, so
        // a caller that grants rewards only on true does so once.
        if (sqlite3_changes(db_) != 1) return false;
    }
    Use use{insertResult_};
    Bind(insertResult_, 1, rideId);
    Bind(insertResult_, 2, profileId);
    Bind(insertResult_, 3, result.dump());
    sqlite3_bind_int64(insertResult_, 4, finishedAt);
    if (sqlite3_step(insertResult_) != SQLITE_DONE) Fail("insert ride result");
    return true;
}

// Replaces a result that FinishRide has stored; without such a row it changes nothing and reports
// nothing.
void ProfileStore::UpdateRideResult(const std::string& rideId, const std::string& profileId, const Json& result) {
    Use use{updateResult_};
    Bind(updateResult_, 1, rideId);
    Bind(updateResult_, 2, profileId);
    Bind(updateResult_, 3, result.dump());
    if (sqlite3_step(updateResult_) != SQLITE_DONE) Fail("update ride result");
}

// Lists the human racers of one room in the order their rows were inserted. `finished` is unset
// for those still racing, and the result is unset where none is stored.
std::vector<ProfileStore::RoomRider> ProfileStore::RoomRiders(const std::string& rideId) {
    Use use{roomRiders_};
    Bind(roomRiders_, 1, rideId);
    std::vector<RoomRider> riders;
    int step;
    while ((step = sqlite3_step(roomRiders_)) == SQLITE_ROW) {
        RoomRider rider;
        rider.profileId = Column(roomRiders_, 0);
        if (sqlite3_column_type(roomRiders_, 1) != SQLITE_NULL) rider.finished = Column(roomRiders_, 1);
        if (sqlite3_column_type(roomRiders_, 2) != SQLITE_NULL)
            rider.result = Json::parse(Column(roomRiders_, 2), nullptr, false);
        riders.push_back(std::move(rider));
    }
    if (step != SQLITE_DONE) Fail("list room riders");
    return riders;
}

bool ProfileStore::InsertReport(const Report& report) {
    Use use{insertReport_};
    Bind(insertReport_, 1, report.raceId);
    Bind(insertReport_, 2, report.reporterId);
    Bind(insertReport_, 3, report.playerId);
    Bind(insertReport_, 4, report.playerType);
    Bind(insertReport_, 5, report.data.dump());
    sqlite3_bind_int64(insertReport_, 6, report.createdAt);
    if (sqlite3_step(insertReport_) != SQLITE_DONE) Fail("insert report");
    // A second report of the same player by the same reporter for the same race is ignored, giving
    // 0 changes and false; the first report's data stays.
    return sqlite3_changes(db_) == 1;
}

std::vector<ProfileStore::Report> ProfileStore::Reports(const std::string& reporterId) {
    Use use{listReports_};
    Bind(listReports_, 1, reporterId);
    std::vector<Report> reports;
    int step;
    while ((step = sqlite3_step(listReports_)) == SQLITE_ROW) {
        Report report;
        report.raceId = Column(listReports_, 0);
        report.reporterId = Column(listReports_, 1);
        report.playerId = Column(listReports_, 2);
        report.playerType = Column(listReports_, 3);
        report.data = Json::parse(Column(listReports_, 4), nullptr, false);
        report.createdAt = sqlite3_column_int64(listReports_, 5);
        reports.push_back(std::move(report));
    }
    if (step != SQLITE_DONE) Fail("list reports");
    return reports;
}

// The lookup uses the profile and the message id together, so equal ids from two players do not
// meet. The route is not part of it, but is returned with the reply for the caller to compare.
std::optional<ProfileStore::CommandReply> ProfileStore::FindCommandReply(const std::string& profileId,
                                                                         const std::string& messageGuid) {
    Use use{findReply_};
    Bind(findReply_, 1, profileId);
    Bind(findReply_, 2, messageGuid);
    const int step = sqlite3_step(findReply_);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find command reply");
    return CommandReply{Column(findReply_, 0), Column(findReply_, 1)};
}

// Storing a second reply under the same profile and message id throws instead of replacing the
// first. Written in the same transaction as the command's own changes, the reply exists exactly
// when those changes do.
void ProfileStore::StoreCommandReply(const std::string& profileId, const std::string& messageGuid,
                                     const CommandReply& reply, int64_t createdAt, int64_t pruneBefore) {
    {
        // Pruning covers all profiles, not just this one. With pruneBefore = 1000 a reply made at
        // 999 goes and one made at 1000 stays.
        Use use{pruneReplies_};
        sqlite3_bind_int64(pruneReplies_, 1, pruneBefore);
        if (sqlite3_step(pruneReplies_) != SQLITE_DONE) Fail("prune command replies");
    }
    Use use{insertReply_};
    Bind(insertReply_, 1, profileId);
    Bind(insertReply_, 2, messageGuid);
    Bind(insertReply_, 3, reply.route);
    Bind(insertReply_, 4, reply.reply);
    sqlite3_bind_int64(insertReply_, 5, createdAt);
    if (sqlite3_step(insertReply_) != SQLITE_DONE) Fail("store command reply");
}

// The rewards' statements are prepared per call: they run once per command, not per row.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    // Also runs when Fail throws; the message has been built by then, so finalizing cannot alter
    // it. An instance must not be copied, as both copies would finalize the same statement.
    ~Statement() { sqlite3_finalize(statement); }
};

// claimed_at is left out and so starts as NULL, which is what marks a reward as unclaimed. A
// reused id throws.
void ProfileStore::InsertServerReward(const std::string& id, const std::string& profileId, const Json& data,
                                      int64_t createdAt) {
    Statement use;
    if (sqlite3_prepare_v2(db_, "INSERT INTO server_rewards(id, profile_id, data, created_at) VALUES(?1, ?2, ?3, ?4)",
                           -1, &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, id);
    Bind(use.statement, 2, profileId);
    Bind(use.statement, 3, data.dump());
    sqlite3_bind_int64(use.statement, 4, createdAt);
    if (sqlite3_step(use.statement) != SQLITE_DONE) Fail("insert server reward");
}

// Oldest first, with rowid deciding between rewards created at the same time. The claimed flag is
// a fixed false, because the query admits unclaimed rows only.
std::vector<ProfileStore::ServerReward> ProfileStore::UnclaimedServerRewards(const std::string& profileId) {
    Statement use;
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, profile_id, data, claimed_at FROM server_rewards"
                           " WHERE profile_id = ?1 AND claimed_at IS NULL ORDER BY created_at, rowid",
                           -1, &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, profileId);
    std::vector<ServerReward> rewards;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(use.statement)) == SQLITE_ROW) {
        rewards.push_back(ServerReward{Column(use.statement, 0), Column(use.statement, 1),
                                       Json::parse(Column(use.statement, 2), nullptr, false), false});
    }
    if (step != SQLITE_DONE) Fail("list server rewards");
    return rewards;
}

// Finds claimed rewards too, and for any profile, so the caller has to check the owner and the
// claimed flag.
std::optional<ProfileStore::ServerReward> ProfileStore::FindServerReward(const std::string& id) {
    Statement use;
    if (sqlite3_prepare_v2(db_, "SELECT id, profile_id, data, claimed_at FROM server_rewards WHERE id = ?1", -1,
                           &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, id);
    const int step = sqlite3_step(use.statement);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) Fail("find server reward");
    return ServerReward{Column(use.statement, 0), Column(use.statement, 1),
                        Json::parse(Column(use.statement, 2), nullptr, false),
                        sqlite3_column_type(use.statement, 3) != SQLITE_NULL};
}

// Returns true for one call per reward: the first sets claimed_at, and a later one matches no row,
// returns false and keeps the first time. Hand out the reward only on true, in the same
// transaction.
bool ProfileStore::ClaimServerReward(const std::string& id, int64_t claimedAt) {
    Statement use;
    if (sqlite3_prepare_v2(db_, "UPDATE server_rewards SET claimed_at = ?2 WHERE id = ?1 AND claimed_at IS NULL", -1,
                           &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, id);
    sqlite3_bind_int64(use.statement, 2, claimedAt);
    if (sqlite3_step(use.statement) != SQLITE_DONE) Fail("claim server reward");
    return sqlite3_changes(db_) == 1;
}

int64_t ProfileStore::ShopPurchases(const std::string& profileId, const std::string& itemId) {
    Statement use;
    if (sqlite3_prepare_v2(db_, "SELECT count FROM shop_purchases WHERE profile_id = ?1 AND item_id = ?2", -1,
                           &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, profileId);
    Bind(use.statement, 2, itemId);
    const int step = sqlite3_step(use.statement);
    // A profile has no row for an item until its first purchase, so a missing row means none
    // bought.
    if (step == SQLITE_DONE) return 0;
    if (step != SQLITE_ROW) Fail("count shop purchases");
    return sqlite3_column_int64(use.statement, 0);
}

// The first purchase inserts a count of 1 and each further one adds 1 to the stored row, so three
// calls leave 3. Limits are not checked here; compare ShopPurchases with them first, in the same
// transaction.
void ProfileStore::AddShopPurchase(const std::string& profileId, const std::string& itemId) {
    Statement use;
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO shop_purchases(profile_id, item_id, count) VALUES(?1, ?2, 1)"
                           " ON CONFLICT(profile_id, item_id) DO UPDATE SET count = count + 1",
                           -1, &use.statement, nullptr) != SQLITE_OK)
        Fail("prepare");
    Bind(use.statement, 1, profileId);
    Bind(use.statement, 2, itemId);
    if (sqlite3_step(use.statement) != SQLITE_DONE) Fail("add shop purchase");
}

}  // namespace Tools::GameServer

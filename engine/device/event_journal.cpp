/*
 * Queues JSON rows in memory and writes them out in batches, either to an SQLite database or to a
 * map by channel. Append only adds to pending_; OnEarlyUpdate and the destructor call Flush, which
 * picks the target by whether db_ is null. Read joins the kept rows with the pending ones, so
 * callers see a row as soon as it is appended. A failed open leaves db_ null, and the same calls
 * then carry on in memory.
 */
#include "engine/device/event_journal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <system_error>

#include "engine/core/log.h"
#include "engine/device/file_utils.h"
#include "engine/lang/clock.h"

namespace Engine {

namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// SQLITE_TRANSIENT makes SQLite take its own copy, so the text may go away after the call, and the
// explicit length means it needs no terminating zero.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows, ready to run again.
bool Run(sqlite3_stmt* statement) {
    // The result is kept before the reset, which has to happen on failure too, or the statement
    // could not be bound for its next run.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

EventJournal::EventJournal() = default;

EventJournal::EventJournal(std::filesystem::path path) : path_(std::move(path)) {
    const int rc = Open();
    if (rc == SQLITE_OK) return;
    // A failed Open can leave a handle and some statements behind. They are released before the
    // file is renamed, and db_ becomes null, which selects the in-memory path.
    Close();
    const std::string reason = sqlite3_errstr(rc);
    // Only a file SQLite itself calls damaged is moved aside; a folder without access or a
    // file another process holds is left as it is.
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) {
        MoveAside();
        Log::Warning("Event journal " + path_.string() + " could not be read (" + reason + "); moved it to " +
                     movedAside_.string() + " and started a new one");
        if (Open() == SQLITE_OK) return;
        Close();
    }
    Log::Warning("Event journal " + path_.string() + " could not be opened (" + reason +
                 "); its rows are kept in memory only");
}

// Flush has to come first: after Close db_ is null, so the pending rows would go to memory and end
// with the object.
EventJournal::~EventJournal() {
    Flush();
    Close();
}

// Returns SQLITE_OK or a primary SQLite error code. On an error db_ may still be set, so the
// caller must call Close.
int EventJournal::Open() {
    std::error_code ignored;
    FileUtils::MakePrivateFolder(path_.parent_path(), ignored);
    // Made private before SQLite first opens it; SQLite gives its journal files the same mode.
    if (const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0) ::close(fd);
    // NOMUTEX turns off SQLite's own locking of the connection, so it must not be used from two
    // threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    // The low byte is the primary code, which the constructor compares: the extended code 267
    // becomes 11, SQLITE_CORRUPT.
    if (rc != SQLITE_OK) return rc & 0xff;
    sqlite3_busy_timeout(db_, 2000);
    // SQLite reads the file only when a statement needs it, so a file that is not a database
    // usually fails here and not at the open above. The table must also exist before the
    // statements below can be prepared.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
          "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, channel TEXT NOT NULL, "
          "time_ms INTEGER NOT NULL, text TEXT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS events_by_channel ON events (channel, id)"}) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errcode(db_) & 0xff;
    }
    // After the first failure the remaining calls do nothing, so rc keeps the first error.
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        if (rc == SQLITE_OK && sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK)
            rc = sqlite3_errcode(db_) & 0xff;
    };
    prepare("INSERT INTO events (channel, time_ms, text) VALUES (?1, ?2, ?3)", &insert_);
    // Everything of the channel older than its newest ?2 rows.
    prepare(
        "DELETE FROM events WHERE channel = ?1 AND id < (SELECT MIN(id) FROM (SELECT id FROM events WHERE "
        "channel = ?1 ORDER BY id DESC LIMIT ?2))",
        &trim_);
    prepare("SELECT time_ms, text FROM events WHERE channel = ?1 ORDER BY id", &select_);
    return rc;
}

void EventJournal::Close() {
    // Finalizing a null statement does nothing, so this also works after an Open that stopped
    // halfway.
    for (sqlite3_stmt** statement : {&insert_, &trim_, &select_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Expects the database to be closed already. An earlier file with the ".damaged" name is replaced
// by the rename.
void EventJournal::MoveAside() {
    const std::string aside = path_.string() + ".damaged";
    std::error_code ignored;
    // The journal files belong to the damaged database: a fresh one must not replay them.
    std::filesystem::rename(path_, aside, ignored);
    std::filesystem::rename(path_.string() + "-wal", aside + "-wal", ignored);
    std::filesystem::rename(path_.string() + "-shm", aside + "-shm", ignored);
    movedAside_ = aside;
}

void EventJournal::Append(std::string_view channel, std::string_view jsonText) {
    // Ticks are 100 ns long, so 25,000,000 ticks past the epoch give 2500 ms. The time is taken
    // here, so a late flush does not shift it.
    const int64_t timeMs = (Clock::UtcNowTicks() - Clock::kUnixEpochTicks) / 10000;
    pending_.push_back({std::string(channel), Row{timeMs, std::string(jsonText)}});
}

bool EventJournal::Flush() {
    if (pending_.empty()) return true;
    if (db_ == nullptr) {
        FlushToMemory();
        return true;
    }
    return FlushToDatabase();
}

void EventJournal::FlushToMemory() {
    std::map<std::string, bool, std::less<>> touched;
    for (Pending& entry : pending_) {
        // Only the row is moved out; the channel name is still needed on the next line.
        memory_[entry.channel].push_back(std::move(entry.row));
        touched[entry.channel] = true;
    }
    pending_.clear();
    for (const auto& [channel, unused] : touched) {
        std::vector<Row>& rows = memory_.find(channel)->second;
        // Trimmed once per channel after all rows are in: with 10003 rows the first 3 go.
        if (rows.size() > kMaxRows) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(kMaxRows));
    }
    ++transactions_;
}

bool EventJournal::FlushToDatabase() {
    // IMMEDIATE takes the write lock at the start, so another writer is met here, after the busy
    // timeout, and not between inserts.
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    std::map<std::string, bool, std::less<>> touched;
    for (size_t i = 0; ok && i < pending_.size(); ++i) {
        const Pending& entry = pending_[i];
        BindText(insert_, 1, entry.channel);
        sqlite3_bind_int64(insert_, 2, entry.row.timeMs);
        BindText(insert_, 3, entry.row.text);
        ok = Run(insert_);
        touched[entry.channel] = true;
    }
    // With ids 1 to 10003 in a channel, the newest 10000 begin at 4, so 1 to 3 are deleted. With
    // fewer rows than the limit nothing is older than the minimum, and nothing goes.
    for (auto it = touched.begin(); ok && it != touched.end(); ++it) {
        BindText(trim_, 1, it->first);
        sqlite3_bind_int64(trim_, 2, static_cast<sqlite3_int64>(kMaxRows));
        ok = Run(trim_);
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        // The message is read before ROLLBACK, which would replace it. pending_ was only read
        // above, so the next flush can write the same rows in the same order.
        Log::Warning("Event journal " + path_.string() + " could not be written (" + sqlite3_errmsg(db_) +
                     "); its rows are kept for the next flush");
        Exec(db_, "ROLLBACK");
        return false;
    }
    pending_.clear();
    ++transactions_;
    return true;
}

void EventJournal::OnEarlyUpdate(double realSeconds) {
    if (!flushSeen_) {
        flushSeen_ = true;
        lastFlush_ = realSeconds;
        return;
    }
    if (realSeconds - lastFlush_ < 1.0) return;
    // Set before the flush and whatever its result, so a database that refuses is tried again
    // after a second and not on every frame. With a first call at 5.0, a call at 5.9 does nothing
    // and one at 6.1 flushes.
    lastFlush_ = realSeconds;
    Flush();
}

std::vector<EventJournal::Row> EventJournal::Read(std::string_view channel) const {
    std::vector<Row> rows;
    if (db_ != nullptr) {
        BindText(select_, 1, channel);
        while (sqlite3_step(select_) == SQLITE_ROW) {
            // The text is fetched before its byte count, the order SQLite asks for, so that the
            // count belongs to the UTF-8 form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
            rows.push_back(
                {sqlite3_column_int64(select_, 0),
                 std::string(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(select_, 1)))});
        }
        // Ends the read, so the statement no longer holds its view of the database open.
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
    } else if (const auto found = memory_.find(channel); found != memory_.end()) {
        rows = found->second;
    }
    // Pending rows are newer than the kept ones, so adding them last keeps the order. They are not
    // trimmed yet, so the result can exceed kMaxRows until the next flush.
    for (const Pending& entry : pending_) {
        if (entry.channel == channel) rows.push_back(entry.row);
    }
    return rows;
}

}  // namespace Engine

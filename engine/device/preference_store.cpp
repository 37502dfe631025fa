#include "engine/device/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/device/file_utils.h"

namespace Engine {

namespace {

// One prepared statement, finalised on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    void Bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // Runs a statement that returns no rows, ready to run again.
    bool Run() {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    int rc = OpenWaiting();
    if (rc == SQLITE_OK) return;
    const std::string reason = sqlite3_errstr(rc);
    // Only a file SQLite itself calls damaged is moved aside: any other failure (a store
    // another process holds too long, a folder without access) leaves the file as it is.
    if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) {
        MoveAside();
        Log::Error("Preference store " + path_.string() + " could not be read (" + reason + "); moved it to " +
                   movedAside_.string() + " and started a new one");
        if (OpenWaiting() == SQLITE_OK) return;
        Log::Error("Preference store " + path_.string() + " cannot be created; values are kept in memory only");
        return;
    }
    Log::Error("Preference store " + path_.string() + " could not be opened (" + reason +
               "); values are kept in memory only");
}

PreferenceStore::~PreferenceStore() { Close(); }

int PreferenceStore::OpenWaiting() {
    // Another process may hold the database (opening it at the same moment, switching it to
    // WAL, saving). The busy timeout covers most of that, but SQLite answers "busy" at once
    // where waiting could deadlock (a reader that needs to write), so the whole opening is
    // tried again, closed in between, until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int attempt = 1;; ++attempt) {
        int rc = Open();
        if (rc == SQLITE_OK) rc = LoadAll();
        if (rc == SQLITE_OK) return rc;
        Close();
        values_.clear();
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 20) * 5));
    }
}

int PreferenceStore::Open() {
    std::error_code ignored;
    FileUtils::MakePrivateFolder(path_.parent_path(), ignored);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return rc & 0xff;
    sqlite3_busy_timeout(db_, 2000);
    // WAL: a commit is one append to the journal, so a kill mid-save leaves the last commit.
    // NORMAL sync keeps every commit across a process kill; a power cut may lose the latest
    // save but never mixes two.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                            "NULL) WITHOUT ROWID"}) {
        if (const int step = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); step != SQLITE_OK) return step & 0xff;
    }
    return SQLITE_OK;
}

int PreferenceStore::LoadAll() {
    Statement select(db_, "SELECT key, value FROM preferences");
    if (!select.ok()) return sqlite3_errcode(db_) & 0xff;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), column));
            return std::string(data != nullptr ? data : "",
                               static_cast<size_t>(sqlite3_column_bytes(select.get(), column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc & 0xff;
}

void PreferenceStore::Close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::MoveAside() {
    const std::string aside = path_.string() + ".corrupt-" + TimeStamp();
    std::error_code ignored;
    std::filesystem::rename(path_, aside, ignored);
    // The journal and its index belong to the damaged file; a fresh database must not replay
    // them. They move with it rather than being deleted: a process that still has the damaged
    // file open keeps consistent files.
    std::filesystem::rename(path_.string() + "-wal", aside + "-wal", ignored);
    std::filesystem::rename(path_.string() + "-shm", aside + "-shm", ignored);
    movedAside_ = aside;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    return found != values_.end() ? found->second : std::string(defaultValue);
}

std::optional<std::string> PreferenceStore::TryGetString(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto found = values_.find(key);
    if (found != values_.end()) {
        found->second.assign(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    changed_.emplace(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    changed_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    changed_.clear();
    deleteAll_ = true;
}

bool PreferenceStore::Save() {
    if (!hasUnsavedChanges()) return true;
    if (db_ == nullptr) {
        changed_.clear();
        deleteAll_ = false;
        return true;
    }
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && deleteAll_) ok = Exec(db_, "DELETE FROM preferences");
    if (ok && !changed_.empty()) {
        Statement upsert(db_, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
        Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
        ok = upsert.ok() && remove.ok();
        for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
            const auto found = values_.find(*it);
            if (found != values_.end()) {
                upsert.Bind(1, found->first);
                upsert.Bind(2, found->second);
                ok = upsert.Run();
            } else {
                remove.Bind(1, *it);
                ok = remove.Run();
            }
        }
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        Log::Error("Preference store " + path_.string() + " could not save (" + sqlite3_errmsg(db_) +
                   "); the changes are kept for the next save");
        Exec(db_, "ROLLBACK");
        return false;
    }
    changed_.clear();
    deleteAll_ = false;
    return true;
}

}  // namespace Engine

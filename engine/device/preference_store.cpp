#include "engine/device/preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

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
    if (Open() && LoadAll()) return;
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open";
    Close();
    MoveAside();
    Log::Error("Preference store " + path_.string() + " could not be read (" + reason + "); moved it to " +
               movedAside_.string() + " and started a new one");
    values_.clear();
    if (Open() && LoadAll()) return;
    Log::Error("Preference store " + path_.string() + " cannot be created; values are kept in memory only");
    Close();
    values_.clear();
}

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open() {
    std::error_code ignored;
    FileUtils::MakePrivateFolder(path_.parent_path(), ignored);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    // WAL: a commit is one append to the journal, so a kill mid-save leaves the last commit.
    // NORMAL sync keeps every commit across a process kill; a power cut may lose the latest
    // save but never mixes two.
    return Exec(db_, "PRAGMA journal_mode=WAL") && Exec(db_, "PRAGMA synchronous=NORMAL") &&
           Exec(db_,
                "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                "WITHOUT ROWID");
}

bool PreferenceStore::LoadAll() {
    Statement select(db_, "SELECT key, value FROM preferences");
    if (!select.ok()) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), column));
            return std::string(data != nullptr ? data : "",
                               static_cast<size_t>(sqlite3_column_bytes(select.get(), column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    return rc == SQLITE_DONE;
}

void PreferenceStore::Close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::MoveAside() {
    const std::string aside = path_.string() + ".corrupt-" + TimeStamp();
    std::error_code ignored;
    std::filesystem::rename(path_, aside, ignored);
    // The journal belongs to the damaged file; a fresh database must not replay it.
    std::filesystem::rename(path_.string() + "-wal", aside + "-wal", ignored);
    std::filesystem::remove(path_.string() + "-shm", ignored);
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

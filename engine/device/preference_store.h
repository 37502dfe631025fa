#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;

namespace Engine {

// The device's key-value store of text values. Reads and writes work on memory; Save makes
// every change since the last save permanent in one transaction, so a process killed at any
// moment leaves either every value of the last completed save or every value of the one
// before. Without a file (the default for tests) Save only marks the changes saved.
//
// Backend: one SQLite database in write-ahead journal mode, a table of (key, value) rows.
// SQL is only ever built with bound parameters. A database SQLite reads as corrupt or as not
// a database is renamed aside with a time stamp, logged as an error, and a fresh one starts,
// so a damaged file is never silently overwritten. One that is busy (other processes opening
// or saving it) is waited for; one that cannot be opened otherwise is left as it is and the
// values are kept in memory only.
class PreferenceStore {
public:
    // A store that lives in memory only.
    PreferenceStore();
    // A store kept in the database file at `path`; the folder is made when missing.
    explicit PreferenceStore(std::filesystem::path path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    // The value under `key`, or `defaultValue` when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<std::string> TryGetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the changes since the last save; false (logged, changes kept for the next
    // save) when the database refused them.
    bool Save();

    // The database file, empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }
    bool hasUnsavedChanges() const { return deleteAll_ || !changed_.empty(); }
    // Where a damaged database was moved on opening, empty when none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }

private:
    // Each returns the primary SQLite result code of the step that failed, or SQLITE_OK.
    int OpenWaiting();
    int Open();
    int LoadAll();
    void Close();
    void MoveAside();

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    // Ordered maps with transparent look-ups: a string_view key allocates nothing.
    std::map<std::string, std::string, std::less<>> values_;
    // Keys set or deleted since the last save (the value's presence in values_ tells which).
    std::set<std::string, std::less<>> changed_;
    bool deleteAll_ = false;
};

}  // namespace Engine

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// What would have left the device: the local stand-ins of the outside services write every
// call they receive here, one JSON text per call, on a named channel. Appends stay in memory
// until the next flush (once a second of real time from the frame loop, and when the player
// ends), and each flush is one transaction. A channel keeps its newest kMaxRows rows; the
// oldest go at the flush that passes the limit.
//
// By default the journal lives in memory. With a path it is one SQLite database (mode 0600,
// write-ahead journal, prepared statements only); a file SQLite reads as damaged or as not a
// database is moved aside to "<name>.damaged" with a warning and a fresh one starts. One
// that cannot be opened otherwise keeps the rows in memory, with a warning. Main thread only.
class EventJournal {
public:
    static constexpr size_t kMaxRows = 10000;

    struct Row {
        // Milliseconds since 1970-01-01 UTC, by the player's wall clock at the append.
        int64_t timeMs = 0;
        std::string text;
    };

    EventJournal();
    explicit EventJournal(std::filesystem::path path);
    // Flushes what is pending.
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    void Append(std::string_view channel, std::string_view jsonText);
    // Writes the pending rows in one transaction and trims the channels it wrote to; false
    // (with a warning, rows kept for the next flush) when the database refused them.
    bool Flush();
    // The frame loop's early-update call with the real time in seconds: flushes when a second
    // has passed since the last flush (the first call only takes note).
    void OnEarlyUpdate(double realSeconds);

    // The channel's rows, oldest first: the kept ones, then the pending ones.
    std::vector<Row> Read(std::string_view channel) const;

    // The database file, empty for a journal in memory.
    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved on opening, empty when none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    // Transactions committed so far (a flush with nothing pending commits none); tests.
    int64_t transactionCount() const { return transactions_; }

private:
    struct Pending {
        std::string channel;
        Row row;
    };

    int Open();
    void Close();
    void MoveAside();
    bool FlushToDatabase();
    void FlushToMemory();

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* trim_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    std::vector<Pending> pending_;
    // The kept rows of a journal without a database, by channel.
    std::map<std::string, std::vector<Row>, std::less<>> memory_;
    int64_t transactions_ = 0;
    double lastFlush_ = 0;
    bool flushSeen_ = false;
};

}  // namespace Engine

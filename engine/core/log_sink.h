#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/log_entry.h"

namespace Engine {

// Where log entries go once they pass the filter.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes one line per entry to standard error ("Warning: text"), then the stack text.
class ConsoleLogSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override;
};

// Keeps every entry, for tests to inspect.
class CaptureLogSink final : public LogSink {
public:
    void Write(const LogEntry& entry) override { entries_.push_back(entry); }

    const std::vector<LogEntry>& entries() const { return entries_; }
    size_t Count(LogType type) const;
    // True when an entry of `type` has exactly `message`.
    bool Has(LogType type, std::string_view message) const;
    // True when an entry of `type` contains `part`.
    bool Contains(LogType type, std::string_view part) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

}  // namespace Engine

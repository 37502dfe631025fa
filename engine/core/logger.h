#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/core/log_entry.h"

namespace Engine {

class LogSink;

// The player's log: a filter, a per-kind stack-trace setting and a sink. The filter
// passes entries of its kind or more severe (Error, Assert, Warning, Log in that order);
// exceptions always pass while the log is enabled.
//
// Safe to use from any thread: the settings are atomic, and one lock serialises the
// sink, so a sink sees whole entries one at a time, each thread's in the order it wrote
// them. The sink runs under that lock; a sink that logs to the same logger on its own
// thread is ignored (it would recurse), and it may replace the sink.
class Logger {
public:
    // Writes to standard error until another sink is set.
    Logger();

    void Write(LogType type, std::string_view message, const Ref<Object>& context = {});
    // An exception entry: the error's message (its type's name when it has none).
    void WriteException(const std::exception& error, const Ref<Object>& context = {});

    bool IsLogTypeAllowed(LogType type) const;
    LogType filterLogType() const { return filter_.load(std::memory_order_relaxed); }
    void set_filterLogType(LogType type) { filter_.store(type, std::memory_order_relaxed); }
    bool logEnabled() const { return enabled_.load(std::memory_order_relaxed); }
    void set_logEnabled(bool value) { enabled_.store(value, std::memory_order_relaxed); }
    StackTraceLogType GetStackTraceLogType(LogType type) const;
    void SetStackTraceLogType(LogType type, StackTraceLogType value);

    std::shared_ptr<LogSink> sink() const;
    // Null restores the standard-error sink.
    void set_sink(std::shared_ptr<LogSink> sink);

private:
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<LogSink> sink_;  // guarded by mutex_
    std::array<std::atomic<StackTraceLogType>, 5> stackTraces_{};
    std::atomic<LogType> filter_ = LogType::Log;
    std::atomic<bool> enabled_ = true;
};

}  // namespace Engine

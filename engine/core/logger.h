#pragma once

#include <array>
#include <exception>
#include <memory>
#include <string_view>

#include "engine/core/log_entry.h"

namespace Engine {

class LogSink;

// The player's log: a filter, a per-kind stack-trace setting and a sink. The filter
// passes entries of its kind or more severe (Error, Assert, Warning, Log in that order);
// exceptions always pass while the log is enabled.
class Logger {
public:
    // Writes to standard error until another sink is set.
    Logger();

    void Write(LogType type, std::string_view message, const Ref<Object>& context = {});
    // An exception entry: the error's message (its type's name when it has none).
    void WriteException(const std::exception& error, const Ref<Object>& context = {});

    bool IsLogTypeAllowed(LogType type) const;
    LogType filterLogType() const { return filter_; }
    void set_filterLogType(LogType type) { filter_ = type; }
    bool logEnabled() const { return enabled_; }
    void set_logEnabled(bool value) { enabled_ = value; }
    StackTraceLogType GetStackTraceLogType(LogType type) const;
    void SetStackTraceLogType(LogType type, StackTraceLogType value);

    const std::shared_ptr<LogSink>& sink() const { return sink_; }
    // Null restores the standard-error sink.
    void set_sink(std::shared_ptr<LogSink> sink);

private:
    std::shared_ptr<LogSink> sink_;
    std::array<StackTraceLogType, 5> stackTraces_{};
    LogType filter_ = LogType::Log;
    bool enabled_ = true;
    bool writing_ = false;  // a sink that logs must not recurse forever
};

}  // namespace Engine

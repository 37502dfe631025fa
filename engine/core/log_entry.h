#pragma once

#include <string>

#include "engine/core/ref.h"

namespace Engine {

// The kinds of log entries, most severe first; Exception is handled like Error.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Whether an entry of a kind gets the call stack appended.
enum class StackTraceLogType { None = 0, ScriptOnly = 1, Full = 2 };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    // Empty unless the kind's stack-trace setting asks for one.
    std::string stackTrace;
    // The engine object the entry is about, if any.
    Ref<Object> context;
};

}  // namespace Engine

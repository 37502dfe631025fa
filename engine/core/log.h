#pragma once

#include <exception>
#include <string_view>

#include "engine/core/log_entry.h"

namespace Engine {

// The engine log of the current player context; without a context, entries go to
// standard error. `context` names the engine object an entry is about.
class Log {
public:
    Log() = delete;

    static void Info(std::string_view message, const Ref<Object>& context = {});
    static void Warning(std::string_view message, const Ref<Object>& context = {});
    static void Error(std::string_view message, const Ref<Object>& context = {});
    static void Assertion(std::string_view message, const Ref<Object>& context = {});
    static void Exception(const std::exception& error, const Ref<Object>& context = {});
    static void Write(LogType type, std::string_view message, const Ref<Object>& context = {});
    // Writes an Assert entry with `message` when `condition` is false.
    static void Assert(bool condition, std::string_view message = "Assertion failed", const Ref<Object>& context = {});

    static bool HasLogger() { return true; }
    static bool IsLogTypeAllowed(LogType type);
    static LogType filterLogType();
    static void set_filterLogType(LogType type);
    static bool logEnabled();
    static void set_logEnabled(bool value);
    static StackTraceLogType GetStackTraceLogType(LogType type);
    static void SetStackTraceLogType(LogType type, StackTraceLogType value);
};

}  // namespace Engine

#pragma once

#include <string>
#include <string_view>

#include "core/i_debuggable.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/format.h"
#include "utility/debugging/engine_debug_utils.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The logging gate of the services that carry their own switches: a message passes only
// when the item's switch for its level is on and the engine's log lets the level
// through. Nothing is formatted, boxed or built before both say yes, so a gated-off call
// costs one read of the switches. Messages go out through EngineDebugUtils::SeparateLog,
// long ones in pieces.
//
// `message` is any value (written as its text, none as "null"; a print query is built
// only when written); `format` and `args` follow composite formatting. Without a
// `context`, the context is `item` itself when it is an engine object (a component).
class DebuggableUtils {
public:
    DebuggableUtils() = delete;

    template <typename M>
    static void Log(const IDebuggable& item, const M& message) {
        InvokeLog(item.debugSettings().log, Engine::LogType::Log, message, ContextOf(item));
    }
    template <typename M>
    static void Log(const IDebuggable& item, const M& message, const Engine::Ref<Engine::Object>& context) {
        InvokeLog(item.debugSettings().log, Engine::LogType::Log, message, context);
    }
    template <typename... A>
    static void LogFormat(const IDebuggable& item, std::string_view format, const A&... args) {
        InvokeLogFormat(item.debugSettings().log, Engine::LogType::Log, ContextOf(item), format, args...);
    }
    template <typename... A>
    static void LogFormat(const IDebuggable& item, const Engine::Ref<Engine::Object>& context, std::string_view format,
                          const A&... args) {
        InvokeLogFormat(item.debugSettings().log, Engine::LogType::Log, context, format, args...);
    }

    template <typename M>
    static void LogWarning(const IDebuggable& item, const M& message) {
        InvokeLog(item.debugSettings().warning, Engine::LogType::Warning, message, ContextOf(item));
    }
    template <typename M>
    static void LogWarning(const IDebuggable& item, const M& message, const Engine::Ref<Engine::Object>& context) {
        InvokeLog(item.debugSettings().warning, Engine::LogType::Warning, message, context);
    }
    template <typename... A>
    static void LogWarningFormat(const IDebuggable& item, std::string_view format, const A&... args) {
        InvokeLogFormat(item.debugSettings().warning, Engine::LogType::Warning, ContextOf(item), format, args...);
    }
    template <typename... A>
    static void LogWarningFormat(const IDebuggable& item, const Engine::Ref<Engine::Object>& context,
                                 std::string_view format, const A&... args) {
        InvokeLogFormat(item.debugSettings().warning, Engine::LogType::Warning, context, format, args...);
    }

    template <typename M>
    static void LogError(const IDebuggable& item, const M& message) {
        InvokeLog(item.debugSettings().error, Engine::LogType::Error, message, ContextOf(item));
    }
    template <typename M>
    static void LogError(const IDebuggable& item, const M& message, const Engine::Ref<Engine::Object>& context) {
        InvokeLog(item.debugSettings().error, Engine::LogType::Error, message, context);
    }
    template <typename... A>
    static void LogErrorFormat(const IDebuggable& item, std::string_view format, const A&... args) {
        InvokeLogFormat(item.debugSettings().error, Engine::LogType::Error, ContextOf(item), format, args...);
    }
    template <typename... A>
    static void LogErrorFormat(const IDebuggable& item, const Engine::Ref<Engine::Object>& context,
                               std::string_view format, const A&... args) {
        InvokeLogFormat(item.debugSettings().error, Engine::LogType::Error, context, format, args...);
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The switch is on, and the engine has a log that lets the level through.
    static bool IsLogEnabled(bool flag, Engine::LogType logType);
    // The item as an engine object, for the log's context; none for a plain service.
    static Engine::Ref<Engine::Object> ContextOf(const IDebuggable& item);

    template <typename M>
    static void InvokeLog(bool useLog, Engine::LogType logType, const M& message,
                          const Engine::Ref<Engine::Object>& context) {
        if (!IsLogEnabled(useLog, logType)) return;
        Debugging::EngineDebugUtils::SeparateLog(logType, context, Engine::Any(message));
    }
    template <typename... A>
    static void InvokeLogFormat(bool useLog, Engine::LogType logType, const Engine::Ref<Engine::Object>& context,
                                std::string_view format, const A&... args) {
        if (!IsLogEnabled(useLog, logType)) return;
        Debugging::EngineDebugUtils::SeparateLog(logType, context, Engine::Any(Engine::Format(format, args...)));
    }
};

}  // namespace Corvel

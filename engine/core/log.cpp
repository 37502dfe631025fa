/*
 * Forwards each static log call to the logger of the current player context, or to one shared
 * fallback when there is no context. The logger is looked up again on every call, so messages and
 * settings follow whichever context is current at that moment.
 */
#include "engine/core/log.h"

#include "engine/core/logger.h"
#include "engine/core/player_context.h"

namespace Engine {

namespace {

// Settings changed without a context land on the fallback and do not carry over to a player's
// logger.
Logger& Current() {
    if (PlayerContext* context = PlayerContext::Current()) {
        return context->logger();
    }
    // Code that logs before a player exists (static set-up, tools) still gets its text out.
    static Logger fallback;
    return fallback;
}

}  // namespace

void Log::Info(std::string_view message, const Ref<Object>& context) {
    Current().Write(LogType::Log, message, context);
}
void Log::Warning(std::string_view message, const Ref<Object>& context) {
    Current().Write(LogType::Warning, message, context);
}
void Log::Error(std::string_view message, const Ref<Object>& context) {
    Current().Write(LogType::Error, message, context);
}
void Log::Assertion(std::string_view message, const Ref<Object>& context) {
    Current().Write(LogType::Assert, message, context);
}
// WriteException takes the text from what(), or the type's name when that is empty.
void Log::Exception(const std::exception& error, const Ref<Object>& context) {
    Current().WriteException(error, context);
}
void Log::Write(LogType type, std::string_view message, const Ref<Object>& context) {
    Current().Write(type, message, context);
}
// A false condition only writes an entry; execution continues, so the caller must still handle the
// failed case.
void Log::Assert(bool condition, std::string_view message, const Ref<Object>& context) {
    if (!condition) {
        Current().Write(LogType::Assert, message, context);
    }
}

bool Log::IsLogTypeAllowed(LogType type) { return Current().IsLogTypeAllowed(type); }
LogType Log::filterLogType() { return Current().filterLogType(); }
void Log::set_filterLogType(LogType type) { Current().set_filterLogType(type); }
bool Log::logEnabled() { return Current().logEnabled(); }
void Log::set_logEnabled(bool value) { Current().set_logEnabled(value); }
StackTraceLogType Log::GetStackTraceLogType(LogType type) { return Current().GetStackTraceLogType(type); }
void Log::SetStackTraceLogType(LogType type, StackTraceLogType value) { Current().SetStackTraceLogType(type, value); }

}  // namespace Engine

#include "engine/core/logger.h"

#include <typeinfo>

#include "engine/core/log_sink.h"
#include "engine/core/stack_trace.h"

namespace Engine {

namespace {

size_t Index(LogType type) {
    const auto i = static_cast<size_t>(type);
    return i < 5 ? i : static_cast<size_t>(LogType::Log);
}

}  // namespace

Logger::Logger() : sink_(std::make_shared<ConsoleLogSink>()) {}

void Logger::set_sink(std::shared_ptr<LogSink> sink) {
    sink_ = sink ? std::move(sink) : std::make_shared<ConsoleLogSink>();
}

bool Logger::IsLogTypeAllowed(LogType type) const {
    if (!enabled_) {
        return false;
    }
    if (type == LogType::Exception) {
        return true;
    }
    if (filter_ == LogType::Exception) {
        return false;
    }
    return static_cast<int>(type) <= static_cast<int>(filter_);
}

StackTraceLogType Logger::GetStackTraceLogType(LogType type) const { return stackTraces_[Index(type)]; }

void Logger::SetStackTraceLogType(LogType type, StackTraceLogType value) { stackTraces_[Index(type)] = value; }

void Logger::Write(LogType type, std::string_view message, const Ref<Object>& context) {
    if (!IsLogTypeAllowed(type) || writing_) {
        return;
    }
    LogEntry entry;
    entry.type = type;
    entry.message = std::string(message);
    entry.context = context;
    if (GetStackTraceLogType(type) != StackTraceLogType::None) {
        // Leave out Write and the facade that called it.
        entry.stackTrace = StackTrace::ToText(StackTrace::Capture(2));
    }
    writing_ = true;
    try {
        sink_->Write(entry);
    } catch (...) {
        // A failing sink loses the entry, never the caller's work.
    }
    writing_ = false;
}

void Logger::WriteException(const std::exception& error, const Ref<Object>& context) {
    const char* what = error.what();
    Write(LogType::Exception, what != nullptr && *what != '\0' ? std::string_view(what) : typeid(error).name(),
          context);
}

}  // namespace Engine

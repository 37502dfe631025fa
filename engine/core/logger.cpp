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

// The loggers whose sinks this thread is running, innermost first: a sink that logs to
// one of them would recurse forever, while other threads must still get through.
struct Writing {
    const Logger* logger;
    const Writing* outer;
};
thread_local const Writing* t_writing = nullptr;

bool IsWriting(const Logger* logger) {
    for (const Writing* w = t_writing; w != nullptr; w = w->outer) {
        if (w->logger == logger) return true;
    }
    return false;
}

}  // namespace

Logger::Logger() : sink_(std::make_shared<ConsoleLogSink>()) {}

std::shared_ptr<LogSink> Logger::sink() const {
    std::lock_guard lock(mutex_);
    return sink_;
}

void Logger::set_sink(std::shared_ptr<LogSink> sink) {
    if (!sink) sink = std::make_shared<ConsoleLogSink>();
    std::lock_guard lock(mutex_);
    sink_.swap(sink);
}

bool Logger::IsLogTypeAllowed(LogType type) const {
    if (!logEnabled()) {
        return false;
    }
    if (type == LogType::Exception) {
        return true;
    }
    const LogType filter = filterLogType();
    if (filter == LogType::Exception) {
        return false;
    }
    return static_cast<int>(type) <= static_cast<int>(filter);
}

StackTraceLogType Logger::GetStackTraceLogType(LogType type) const {
    return stackTraces_[Index(type)].load(std::memory_order_relaxed);
}

void Logger::SetStackTraceLogType(LogType type, StackTraceLogType value) {
    stackTraces_[Index(type)].store(value, std::memory_order_relaxed);
}

void Logger::Write(LogType type, std::string_view message, const Ref<Object>& context) {
    if (!IsLogTypeAllowed(type) || IsWriting(this)) {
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
    const Writing writing{this, t_writing};
    t_writing = &writing;
    {
        std::lock_guard lock(mutex_);
        // Held here, so a sink that replaces itself runs to its end.
        const std::shared_ptr<LogSink> sink = sink_;
        try {
            sink->Write(entry);
        } catch (...) {
            // A failing sink loses the entry, never the caller's work.
        }
    }
    t_writing = writing.outer;
}

void Logger::WriteException(const std::exception& error, const Ref<Object>& context) {
    const char* what = error.what();
    Write(LogType::Exception, what != nullptr && *what != '\0' ? std::string_view(what) : typeid(error).name(),
          context);
}

}  // namespace Engine

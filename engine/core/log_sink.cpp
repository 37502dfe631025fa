/*
 * Names the log kinds and implements the two sinks: one prints entries to standard error, the
 * other searches the entries it has kept.
 */
#include "engine/core/log_sink.h"

#include <cstdio>

namespace Engine {

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only for a value outside the enumeration, so callers always get a printable name.
    return "Log";
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    // The explicit length bounds the read, though printing still stops at an embedded zero byte.
    std::fprintf(stderr, "%s: %.*s\n", LogTypeName(entry.type), static_cast<int>(entry.message.size()),
                 entry.message.data());
    if (!entry.stackTrace.empty()) {
        std::fprintf(stderr, "%s\n", entry.stackTrace.c_str());
    }
}

size_t CaptureLogSink::Count(LogType type) const {
    size_t n = 0;
    for (const auto& e : entries_) {
        n += e.type == type ? 1 : 0;
    }
    return n;
}

bool CaptureLogSink::Has(LogType type, std::string_view message) const {
    for (const auto& e : entries_) {
        if (e.type == type && e.message == message) {
            return true;
        }
    }
    return false;
}

// The match is case-sensitive, and an empty part matches any entry of the type.
bool CaptureLogSink::Contains(LogType type, std::string_view part) const {
    for (const auto& e : entries_) {
        if (e.type == type && e.message.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace Engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/core/stack_trace.h"
#include "engine/lang/any.h"
#include "utility/debugging/print_utils.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Debugging {

// Writing to the engine's log: long messages go out as several entries, the program's
// own stack text is appended only where the entry's kind asks for a stack trace.
// Main thread only: SeparateLog changes a process-wide log setting for its duration.
class EngineDebugUtils {
public:
    EngineDebugUtils() = delete;

    // The longest entry SeparateLog writes, in UTF-16 code units.
    static int32_t MaxLogSize() { return 1024; }

    // The real time since start-up, in seconds, minus `from`.
    static float ElapsedSeconds(float from);
    static float ElapsedMilliseconds(float from);

    // One line per frame: "Namespace.Type:Method(Param, Param)", "global" standing for
    // no namespace, parameter types without their namespaces, then " at (file:line)"
    // where the frame knows its source; "Unknown method" for a frame without a symbol.
    static std::string StackTraceToString(const std::vector<Engine::StackFrame>& stackTrace, bool startWithNewLine);
    static std::shared_ptr<PrintUtils::PrintQuery> ToPrintQuery(std::vector<Engine::StackFrame> stackTrace);

    // 32 hyphens at `logType`.
    static void LogLine(Engine::LogType logType);

    // Writes the message's text ("null" for none) at `logType` with `context` as the
    // entries' source, in pieces of at most MaxLogSize() UTF-16 code units, never
    // splitting a code point. Where the kind's stack-trace setting asks for one, the
    // caller's stack text ends the message and the engine adds none of its own to any
    // piece; the setting is restored afterwards, also when writing fails.
    static void SeparateLog(Engine::LogType logType, const Engine::Any& message);
    static void SeparateLog(Engine::LogType logType, const Engine::Ref<Engine::Object>& context,
                            const Engine::Any& message);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static void SeparateLogInternal(Engine::LogType logType, const Engine::Ref<Engine::Object>& context,
                                    const Engine::Any& message);
};

}  // namespace Corvel::Debugging

#pragma once

#include <string>
#include <vector>

namespace Engine {

// One frame of a captured call stack. `function` is the demangled signature
// ("Ns::Type::Method(int, float)") when the symbol is known, else empty; the source
// file and line are not known to glibc's backtrace and stay empty and 0.
struct StackFrame {
    std::string function;
    std::string module;
    std::string file;
    int line = 0;
};

class StackTrace {
public:
    StackTrace() = delete;

    // The caller's stack, leaving out `skipFrames` frames above the caller.
    static std::vector<StackFrame> Capture(int skipFrames = 0);
    // One line per frame: the function, or "Unknown method", then " (module)".
    static std::string ToText(const std::vector<StackFrame>& frames);
};

}  // namespace Engine

/*
 * Captures the calling thread's stack through glibc and turns each symbol line into a module and a
 * readable function name. Capture collects the addresses, has ParseSymbol split each line, then
 * trims its own frame and those the caller asked to skip; ToText prints what is left.
 */
#include "engine/core/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace Engine {

namespace {

// Deeper stacks are cut off at this many frames, losing the outermost callers.
constexpr int kMaxFrames = 64;

// backtrace_symbols lines read "module(mangled+0xoff) [0xaddr]".
StackFrame ParseSymbol(const char* line) {
    StackFrame frame;
    std::string text(line);
    const auto open = text.find('(');
    // Searched from the bracket on, because a module path may itself contain a plus, as libstdc++
    // does.
    const auto plus = text.find('+', open == std::string::npos ? 0 : open);
    const auto close = text.find(')', open == std::string::npos ? 0 : open);
    frame.module = text.substr(0, open == std::string::npos ? text.find(' ') : open);
    if (open == std::string::npos || close == std::string::npos) {
        return frame;
    }
    const auto end = plus != std::string::npos && plus < close ? plus : close;
    const std::string mangled = text.substr(open + 1, end - open - 1);
    // A line such as "game(+0x1a) [0x5000]" has no symbol, so only the module "game" is kept.
    if (mangled.empty()) {
        return frame;
    }
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    // A plain C name such as main does not demangle and is kept as it is.
    frame.function = status == 0 && demangled ? std::string(demangled.get()) : mangled;
    return frame;
}

}  // namespace

std::vector<StackFrame> StackTrace::Capture(int skipFrames) {
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    // The strings lie inside the one block that is freed here, so ParseSymbol copies what it
    // needs. If the block cannot be allocated, the frames stay in the list but are blank.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(addresses, count), &std::free);
    std::vector<StackFrame> frames;
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        frames.push_back(symbols ? ParseSymbol(symbols.get()[i]) : StackFrame{});
    }
    // Drop everything up to this function's own frame (a sanitizer may add frames above it).
    size_t first = 0;
    for (size_t i = 0; i < frames.size() && i < 4; ++i) {
        if (frames[i].function.find("Engine::StackTrace::Capture") != std::string::npos) {
            first = i + 1;
            break;
        }
    }
    // With Capture found at index 1 and skipFrames 2, first becomes 4. The clamp below gives an
    // empty list when that exceeds the stack.
    first += static_cast<size_t>(skipFrames > 0 ? skipFrames : 0);
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(std::min(first, frames.size())));
    return frames;
}

std::string StackTrace::ToText(const std::vector<StackFrame>& frames) {
    std::string text;
    for (const auto& f : frames) {
        if (!text.empty()) {
            text += '\n';
        }
        text += f.function.empty() ? "Unknown method" : f.function;
        if (!f.module.empty()) {
            text += " (" + f.module + ")";
        }
    }
    return text;
}

}  // namespace Engine

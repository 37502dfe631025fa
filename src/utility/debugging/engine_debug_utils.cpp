/*
 * Turns captured stack frames into readable text and writes long messages to the log in pieces. A
 * frame's function is a demangled signature, which Parse splits with ForEachTopLevel into scopes,
 * method and parameters, and AppendFrame joins these in the order a stack line shows.
 * SeparateLogInternal ties the two halves together: it captures the stack, turns off the engine's
 * own trace, appends the stack text to the message and cuts the whole by UTF-16 length.
 */
#include "utility/debugging/engine_debug_utils.h"

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/utf.h"
#include "engine/reflect/module.h"

namespace Corvel::Debugging {

namespace {

using Engine::Log;
using Engine::LogType;
using Engine::StackTraceLogType;

// Its brackets and its blank would otherwise pass for a parameter list and for the gap after a
// result type.
constexpr std::string_view kAnonymous = "(anonymous namespace)";
constexpr std::string_view kOperator = "operator";

// A demangled C++ signature read back into the parts a stack line shows.
struct Signature {
    std::vector<std::string> scopes;  // namespaces, then the declaring class
    std::string method;
    std::vector<std::string> parameters;
};

// Angle brackets count too, so a comma, a blank or a "::" inside template arguments is not top
// level.
bool Opens(char c) { return c == '<' || c == '(' || c == '[' || c == '{'; }
bool Closes(char c) { return c == '>' || c == ')' || c == ']' || c == '}'; }

// `i` may equal the text's size, where nothing but an empty part matches; beyond it substr throws.
bool StartsAt(std::string_view text, size_t i, std::string_view part) { return text.substr(i, part.size()) == part; }

// Where the operator's name that starts at `i` ends ("operator()", "operator<<", "operator bool").
size_t SkipOperator(std::string_view text, size_t i) {
    i += kOperator.size();
    // The call operator's own brackets belong to its name; without this step they would be taken
    // for the parameter list. Any other operator name runs up to the first "(", which keeps the
    // blank of "operator bool".
    if (StartsAt(text, i, "()")) return i + 2;
    while (i < text.size() && text[i] != '(') ++i;
    return i;
}

bool OperatorAt(std::string_view text, size_t i) {
    // The character before must end a scope or a word, so a name such as "my_operator" does not
    // match.
    return StartsAt(text, i, kOperator) && (i == 0 || text[i - 1] == ':' || text[i - 1] == ' ');
}

// Calls `visit(i)` for each position outside brackets, the anonymous-namespace token
// and operator names, which may hold brackets and blanks of their own.
template <typename Visit>
void ForEachTopLevel(std::string_view text, Visit visit) {
    int depth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (depth == 0 && StartsAt(text, i, kAnonymous)) {
            i += kAnonymous.size();
            continue;
        }
        if (depth == 0 && OperatorAt(text, i)) {
            i = SkipOperator(text, i);
            continue;
        }
        const char c = text[i];
        // The visit comes before the depth changes, so an opening bracket at top level is visited
        // while its closing one is not. Parse relies on this to find the "(" of the parameters.
        if (depth == 0 && !visit(i)) return;
        if (Opens(c)) ++depth;
        // A closing bracket without a partner is ignored; a negative depth would hide the rest of
        // the text from the visitor.
        if (Closes(c) && depth > 0) --depth;
        ++i;
    }
}

std::string Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// The name after its last top-level "::".
std::string WithoutScope(std::string_view name) {
    size_t start = 0;
    ForEachTopLevel(name, [&](size_t i) {
        // "A::B<C::D>" sets the start to 3 and gives "B<C::D>", as the inner "::" is not visited.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
        return true;
    });
    return Trim(name.substr(std::min(start, name.size())));
}

// "void Corvel::Foo<int>::Bar(std::string const&, int)" gives the scopes "Corvel" and "Foo<int>",
// the method "Bar" and the parameters "string const&" and "int". Text without a top-level "(" is
// read as a name alone, with no parameters.
Signature Parse(std::string_view text) {
    Signature signature;
    size_t open = std::string_view::npos;
    ForEachTopLevel(text, [&](size_t i) {
        if (text[i] != '(') return true;
        open = i;
        return false;
    });
    std::string_view name = text.substr(0, std::min(open, text.size()));
    if (open != std::string_view::npos) {
        // The parameters run to the bracket that closes the list.
        int depth = 0;
        size_t start = open + 1;
        // Starting on the opening bracket itself makes the depth 1 inside the list, so only commas
        // at depth 1 separate parameters: the one in "map<int, int>" is at depth 2. What follows
        // the list, such as "const", is not read.
        for (size_t i = open; i < text.size(); ++i) {
            const char c = text[i];
            if (Opens(c)) {
                ++depth;
            } else if (Closes(c)) {
                if (--depth == 0) {
                    const std::string part = Trim(text.substr(start, i - start));
                    // An empty list "()" gives no parameter rather than one with an empty name.
                    if (!part.empty()) signature.parameters.push_back(WithoutScope(part));
                    break;
                }
            } else if (c == ',' && depth == 1) {
                signature.parameters.push_back(WithoutScope(text.substr(start, i - start)));
                start = i + 1;
            }
        }
    }
    // Template functions show their result type first: keep what follows the last blank.
    size_t blank = std::string_view::npos;
    ForEachTopLevel(name, [&](size_t i) {
        if (name[i] == ' ') blank = i;
        return true;
    });
    if (blank != std::string_view::npos) name.remove_prefix(blank + 1);
    size_t start = 0;
    ForEachTopLevel(name, [&](size_t i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':' && i >= start) {
            signature.scopes.emplace_back(name.substr(start, i - start));
            start = i + 2;
        }
        return true;
    });
    signature.method = std::string(name.substr(std::min(start, name.size())));
    return signature;
}

// The last scope is taken for the type and those before it for the namespace.
// "Corvel::Debugging::A::Run(int)" becomes "Corvel.Debugging.A:Run(int)", and "A::Run(int)", with
// one scope, becomes "global.A:Run(int)".
void AppendFrame(std::string& text, const Engine::StackFrame& frame) {
    if (frame.function.empty()) {
        text += "Unknown method";
        return;
    }
    const Signature signature = Parse(frame.function);
    const size_t scopes = signature.scopes.size();
    if (scopes < 2) {
        text += "global";
    } else {
        for (size_t i = 0; i + 1 < scopes; ++i) {
            if (i > 0) text += '.';
            text += signature.scopes[i];
        }
    }
    text += '.';
    if (scopes > 0) text += signature.scopes.back();
    text += ':';
    text += signature.method;
    text += '(';
    for (size_t i = 0; i < signature.parameters.size(); ++i) {
        if (i > 0) text += ", ";
        text += signature.parameters[i];
    }
    text += ')';
    if (!frame.file.empty()) {
        text += " at (";
        text += frame.file;
        text += ':';
        text += std::to_string(frame.line);
        text += ')';
    }
}

// Restores a kind's stack-trace setting on the way out, thrown or not.
class StackTraceSetting {
public:
    explicit StackTraceSetting(LogType type) : type_(type), saved_(Log::GetStackTraceLogType(type)) {}
    // A copy would put the setting back a second time, when it ends itself.
    StackTraceSetting(const StackTraceSetting&) = delete;
    StackTraceSetting& operator=(const StackTraceSetting&) = delete;
    ~StackTraceSetting() { Log::SetStackTraceLogType(type_, saved_); }

    StackTraceLogType saved() const { return saved_; }

private:
    LogType type_;
    StackTraceLogType saved_;
};

}  // namespace

float EngineDebugUtils::ElapsedSeconds(float from) { return Engine::Time::realtimeSinceStartup() - from; }

float EngineDebugUtils::ElapsedMilliseconds(float from) { return ElapsedSeconds(from) * 1000.0f; }

std::string EngineDebugUtils::StackTraceToString(const std::vector<Engine::StackFrame>& stackTrace,
                                                 bool startWithNewLine) {
    std::string text;
    for (size_t i = 0; i < stackTrace.size(); ++i) {
        // Line breaks go before frames, not after them, so the text never ends in one, and an
        // empty trace gives an empty text even with `startWithNewLine`.
        if (i > 0 || startWithNewLine) text += '\n';
        AppendFrame(text, stackTrace[i]);
    }
    return text;
}

std::shared_ptr<PrintUtils::PrintQuery> EngineDebugUtils::ToPrintQuery(std::vector<Engine::StackFrame> stackTrace) {
    // The query owns the frames, and their signatures are parsed only when its text is first asked
    // for.
    return std::make_shared<PrintUtils::PrintQuery>(
        [stackTrace = std::move(stackTrace)] { return StackTraceToString(stackTrace, false); });
}

void EngineDebugUtils::LogLine(LogType logType) {
    if (!Log::HasLogger()) return;
    Log::Write(logType, "--------------------------------");
}

void EngineDebugUtils::SeparateLog(LogType logType, const Engine::Any& message) {
    // Both overloads call the internal function directly. Its capture leaves out a fixed two
    // frames, so a further function in between would show up in the trace.
    SeparateLogInternal(logType, {}, message);
}

void EngineDebugUtils::SeparateLog(LogType logType, const Engine::Ref<Engine::Object>& context,
                                   const Engine::Any& message) {
    SeparateLogInternal(logType, context, message);
}

void EngineDebugUtils::SeparateLogInternal(LogType logType, const Engine::Ref<Engine::Object>& context,
                                           const Engine::Any& message) {
    // Returning before the text is built means that a print query passed as the message is not run
    // when there is no logger.
    if (!Log::HasLogger()) return;
    // The setting goes to none before the message's text is built, so the guard restores it
    // also when building fails (a print query's function may throw), not only when a write does.
    const StackTraceSetting setting(logType);
    std::vector<Engine::StackFrame> stack;
    if (setting.saved() != StackTraceLogType::None) {
        // Leave out this function and the SeparateLog that called it.
        stack = Engine::StackTrace::Capture(2);
        Log::SetStackTraceLogType(logType, StackTraceLogType::None);
    }
    std::string text = message.IsNull() ? std::string("null") : message.ToString();
    // The stack text joins the message before the cutting, so it counts towards the limit and may
    // itself be spread over several entries.
    if (setting.saved() != StackTraceLogType::None) text += StackTraceToString(stack, true);
    const std::string_view all(text);
    const int32_t limit = MaxLogSize();
    size_t start = 0;
    size_t position = 0;
    int32_t units = 0;
    while (position < all.size()) {
        size_t next = position;
        // DecodeNext moves `next` past one code point, which counts as one or two UTF-16 units.
        // The cut positions are byte offsets, while the limit is in units.
        const int32_t width = Engine::Utf::Utf16Length(Engine::Utf::DecodeNext(all, next));
        // With 1023 units gathered, a code point of two units would make 1025, so the 1023 go out
        // and the code point opens the next entry.
        if (units + width > limit) {
            Log::Write(logType, all.substr(start, position - start), context);
            start = position;
            units = 0;
        }
        units += width;
        position = next;
    }
    // Writes what the loop left over. An empty text leaves nothing, so no entry is written for it.
    if (position > start) Log::Write(logType, all.substr(start, position - start), context);
}

void EngineDebugUtils::DescribeType(Engine::Reflect::Module& module) {
    module.StaticClass<EngineDebugUtils>("Corvel.Debugging.EngineDebugUtils");
}

}  // namespace Corvel::Debugging

// Date, time-span and identifier text arrives from server replies and stored JSON:
// every reader must return or raise FormatException/OverflowException, never crash.
// The first byte picks a format for the exact reader and the formatter.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/guid.h"
#include "engine/lang/time_span.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = static_cast<size_t>(data[0]) % size;
    const std::string_view format = all.substr(1, split > 0 ? split - 1 : 0);
    const std::string_view text = all.substr(split > 0 ? split : 1);

    Engine::DateTime date;
    Engine::TimeSpan span;
    Engine::Guid guid;
    if (Engine::DateTime::TryParse(text, date, Engine::DateTimeStyles::RoundtripKind)) {
        (void)Engine::DateTime::Parse(date.ToString("O"), Engine::DateTimeStyles::RoundtripKind);
    }
    (void)Engine::DateTime::TryParse(text, date);
    (void)Engine::DateTime::TryParseExact(text, format, date);
    (void)Engine::TimeSpan::TryParse(text, span);
    (void)Engine::Guid::TryParse(text, guid);
    try {
        (void)date.ToString(format);
    } catch (const Engine::FormatException&) {
    }
    try {
        (void)span.ToString(format);
    } catch (const Engine::FormatException&) {
    }
    return 0;
}

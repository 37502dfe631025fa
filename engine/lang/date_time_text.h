#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/lang/date_time.h"

namespace Engine {

// The invariant culture's date-time text, shared by DateTime's ToString and parsers.
// Internal to the engine's date code; callers use DateTime.
class DateTimeText {
public:
    DateTimeText() = delete;

    // The custom pattern a standard letter stands for; empty when `letter` is none.
    static std::string_view StandardPattern(char letter);

    static std::string Format(const DateTime& value, std::string_view format);

    enum class Result { Ok, Format, Range };
    static Result ParseGeneral(std::string_view text, DateTimeStyles styles, DateTime& result);
    static Result ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles, DateTime& result);

    static const char* const kDayNames[7];
    static const char* const kAbbreviatedDayNames[7];
    static const char* const kMonthNames[12];
    static const char* const kAbbreviatedMonthNames[12];

    // Applies a parsed zone (or its absence) and the styles to wall-clock ticks.
    static Result Finish(int64_t ticks, bool hasZone, bool zoneIsUtc, int64_t offsetTicks, DateTimeStyles styles,
                         DateTime& result);
    static int64_t LocalOffsetTicks(const DateTime& value) { return value.LocalOffsetTicks(); }
    static DateTime Make(int64_t ticks, DateTimeKind kind, bool firstOfRepeated) {
        return DateTime(ticks, kind, firstOfRepeated);
    }
};

}  // namespace Engine

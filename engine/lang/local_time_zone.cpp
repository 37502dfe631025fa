#include "engine/lang/local_time_zone.h"

#include <time.h>

#include <mutex>

#include "engine/lang/clock.h"

namespace Engine::LocalTimeZone {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

void EnsureZoneRead() {
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

// Offset in seconds east of UTC at a Unix time; 0 when the C library cannot say.
// `daylight` tells whether daylight saving time is in force then.
int64_t OffsetSecondsAt(int64_t unixSeconds, bool* daylight = nullptr) {
    const auto t = static_cast<time_t>(unixSeconds);
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) return 0;
    if (daylight != nullptr) *daylight = local.tm_isdst > 0;
    return local.tm_gmtoff;
}

int64_t ToUnixSeconds(int64_t ticks) { return FloorDiv(ticks - Clock::kUnixEpochTicks, kTicksPerSecond); }

// The UTC instants (as Unix seconds) whose local time is the given local second. Zone
// changes are far less than a day apart from none, so the offsets in force a day
// either side are the only candidates besides the one at the time itself.
int32_t Solutions(int64_t localSeconds, int64_t offsets[2]) {
    const int64_t candidates[3] = {OffsetSecondsAt(localSeconds - kSecondsPerDay), OffsetSecondsAt(localSeconds),
                                   OffsetSecondsAt(localSeconds + kSecondsPerDay)};
    int32_t count = 0;
    for (const int64_t offset : candidates) {
        if (OffsetSecondsAt(localSeconds - offset) != offset) continue;
        bool seen = false;
        for (int32_t i = 0; i < count; ++i) seen = seen || offsets[i] == offset;
        if (!seen && count < 2) offsets[count++] = offset;
    }
    return count;
}

}  // namespace

int64_t OffsetFromUtc(int64_t utcTicks, bool* firstOfRepeated) {
    EnsureZoneRead();
    const int64_t utcSeconds = ToUnixSeconds(utcTicks);
    const int64_t offset = OffsetSecondsAt(utcSeconds);
    if (firstOfRepeated != nullptr) {
        int64_t offsets[2];
        // Of two instants with one local time, the earlier has the larger offset.
        const int32_t count = Solutions(utcSeconds + offset, offsets);
        *firstOfRepeated = count == 2 && offset == (offsets[0] > offsets[1] ? offsets[0] : offsets[1]);
    }
    return offset * kTicksPerSecond;
}

int64_t OffsetFromLocal(int64_t localTicks, bool firstOfRepeated) {
    EnsureZoneRead();
    const int64_t localSeconds = ToUnixSeconds(localTicks);
    int64_t offsets[2];
    const int32_t count = Solutions(localSeconds, offsets);
    int64_t offset = 0;
    if (count == 1) {
        offset = offsets[0];
    } else if (count == 2) {
        const int64_t larger = offsets[0] > offsets[1] ? offsets[0] : offsets[1];
        const int64_t smaller = offsets[0] > offsets[1] ? offsets[1] : offsets[0];
        offset = firstOfRepeated ? larger : smaller;
    } else {
        // A skipped local time takes the zone's standard offset, as the runtime the game
        // was written for does: the one of the two sides of the change without daylight
        // saving time (02:30 in the spring gap of Central Europe is 01:30 UTC). Should
        // both sides be standard time (the zone moved), the later offset holds.
        bool daylightBefore = false;
        bool daylightAfter = false;
        const int64_t before = OffsetSecondsAt(localSeconds - kSecondsPerDay, &daylightBefore);
        const int64_t after = OffsetSecondsAt(localSeconds + kSecondsPerDay, &daylightAfter);
        offset = daylightAfter && !daylightBefore ? before : after;
    }
    return offset * kTicksPerSecond;
}

void Refresh() {
    EnsureZoneRead();
    tzset();
}

}  // namespace Engine::LocalTimeZone

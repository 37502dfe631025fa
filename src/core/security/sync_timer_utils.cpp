/*
 * Converts between ticks and seconds and measures the gap between a clock and a date-time, holding
 * no state.
 */
#include "core/security/sync_timer_utils.h"

#include <cmath>
#include <limits>

#include "engine/lang/time_span.h"

namespace Corvel::Security {

namespace {

// Subtracts as whole ticks before narrowing, because a float cannot hold a full date-time's ticks
// exactly.
float SecondsBetween(const Engine::DateTime& later, const Engine::DateTime& earlier) {
    return static_cast<float>(Engine::TimeSpan(later.Ticks() - earlier.Ticks()).TotalSeconds());
}

}  // namespace

float SyncTimerUtils::GetElapsedSeconds(const ISyncTimer& timer, const Engine::DateTime& fromDateTime) {
    return SecondsBetween(timer.now(), fromDateTime);
}

float SyncTimerUtils::GetLeftSeconds(const ISyncTimer& timer, const Engine::DateTime& toDateTime) {
    // Read once, so the test and the difference use the same moment.
    const Engine::DateTime now = timer.now();
    if (now.Ticks() >= toDateTime.Ticks()) {
        return 0.0f;
    }
    return SecondsBetween(toDateTime, now);
}

// One second is 10,000,000 ticks, so 25,000,000 ticks give 2.5.
double SyncTimerUtils::TicksToSeconds(int64_t ticks) { return static_cast<double>(ticks) * 0.001 / 10000.0; }

int64_t SyncTimerUtils::SecondsToTicks(double seconds) {
    const double ticks = seconds * 1000.0 * 10000.0;
    if (std::isnan(ticks)) {
        return 0;
    }
    // 2^63 is exact in a double; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (ticks >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    // Strictly below, since -2^63 itself fits; casting a double outside the range would be
    // undefined behaviour.
    if (ticks < -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(ticks);
}

}  // namespace Corvel::Security

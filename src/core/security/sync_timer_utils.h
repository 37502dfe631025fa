#pragma once

#include <cstdint>

#include "core/security/i_sync_timer.h"
#include "engine/lang/date_time.h"

namespace Corvel::Security {

// Seconds between a synced clock and a date-time, and the tick and second conversions
// the timers use. Seconds of a tick difference are its double seconds narrowed to float.
class SyncTimerUtils {
public:
    SyncTimerUtils() = delete;

    // Negative when `fromDateTime` lies ahead.
    static float GetElapsedSeconds(const ISyncTimer& timer, const Engine::DateTime& fromDateTime);
    // 0 once `toDateTime` is reached.
    static float GetLeftSeconds(const ISyncTimer& timer, const Engine::DateTime& toDateTime);
    static double TicksToSeconds(int64_t ticks);
    // Truncated toward zero; held to the 64-bit range, and 0 for a NaN.
    static int64_t SecondsToTicks(double seconds);
};

}  // namespace Corvel::Security

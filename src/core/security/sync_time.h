#pragma once

#include <cstdint>
#include <memory>

#include "core/security/i_local_timer.h"
#include "core/security/sync_date_timer.h"
#include "engine/lang/date_time.h"

namespace Corvel {

// The process-wide clocks, made on first use in this order: the local clock, the
// server clock (not synced until the game-server client has measured the server's time
// after login) and a UTC clock synced at creation to the wall clock. Both date-time
// clocks then run on the monotonic local clock, so end dates and timers follow the
// server and stay put when the device's date is changed.
class SyncTime {
public:
    SyncTime() = delete;

    static Security::ILocalTimer& localTimer();
    static Security::SyncDateTimer& serverTimer();
    static Security::SyncDateTimer& utcTimer();

    // Seconds the server clock has run since `dateTime`; negative when it lies ahead.
    static float GetElapsedSeconds(const Engine::DateTime& dateTime);
    // The engine's real time since start-up, in seconds.
    static float GetLocalTime();

    // The local clock's reading now, safe on any thread (a socket callback's).
    static int64_t LocalTicks();
    // What the UTC clock read when the local clock read `localTicks`. Both ends of a timed
    // measurement are taken on this one monotonic clock, so a change of the device's date,
    // before or during the measurement, enters neither the round trip nor the sync.
    static Engine::DateTime UtcAt(int64_t localTicks);

    static std::shared_ptr<Security::SyncDateTimer> CreateServerTimer();
    static std::shared_ptr<Security::SyncDateTimer> CreateUtcTimer();

    // Drops the three clocks and restarts the local clock's reading at zero; the next use
    // makes them afresh, as the first did (for tests).
    static void Reset();
};

}  // namespace Corvel

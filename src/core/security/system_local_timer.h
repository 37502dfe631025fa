#pragma once

#include <cstdint>

#include "core/security/i_local_timer.h"

namespace Corvel::Security {

// The device's monotonic clock in ticks, one reading for the whole process that never
// follows the wall clock, so a change of the device's date moves no synced clock.
//
// It runs on the machine's steady clock, which a running player's system clock is too,
// unless the current player was given a clock of its own (a test player's manual
// clock): then that clock drives it. Whenever the clock driving it changes (such a
// player appears or goes) the reading carries on from where it stood, so a timer never
// jumps, back or forward, because a player context came or went. Readable from any thread.
class SystemLocalTimer final : public ILocalTimer {
public:
    int64_t now() const override { return GetTime(); }
    static int64_t GetTime();
    // Restarts the reading at zero from now (for tests, with SyncTime::Reset).
    static void Reset();
};

}  // namespace Corvel::Security

#pragma once

#include <cstdint>

#include "core/security/i_local_timer.h"

namespace Corvel::Security {

// The device's monotonic clock in ticks: the engine's real time since start-up while a
// player runs, else the machine's steady clock since this class was first read. It never
// follows the wall clock, so a change of the device's date moves no synced clock.
class SystemLocalTimer final : public ILocalTimer {
public:
    int64_t now() const override { return GetTime(); }
    static int64_t GetTime();
};

}  // namespace Corvel::Security

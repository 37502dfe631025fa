#pragma once

#include <cstdint>
#include <functional>

namespace Engine::Clock {

// The UTC wall clock in 100-nanosecond ticks since 0001-01-01 00:00:00, the unit of
// DateTime. Every reading of "now" (DateTime::UtcNow, Now, Today) goes through here,
// so the scene runtime's injectable clock and tests can drive wall-clock time.
// Safe to call from any thread; the socket and HTTP threads stamp their replies with it.

inline constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

// The current reading of the installed source (the system clock unless replaced).
int64_t UtcNowTicks();

// The system's own UTC clock, whatever source is installed.
int64_t SystemUtcNowTicks();

// Installs a source of UTC ticks; an empty function restores the system clock.
void SetUtcNowSource(std::function<int64_t()> ticks);
void ResetUtcNowSource();

}  // namespace Engine::Clock

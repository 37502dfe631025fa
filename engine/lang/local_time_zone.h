#pragma once

#include <cstdint>

namespace Engine::LocalTimeZone {

// The device's UTC offset, read from the C library's zone rules (TZ) for the instant in
// question, so daylight saving applies to the date converted rather than to today.
// Ticks are DateTime ticks (100 ns since 0001-01-01).

// The offset in force at a UTC instant. `firstOfRepeated` reports whether the local
// time it gives occurs twice (the hour repeated when clocks go back) and this instant
// is the earlier of the two.
int64_t OffsetFromUtc(int64_t utcTicks, bool* firstOfRepeated = nullptr);

// The offset that applies to a local wall-clock time. A repeated local time takes the
// later instant's offset unless `firstOfRepeated`; a skipped local time (clocks went
// forward) takes the offset in force after the change.
int64_t OffsetFromLocal(int64_t localTicks, bool firstOfRepeated = false);

// Re-reads TZ; the C library otherwise reads it once per process.
void Refresh();

}  // namespace Engine::LocalTimeZone

/*
 * Supplies monotonic seconds and UTC ticks, either from the machine's clocks or from a counter
 * moved by hand, whose wall clock is a start value plus the elapsed seconds.
 */
#include "engine/core/time_source.h"

#include <cmath>

namespace Engine {

namespace {

constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr double kTicksPerSecond = 1e7;

}  // namespace

SystemTimeSource::SystemTimeSource() : origin_(std::chrono::steady_clock::now()) {}

double SystemTimeSource::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

int64_t SystemTimeSource::UtcTicks() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

int64_t ManualTimeSource::UtcTicks() const {
    return utcStart_.load(std::memory_order_relaxed) + static_cast<int64_t>(std::llround(Seconds() * kTicksPerSecond));
}

void ManualTimeSource::Advance(double seconds) {
    // Zero, negative, NaN and infinite steps all leave the clock alone.
    if (seconds > 0.0 && std::isfinite(seconds)) {
        seconds_.store(Seconds() + seconds, std::memory_order_relaxed);  // one writer: the main thread
    }
}

void ManualTimeSource::SetUtcTicks(int64_t ticks) {
    // Takes off the time already elapsed, which UtcTicks adds back: at 10 seconds, 100000000 ticks
    // are subtracted.
    utcStart_.store(ticks - static_cast<int64_t>(std::llround(Seconds() * kTicksPerSecond)), std::memory_order_relaxed);
}

}  // namespace Engine

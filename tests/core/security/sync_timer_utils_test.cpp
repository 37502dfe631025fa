/*
 * Checks the conversion between ticks and seconds and the elapsed and remaining time measured
 * against a timer. Elapsed time may be negative, while remaining time stops at zero.
 */
#include "core/security/sync_timer_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace SyncTimerUtilsTests {

using Corvel::Security::SyncTimerUtils;
using Engine::DateTime;

// A timer that stands still, so the results depend only on the dates passed in.
class FixedTimer final : public Corvel::Security::ISyncTimer {
public:
    explicit FixedTimer(DateTime at) : at_(at) {}
    DateTime now() const override { return at_; }

private:
    DateTime at_;
};

TEST(SyncTimerUtils, SecondsBetweenTheClockAndADate) {
    const DateTime now(2024, 1, 1, 12, 0, 0, Engine::DateTimeKind::Utc);
    const FixedTimer timer(now);
    // A tick is 100 nanoseconds, so 15,000,000 of them are 1.5 seconds.
    const DateTime earlier = now.AddTicks(-15000000);
    const DateTime later = now.AddTicks(25000000);
    EXPECT_FLOAT_EQ(SyncTimerUtils::GetElapsedSeconds(timer, earlier), 1.5f);
    EXPECT_FLOAT_EQ(SyncTimerUtils::GetElapsedSeconds(timer, later), -2.5f);
    EXPECT_FLOAT_EQ(SyncTimerUtils::GetLeftSeconds(timer, later), 2.5f);
    EXPECT_EQ(SyncTimerUtils::GetLeftSeconds(timer, earlier), 0.0f);
    EXPECT_EQ(SyncTimerUtils::GetLeftSeconds(timer, now), 0.0f);
    // Only ticks count, whatever the kinds.
    const DateTime local(now.Ticks() + 10000000, Engine::DateTimeKind::Local);
    EXPECT_FLOAT_EQ(SyncTimerUtils::GetLeftSeconds(timer, local), 1.0f);
}

TEST(SyncTimerUtils, TicksAndSeconds) {
    EXPECT_EQ(SyncTimerUtils::TicksToSeconds(10000000), 1.0);
    EXPECT_EQ(SyncTimerUtils::TicksToSeconds(-5000000), -0.5);
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(1.5), 15000000);
    // -1.5e-7 seconds are -1.5 ticks. Rounding down would give -2.
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(-1.5e-7), -1) << "truncated toward zero";
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(1.99e-7), 1);
}

TEST(SyncTimerUtils, SecondsToTicksHoldsToTheRange) {
    constexpr auto kMax = std::numeric_limits<int64_t>::max();
    constexpr auto kMin = std::numeric_limits<int64_t>::min();
    // Converting a double that is out of range, or NaN, to an integer is undefined in C++, so
    // these values have to be caught before the cast. Infinities go to the nearer limit and NaN
    // becomes 0.
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(1e300), kMax);
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(INFINITY), kMax);
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(-INFINITY), kMin);
    EXPECT_EQ(SyncTimerUtils::SecondsToTicks(NAN), 0);
}

}  // namespace SyncTimerUtilsTests

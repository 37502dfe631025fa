/*
 * Checks the replaceable UTC clock and the DateTime calls that read it. Tests install a function
 * that returns ticks, then look at UtcNow, Now and Today. The source is global, so the fixture
 * resets it after each test.
 */
#include "engine/lang/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/lang/date_time.h"
#include "scoped_time_zone.h"

namespace ClockTests {

using Engine::DateTime;
using Engine::DateTimeKind;

class ClockTest : public ::testing::Test {
protected:
    // Runs even when a check fails, so no later test sees a fake time or calls a lambda whose
    // captured local is gone.
    void TearDown() override { Engine::Clock::ResetUtcNowSource(); }
};

TEST_F(ClockTest, SystemClockMatchesTheUnixClock) {
    // Bracketed by the fine wall clock: std::time reads a coarse clock that can lag it by a
    // few milliseconds, which near a second boundary made the bracket fail.
    using std::chrono::system_clock;
    const auto micros = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(system_clock::now().time_since_epoch()).count();
    };
    const int64_t before = micros();
    const int64_t ticks = Engine::Clock::UtcNowTicks();
    const int64_t after = micros();
    // A tick is 100 nanoseconds, so ten make a microsecond, the unit of both brackets.
    const int64_t sinceEpoch = (ticks - Engine::Clock::kUnixEpochTicks) / 10;  // microseconds
    EXPECT_GE(sinceEpoch, before);
    EXPECT_LE(sinceEpoch, after);
}

TEST_F(ClockTest, ReplacedSourceDrivesNowAndReset) {
    int64_t fake = DateTime(2026, 1, 15, 11, 0, 0).Ticks();
    Engine::Clock::SetUtcNowSource([&fake] { return fake; });
    EXPECT_EQ(Engine::Clock::UtcNowTicks(), fake);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 1, 15, 11, 0, 0));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // Ten million ticks are one second. The lambda holds fake by reference, so the change shows
    // without installing it again.
    fake += 10000000;
    EXPECT_EQ(DateTime::UtcNow().Second(), 1);

    // An empty function selects the system clock instead of being called.
    Engine::Clock::SetUtcNowSource({});
    EXPECT_NE(Engine::Clock::UtcNowTicks(), fake);
    Engine::Clock::SetUtcNowSource([] { return int64_t{5}; });
    Engine::Clock::ResetUtcNowSource();
    EXPECT_GT(Engine::Clock::UtcNowTicks(), DateTime(2020, 1, 1).Ticks());
}

TEST_F(ClockTest, NowAndTodayAreLocal) {
    EngineTests::ScopedTimeZone zone;
    // 23:30 UTC on a winter day is already the next day in Central Europe.
    Engine::Clock::SetUtcNowSource([] { return DateTime(2026, 1, 15, 23, 30, 0).Ticks(); });
    // Winter time is one hour ahead of UTC: 23:30 on the 15th becomes 00:30 on the 16th.
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 1, 16, 0, 30, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::Today(), DateTime(2026, 1, 16));
    EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
}

TEST_F(ClockTest, SourceOutsideTheCalendarIsClamped) {
    // One tick below the smallest date gives 0, and values past the end give MaxTicks.
    Engine::Clock::SetUtcNowSource([] { return int64_t{-1}; });
    EXPECT_EQ(DateTime::UtcNow().Ticks(), 0);
    Engine::Clock::SetUtcNowSource([] { return INT64_MAX; });
    EXPECT_EQ(DateTime::UtcNow().Ticks(), DateTime::MaxTicks);
}

}  // namespace ClockTests

/*
 * Checks a clock that adds the progress of a local tick counter to a reference date. Sync sets a
 * pair, the date and the local reading it belongs to, and now() gives that date plus the ticks
 * passed since. A counter set by hand makes the sums exact.
 */
#include "core/security/sync_date_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/lang/errors.h"
#include "engine/lang/time_span.h"

namespace SyncDateTimerTests {

using Corvel::Security::SyncDateTimer;
using Engine::DateTime;
using Engine::DateTimeKind;

constexpr int64_t kSecond = Engine::TimeSpan::TicksPerSecond;

class FakeLocalTimer final : public Corvel::Security::ILocalTimer {
public:
    int64_t ticks = 0;
    int64_t now() const override { return ticks; }
};

class SyncDateTimerTest : public ::testing::Test {
protected:
    // Declared before the timer because members are built in order and the timer's initializer
    // uses it.
    std::shared_ptr<FakeLocalTimer> local = std::make_shared<FakeLocalTimer>();
    SyncDateTimer timer{local};
    DateTime t{2024, 5, 6, 7, 8, 9, DateTimeKind::Utc};
};

TEST_F(SyncDateTimerTest, BeforeAnySyncItRunsFromTheZeroDate) {
    local->ticks = 90 * kSecond;
    EXPECT_FALSE(timer.synced());
    EXPECT_EQ(timer.now().Year(), 1);
    EXPECT_EQ(timer.now().Ticks(), 90 * kSecond);
    EXPECT_EQ(timer.now().Kind(), DateTimeKind::Unspecified);
}

TEST_F(SyncDateTimerTest, AfterSyncItRunsOnTheLocalClock) {
    local->ticks = 1000;
    timer.Sync(t);
    EXPECT_TRUE(timer.synced());
    EXPECT_EQ(timer.now(), t);
    local->ticks += 2 * kSecond + 3;
    EXPECT_EQ(timer.elapsedTicksFromSync(), 2 * kSecond + 3);
    EXPECT_EQ((timer.now() - t).Ticks(), 2 * kSecond + 3);
    EXPECT_EQ(timer.now().Kind(), DateTimeKind::Utc);
}

TEST_F(SyncDateTimerTest, SyncWithALocalReadingCountsFromThatReading) {
    local->ticks = 50 * kSecond;
    // The date belongs to a reading one second old, so the clock is already one second past it.
    timer.Sync(t, local->ticks - kSecond);
    EXPECT_EQ(timer.now(), t.AddTicks(kSecond));
}

TEST_F(SyncDateTimerTest, LaterSyncsOnlyMoveTheReferencePair) {
    timer.Sync(t);
    local->ticks = 10 * kSecond;
    const DateTime local2(2030, 1, 1, 0, 0, 0, DateTimeKind::Local);
    timer.Sync(local2);
    EXPECT_TRUE(timer.synced());
    EXPECT_EQ(timer.now(), local2);
    EXPECT_EQ(timer.now().Kind(), DateTimeKind::Local);
}

TEST_F(SyncDateTimerTest, StaysInsideTheDateRange) {
    timer.Sync(DateTime(DateTime::MaxTicks - 5), 0);
    local->ticks = kSecond;
    EXPECT_EQ(timer.now().Ticks(), DateTime::MaxTicks);
    // 5 ticks minus 10 seconds would be negative, so the date is held at zero.
    timer.Sync(DateTime(5), 10 * kSecond);
    local->ticks = 0;
    EXPECT_EQ(timer.now().Ticks(), 0);
    // INT64_MAX minus INT64_MIN does not fit in a signed 64-bit number, so the difference must
    // saturate. If it wrapped, the date would move the wrong way.
    timer.Sync(DateTime(5), INT64_MIN);
    local->ticks = INT64_MAX;
    EXPECT_EQ(timer.now().Ticks(), DateTime::MaxTicks);
}

TEST(SyncDateTimer, NeedsALocalClock) { EXPECT_THROW(SyncDateTimer{nullptr}, Engine::ArgumentNullException); }

}  // namespace SyncDateTimerTests

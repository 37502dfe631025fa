/*
 * Checks the shared clocks behind SyncTime on a test player's manual clock, where the wall time
 * can be moved apart from the running time. The server and UTC timers take a date once and then
 * follow the local clock, so a change of the device's date does not shift them. The last tests do
 * without the fixture and read the local clock while players appear and go.
 */
#include "core/security/sync_time.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/security/system_local_timer.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"
#include "engine/lang/time_span.h"

namespace SyncTimeTests {

using Corvel::SyncTime;
using Engine::DateTime;

constexpr int64_t kTicksPerSecond = Engine::TimeSpan::TicksPerSecond;
constexpr int64_t kHour = Engine::TimeSpan::TicksPerHour;

// The test player's manual clock is also the wall clock that DateTime reads.
class SyncTimeTest : public ::testing::Test {
protected:
    // The timers are static state, so without a reset before and after, one test's sync would
    // carry over into the next.
    void SetUp() override { SyncTime::Reset(); }
    void TearDown() override { SyncTime::Reset(); }

    Engine::TestPlayer player;
};

TEST_F(SyncTimeTest, ServerClockWaitsForItsSyncWhileTheUtcClockRunsAtOnce) {
    player.clock().Advance(3.0);
    EXPECT_FALSE(SyncTime::serverTimer().synced());
    EXPECT_EQ(SyncTime::serverTimer().now().Year(), 1);
    EXPECT_TRUE(SyncTime::utcTimer().synced());
    EXPECT_EQ(SyncTime::utcTimer().now(), DateTime::UtcNow());
    EXPECT_EQ(SyncTime::utcTimer().now().Kind(), Engine::DateTimeKind::Utc);
}

TEST_F(SyncTimeTest, ServerTimeStaysSteadyWhenTheWallClockJumps) {
    const DateTime server(2024, 3, 1, 10, 0, 0, Engine::DateTimeKind::Utc);
    SyncTime::serverTimer().Sync(server);
    const DateTime utcBefore = SyncTime::utcTimer().now();

    // Moves the wall time alone. The running time, which both timers count on, stands still.
    player.clock().SetUtcTicks(player.clock().UtcTicks() + kHour);
    EXPECT_EQ(DateTime::UtcNow().Ticks() - utcBefore.Ticks(), kHour) << "the device's clock moved";
    EXPECT_EQ(SyncTime::serverTimer().now(), server);
    EXPECT_EQ(SyncTime::utcTimer().now(), utcBefore);
    EXPECT_FLOAT_EQ(SyncTime::GetElapsedSeconds(server), 0.0f);

    // Leaves the wall time an hour behind its start before 1.5 seconds pass, so a jump backwards
    // is covered as well.
    player.clock().SetUtcTicks(player.clock().UtcTicks() - 2 * kHour);
    player.clock().Advance(1.5);
    // Multiplying before dividing keeps 1.5 seconds exact in whole ticks.
    EXPECT_EQ(SyncTime::serverTimer().now(), server.AddTicks(15 * kTicksPerSecond / 10));
    EXPECT_EQ(SyncTime::utcTimer().now(), utcBefore.AddTicks(15 * kTicksPerSecond / 10));
    EXPECT_FLOAT_EQ(SyncTime::GetElapsedSeconds(server), 1.5f);
}

TEST_F(SyncTimeTest, LocalClockIsTheRealTimeSinceStartUp) {
    player.clock().Advance(2.25);
    EXPECT_EQ(SyncTime::localTimer().now(), 225 * kTicksPerSecond / 100);
    EXPECT_EQ(Corvel::Security::SystemLocalTimer::GetTime(), 225 * kTicksPerSecond / 100);
    EXPECT_FLOAT_EQ(SyncTime::GetLocalTime(), 2.25f);
}

TEST_F(SyncTimeTest, TimersMadeLaterAreTheirOwn) {
    auto server = SyncTime::CreateServerTimer();
    auto utc = SyncTime::CreateUtcTimer();
    EXPECT_FALSE(server->synced());
    EXPECT_TRUE(utc->synced());
    // Compares addresses: the factory must hand out a new timer and not the shared one, or syncing
    // it would move the shared server time.
    EXPECT_NE(server.get(), &SyncTime::serverTimer());
    player.clock().Advance(1.0);
    EXPECT_EQ(utc->now(), DateTime::UtcNow());
}

// Players coming and going: the local clock keeps its reading (no jump back to a new
// player's zero, none forward to the machine's clock) and runs on the player's clock.
TEST(SystemLocalTimer, APlayerAppearingOrGoingNeverMovesTheReading) {
    constexpr int64_t kMinute = 60 * kTicksPerSecond;
    int64_t before = 0;
    {
        Engine::TestPlayer first;
        // Makes the reading start from this player's zero, so that exactly 5 seconds can be
        // expected below.
        SyncTime::Reset();
        first.clock().Advance(5.0);
        EXPECT_EQ(Corvel::Security::SystemLocalTimer::GetTime(), 5 * kTicksPerSecond);
        before = Corvel::Security::SystemLocalTimer::GetTime();
    }
    const int64_t alone = Corvel::Security::SystemLocalTimer::GetTime();
    EXPECT_GE(alone, before);
    // Without a player real time passes between the readings, so only a bound can be given. A
    // minute is ample for a slow machine.
    EXPECT_LT(alone - before, kMinute);
    {
        Engine::TestPlayer second;
        const int64_t appeared = Corvel::Security::SystemLocalTimer::GetTime();
        EXPECT_GE(appeared, alone);
        EXPECT_LT(appeared - alone, kMinute);
        second.clock().Advance(2.0);
        // From here the manual clock drives the reading again, so the step is exact.
        EXPECT_EQ(Corvel::Security::SystemLocalTimer::GetTime(), appeared + 2 * kTicksPerSecond);
    }
    SyncTime::Reset();
}

TEST(SystemLocalTimer, RunsWithoutAPlayer) {
    const int64_t first = Corvel::Security::SystemLocalTimer::GetTime();
    EXPECT_GE(first, 0);
    EXPECT_GE(Corvel::Security::SystemLocalTimer::GetTime(), first);
}

}  // namespace SyncTimeTests

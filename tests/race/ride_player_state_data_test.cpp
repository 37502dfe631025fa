/*
 * Checks the defaults of a racer's race record, which fields Reset() clears and which it keeps,
 * and how a ride time is cut to milliseconds.
 */
#include "race/ride_player_state_data.h"

#include <gtest/gtest.h>

namespace RidePlayerStateDataTests {

using Corvel::Brolt::RidePlayerStateData;

TEST(RidePlayerStateData, FreshRecordAndResetKeepTheRacersIdentity) {
    RidePlayerStateData state;
    EXPECT_EQ(state.rideTime(), -1.0f);
    EXPECT_EQ(state.rideResultPosition, -1);
    EXPECT_EQ(state.rideProgress, -1.0f);
    EXPECT_EQ(state.pointId, -1);
    EXPECT_EQ(state.currentPointId, 0);
    EXPECT_EQ(state.playerRideId, 0);
    EXPECT_EQ(state.respawnCooldown, 0.0f);
    EXPECT_EQ(state.wayIndex, 0);
    EXPECT_FALSE(state.ready);
    EXPECT_FALSE(state.dead);
    EXPECT_FALSE(state.finished);

    // After a race: everything of the race goes, the ride id, lane, point and cooldown stay.
    state.set_rideTime(41.5f);
    // Each field first gets a value other than its default, so a check after Reset() cannot pass
    // merely because the field was never touched.
    state.rideResultPosition = 2;
    state.rideProgress = 1.0f;
    state.currentPointId = 7;
    state.pointId = 6;
    state.playerRideId = 3;
    state.respawnCooldown = 1.5f;
    state.ready = state.dead = state.finished = true;
    state.wayIndex = 2;
    state.Reset();
    EXPECT_EQ(state.rideTime(), -1.0f);
    EXPECT_EQ(state.rideResultPosition, -1);
    EXPECT_EQ(state.rideProgress, -1.0f);
    EXPECT_EQ(state.pointId, -1);
    EXPECT_FALSE(state.ready);
    EXPECT_FALSE(state.dead);
    EXPECT_FALSE(state.finished);
    EXPECT_EQ(state.currentPointId, 7);
    EXPECT_EQ(state.playerRideId, 3);
    EXPECT_EQ(state.respawnCooldown, 1.5f);
    EXPECT_EQ(state.wayIndex, 2);
}

// The time is cut towards zero, not rounded: 35.6789 reads back as 35.678 and -2.0005 as -2.0. The
// value -1, which a fresh record holds, must come through unchanged.
TEST(RidePlayerStateData, RideTimeKeepsWholeMilliseconds) {
    struct Case {
        float set;
        float read;
    };
    // 2.3, 1.009 and 0.009 as floats lie just below their last millisecond: binary fractions
    // must not cost it.
    for (const Case& c :
         {Case{35.6789f, 35.678f}, Case{12.0009f, 12.0f}, Case{-1.0f, -1.0f},
          Case{static_cast<float>(35.7 - 0.02), 35.68f}, Case{35.7f - 0.02f, 35.68f}, Case{2.3f, 2.3f},
          Case{1.009f, 1.009f}, Case{0.009f, 0.009f}, Case{-2.3f, -2.3f}, Case{-2.0005f, -2.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.set);
        RidePlayerStateData state;
        state.set_rideTime(c.set);
        // The comparison is exact, so the time read back must be the very float that the decimal
        // literal gives.
        EXPECT_EQ(state.rideTime(), c.read);
    }
}

}  // namespace RidePlayerStateDataTests

/*
 * Checks what StartTest logs for a timed callback. Each timing test first creates a TestPlayer and
 * lets the callback advance its clock by hand, so the logged times are exact.
 */
#include "utility/debugging/debug_performance.h"

#include <gtest/gtest.h>

#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/core/time_source.h"

namespace DebugPerformanceTests {

using Corvel::Debugging::DebugPerformance;
using Engine::LogType;

TEST(DebugPerformance, LogsTotalAndAverage) {
    Engine::TestPlayer player;
    int32_t runs = 0;
    DebugPerformance::StartTest("sort", 4, [&] {
        ++runs;
        player.clock().Advance(0.0125);
    });
    EXPECT_EQ(runs, 4);
    ASSERT_EQ(player.log().entries().size(), 2u);
    // Four steps of 0.0125 s make 0.05: the warning gives seconds, the log entry milliseconds.
    EXPECT_TRUE(player.log().Has(LogType::Warning, "sort: 0.05"));
    EXPECT_TRUE(player.log().Has(LogType::Log, "sort time: 50 ms for 4 loops (avg is 12.5 ms)"));
}

TEST(DebugPerformance, TheTotalRoundsHalfAMillisecondUp) {
    Engine::TestPlayer player;
    DebugPerformance::StartTest("step", 1, [&] { player.clock().Advance(0.0035); });
    // The total of 3.5 ms becomes 4 before the division, so the average also reads 4.
    EXPECT_TRUE(player.log().Has(LogType::Log, "step time: 4 ms for 1 loops (avg is 4 ms)"));
}

TEST(DebugPerformance, NoLoopsLogNothing) {
    Engine::TestPlayer player;
    int32_t runs = 0;
    DebugPerformance::StartTest("none", 0, [&] { ++runs; });
    // A negative loop count behaves like zero, without even the warning.
    DebugPerformance::StartTest("none", -2, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(player.log().entries().empty());
}

}  // namespace DebugPerformanceTests

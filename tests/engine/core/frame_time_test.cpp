/*
 * Drives a frame clock from a time source moved by hand and checks how real time becomes game time
 * and fixed steps. The order is the same throughout: advance the source, call BeginFrame, then
 * call NextFixedStep until it returns false. Time left over below one step stays for the next
 * frame, and time above the frame cap is dropped. The later tests read the same values through the
 * static Time and DateTime calls, which follow the current TestPlayer.
 */
#include "engine/core/frame_time.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/lang/date_time.h"

namespace FrameTimeTests {

using Engine::FrameTime;
using Engine::ManualTimeSource;

// The default fixed step, in the float precision the clocks hold it in.
constexpr double kStep = static_cast<double>(0.02f);

// Takes every step the current frame has due and returns their number. Call it after BeginFrame; a
// caller that ignores the result still uses it to move the fixed clock on.
int FixedStepsOf(FrameTime& time) {
    int steps = 0;
    while (time.NextFixedStep()) {
        ++steps;
    }
    return steps;
}

TEST(FrameTime, FixedStepCountPerFrame) {
    struct Case {
        double delta;
        double timeScale;
        int steps;
    };
    // With a step of 0.02 s, a frame of 0.05 s holds 2.5 steps and runs 2. Frames of 1 s and 10 s
    // are both cut to 1/3 s, which holds 16.67 steps and runs 16. At half scale 0.1 s counts as
    // 0.05 s, so 2 steps, and a scale of zero runs none.
    const Case cases[] = {
        {0.01, 1.0, 0},  {0.02, 1.0, 1}, {0.05, 1.0, 2},
        {0.1, 1.0, 5},   {1.0, 1.0, 16},  // a long frame: at most 1/3 s of steps, the rest dropped
        {10.0, 1.0, 16}, {0.1, 0.5, 2},  {0.1, 0.0, 0},
    };
    for (const auto& c : cases) {
        // A new clock for each case, so that the remainder of one case cannot add a step to the
        // next.
        ManualTimeSource clock;
        FrameTime time(clock);
        time.set_timeScale(c.timeScale);
        clock.Advance(c.delta);
        time.BeginFrame();
        EXPECT_EQ(FixedStepsOf(time), c.steps) << "delta " << c.delta << " scale " << c.timeScale;
    }
}

// Frames of exactly one step, as the Time API's floats give it, run one step each however
// long the run: fixed time never falls a rounding behind game time.
TEST(FrameTime, FramesOfOneStepRunOneStepEach) {
    struct Case {
        const char* what;
        double fixedDelta;  // 0: the default
        float frame;
    };
    // The float 0.02f is slightly less than the double 0.02. If the step were kept as the double,
    // the first frame would fall just short of it and run no step; 0.01 behaves the same way.
    const Case cases[] = {
        {"the default step", 0.0, 0.02f},
        {"a step set as the double 0.02", 0.02, 0.02f},
        {"a step of 1/60 s", 1.0 / 60.0, 1.0f / 60.0f},
        {"a step of 0.01 s", 0.01, 0.01f},
    };
    for (const Case& c : cases) {
        ManualTimeSource clock;
        FrameTime time(clock);
        // Zero is only a marker in the table and must not reach the setter, which throws on it.
        if (c.fixedDelta > 0.0) time.set_fixedDeltaTime(c.fixedDelta);
        int wrong = 0;
        // A rounding error too small to show in one frame would add up over this many and end in a
        // missed or an extra step.
        for (int frame = 0; frame < 5000; ++frame) {
            clock.Advance(c.frame);
            time.BeginFrame();
            if (FixedStepsOf(time) != 1) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.what;
        // Compared exactly, without a tolerance, because even the smallest drift between the two
        // clocks is what this test is after.
        EXPECT_EQ(time.fixedTime(), time.time()) << c.what;
    }
}

// The cap applies to scaled time only: unscaledDeltaTime still reports the full 2 s.
TEST(FrameTime, ALongFrameIsCappedAndTheRestDropped) {
    ManualTimeSource clock;
    FrameTime time(clock);
    clock.Advance(2.0);
    time.BeginFrame();
    EXPECT_DOUBLE_EQ(time.unscaledDeltaTime(), 2.0);
    EXPECT_DOUBLE_EQ(time.deltaTime(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(time.time(), 1.0 / 3.0);
    EXPECT_EQ(FixedStepsOf(time), 16);
    // The 16 steps used 0.32 s of the 0.3333 s, leaving about 0.0133 s. This frame raises that to
    // about 0.0333 s, enough for one more step.
    clock.Advance(0.02);
    time.BeginFrame();
    EXPECT_EQ(FixedStepsOf(time), 1);  // the remainder below one step carries over
    EXPECT_DOUBLE_EQ(time.fixedTime(), 17 * kStep);
}

TEST(FrameTime, ClocksAdvanceWithTheScale) {
    ManualTimeSource clock;
    FrameTime time(clock);
    time.set_timeScale(0.5);
    for (int i = 0; i < 4; ++i) {
        clock.Advance(0.1);
        time.BeginFrame();
        // At 0.05 s of game time per frame the running total of steps is 2, 5, 7 and 10, hence the
        // ten steps expected of fixedTime below.
        FixedStepsOf(time);
    }
    EXPECT_EQ(time.frameCount(), 4);
    EXPECT_NEAR(time.time(), 0.2, 1e-12);
    EXPECT_NEAR(time.unscaledTime(), 0.4, 1e-12);
    EXPECT_NEAR(time.deltaTime(), 0.05, 1e-12);
    EXPECT_NEAR(time.unscaledDeltaTime(), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(time.fixedTime(), 10 * kStep);
    EXPECT_NEAR(time.realtimeSinceStartup(), 0.4, 1e-12);
    clock.Advance(0.05);
    EXPECT_NEAR(time.realtimeSinceStartup(), 0.45, 1e-12);  // read live, not per frame
}

// While the flag is set, time and deltaTime answer from the fixed clock, so code run inside a step
// sees whole steps. Clearing it brings back the frame's own 0.05 s.
TEST(FrameTime, FixedStepReadsAsTheFixedClock) {
    ManualTimeSource clock;
    FrameTime time(clock);
    clock.Advance(0.05);
    time.BeginFrame();
    ASSERT_TRUE(time.NextFixedStep());
    time.set_inFixedStep(true);
    EXPECT_DOUBLE_EQ(time.deltaTime(), kStep);
    EXPECT_DOUBLE_EQ(time.time(), kStep);
    time.set_inFixedStep(false);
    EXPECT_DOUBLE_EQ(time.time(), 0.05);
}

TEST(FrameTime, RefusesBadSettings) {
    ManualTimeSource clock;
    FrameTime time(clock);
    EXPECT_THROW(time.set_timeScale(-1.0), Engine::ArgumentException);
    EXPECT_THROW(time.set_fixedDeltaTime(0.0), Engine::ArgumentException);
    EXPECT_THROW(time.set_maximumDeltaTime(-0.1), Engine::ArgumentException);
    // The refused values must leave the clock usable: with a step of 0.1 s, a frame of 0.25 s runs
    // two steps and keeps 0.05 s.
    time.set_fixedDeltaTime(0.1);
    clock.Advance(0.25);
    time.BeginFrame();
    EXPECT_EQ(FixedStepsOf(time), 2);
}

TEST(FrameTime, UtcFollowsTheManualClock) {
    ManualTimeSource clock(1000);
    FrameTime time(clock);
    // A tick is 100 ns, so 1.5 s makes 15,000,000 ticks.
    clock.Advance(1.5);
    EXPECT_EQ(time.utcNowTicks(), 1000 + 15000000);
    // Setting the ticks outright may move the clock back, whereas a negative Advance leaves it
    // where it is.
    clock.SetUtcTicks(5);
    EXPECT_EQ(time.utcNowTicks(), 5);
    clock.Advance(-3.0);  // never backwards
    EXPECT_EQ(time.utcNowTicks(), 5);
}

TEST(Time, FacadeReadsTheCurrentPlayer) {
    Engine::TestPlayer player;
    // Records what the static calls return during a fixed step, since those answers are gone once
    // Step returns.
    struct Reader : Engine::Behaviour {
        float fixedDelta = 0, fixedTime = 0;
        bool inFixed = false;
        void FixedUpdate() override {
            fixedDelta = Engine::Time::deltaTime();
            fixedTime = Engine::Time::time();
            inFixed = Engine::Time::inFixedTimeStep();
        }
    };
    Reader& reader = Engine::SceneNode::Create().AddComponent<Reader>();
    // A frame of 0.03 s holds one step of 0.02 s, so the reader sees 0.02 inside the step and the
    // test sees 0.03 after it.
    player.Step(0.03f);
    EXPECT_FLOAT_EQ(reader.fixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(reader.fixedTime, 0.02f);
    EXPECT_TRUE(reader.inFixed);
    EXPECT_FALSE(Engine::Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Engine::Time::time(), 0.03f);
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 0.03f);
    EXPECT_EQ(Engine::Time::frameCount(), 1);
    Engine::Time::set_timeScale(2.0f);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), 0.02f);
    // The step measured in real time: 0.02 s of game time at double speed passes in 0.01 s.
    EXPECT_FLOAT_EQ(Engine::Time::fixedUnscaledDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Engine::Time::maximumDeltaTime(), 1.0f / 3.0f);
}

}  // namespace FrameTimeTests

namespace FrameTimeTests {

// The wall clock moves by the full 2 s, or 20,000,000 ticks, although a frame that long is capped
// for game time.
TEST(Time, TheWallClockFollowsThePlayersClock) {
    Engine::TestPlayer player;
    const int64_t start = Engine::DateTime::UtcNow().Ticks();
    EXPECT_EQ(start, Engine::ManualTimeSource::kDefaultUtcStart);
    player.Step(2.0f);
    EXPECT_EQ(Engine::DateTime::UtcNow().Ticks() - start, 20000000);
    EXPECT_EQ(Engine::Time::utcNowTicks(), Engine::DateTime::UtcNow().Ticks());
}

}  // namespace FrameTimeTests

/*
 * Pins how each update mode waits, measures its delta and keeps its timer, by stepping an
 * Engine::TestPlayer by hand. The Skipping coroutine yields SkipFrame for one mode and records
 * each resumption, so a test reads the wait from the order of a trace or from a number of deltas.
 * The host writes its own Update and LateUpdate entries into the same trace, and the last test
 * queries the helpers without a routine.
 */
#include "core/jobs/update_mode_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/jobs/routine_host.h"
#include "core/jobs/update_mode.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"

namespace UpdateModeUtilsTests {

using Corvel::UpdateMode;
using Corvel::UpdateModeUtils;
using JobsTest::Host;
using Strings = std::vector<std::string>;

// Steps one mode's waits forever, writing what each step sees.
Engine::Routine Skipping(UpdateMode mode, Strings* trace, std::vector<float>* deltas) {
    for (;;) {
        // The wait comes before the recording, so each entry stands for one completed wait and
        // starting the routine adds none.
        co_yield UpdateModeUtils::SkipFrame(mode);
        if (trace) trace->push_back("skip");
        if (deltas) deltas->push_back(UpdateModeUtils::GetDeltaTime(mode, false));
    }
}

TEST(UpdateModeUtils, FixedStepsRunThreePerFrameOfThreeSteps) {
    Engine::TestPlayer player;
    Engine::Time::set_fixedDeltaTime(0.01f);
    Host& host = Host::Make();
    std::vector<float> deltas;
    host.StartRoutine(Skipping(UpdateMode::FixedStep, nullptr, &deltas));
    for (int frame = 1; frame <= 4; ++frame) {
        player.Step(0.03f);
        // A 0.03 frame holds three fixed steps of 0.01, so the count runs 3, 6, 9, 12.
        EXPECT_EQ(deltas.size(), static_cast<size_t>(3 * frame)) << frame;
    }
    for (float d : deltas) EXPECT_FLOAT_EQ(d, 0.01f);
    EXPECT_NEAR(UpdateModeUtils::GetTimer(UpdateMode::FixedStep, false), 0.12f, 1e-5f);
}

TEST(UpdateModeUtils, SkipFrameWaitsOneStepOfEachMode) {
    Engine::TestPlayer player;
    Host& host = Host::Make();
    Strings trace;
    host.trace = &trace;
    player.Step(0.03f);

    const Engine::RoutineHandle late = host.StartRoutine(Skipping(UpdateMode::LateFrame, &trace, nullptr));
    trace.clear();
    player.Step(0.03f);
    EXPECT_EQ(trace, (Strings{"Update", "LateUpdate", "skip"}));
    // Left running, this routine would add a second "skip" after LateUpdate to the next trace.
    host.StopRoutine(late);

    host.StartRoutine(Skipping(UpdateMode::Frame, &trace, nullptr));
    trace.clear();
    player.Step(0.03f);
    EXPECT_EQ(trace, (Strings{"Update", "skip", "LateUpdate"}));

    EXPECT_TRUE(UpdateModeUtils::SkipFrame(UpdateMode::Frame).IsNull());
    // A value outside the enumeration waits as Frame does.
    EXPECT_TRUE(UpdateModeUtils::SkipFrame(static_cast<UpdateMode>(7)).IsNull());
    EXPECT_EQ(UpdateModeUtils::SkipFrame(UpdateMode::FixedStep).kind(), Engine::Yield::Kind::FixedStep);
    EXPECT_EQ(UpdateModeUtils::SkipFrame(UpdateMode::LateFrame).kind(), Engine::Yield::Kind::EndOfFrame);
}

TEST(UpdateModeUtils, DeltasAndTimersPerMode) {
    Engine::TestPlayer player;
    Engine::Time::set_timeScale(0.5f);
    Engine::Time::set_fixedDeltaTime(0.01f);
    // Four steps of 0.03 make 0.12 unscaled and, at scale 0.5, 0.06 scaled. A fixed step is 0.01
    // in scaled time, so it spans 0.01 / 0.5 = 0.02 unscaled.
    for (int i = 0; i < 4; ++i) player.Step(0.03f);

    struct Case {
        UpdateMode mode;
        bool unscaled;
        float delta;
        float timer;
    };
    const Case cases[] = {
        {UpdateMode::Frame, false, 0.015f, 0.06f},     {UpdateMode::Frame, true, 0.03f, 0.12f},
        {UpdateMode::LateFrame, false, 0.015f, 0.06f}, {UpdateMode::LateFrame, true, 0.03f, 0.12f},
        {UpdateMode::FixedStep, false, 0.01f, 0.06f},  {UpdateMode::FixedStep, true, 0.02f, 0.12f},
        {static_cast<UpdateMode>(-1), false, 0, 0},    {static_cast<UpdateMode>(3), true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << (c.unscaled ? " unscaled" : " scaled"));
        EXPECT_NEAR(UpdateModeUtils::GetDeltaTime(c.mode, c.unscaled), c.delta, 1e-5f);
        EXPECT_NEAR(UpdateModeUtils::GetTimer(c.mode, c.unscaled), c.timer, 1e-4f);
    }
}

}  // namespace UpdateModeUtilsTests

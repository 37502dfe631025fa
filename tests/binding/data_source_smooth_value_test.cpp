/*
 * Drives a value source that glides towards its target, frame by frame, and checks what its
 * receiver hears on the way. Each test builds a Glide, sets a first target, and then steps the
 * player's clock with Frames, where the glide advances. The first target has no earlier value to
 * start from, so it is taken at once; a later one runs as a routine on the node. The tests then
 * cut that routine short, restart it or keep it from starting.
 */
#include "binding/data_source_smooth_value.h"

#include <gtest/gtest.h>

#include "binding/binding_fixture.h"
#include "binding/binding_registration.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/lang/errors.h"

namespace DataSourceSmoothValueTests {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Corvel::Binding::DataSourceSmoothValue;

// The node stays inactive until both components exist and the receiver knows its source, so
// activation finds the wiring complete. The player is the first member and is therefore up before
// the constructor body touches the scene.
struct Glide {
    Engine::TestPlayer player;
    DataSourceSmoothValue* value = nullptr;
    TestReceiver* receiver = nullptr;

    Glide() {
        Corvel::Binding::RegisterBindingTypes();
        Engine::SceneNode& node = PendingNode();
        value = &node.AddComponent<DataSourceSmoothValue>();
        receiver = &node.AddComponent<TestReceiver>();
        receiver->sources = {value};
        node.SetActive(true);
    }
};

TEST(DataSourceSmoothValue, TheFirstTargetIsTakenAtOnceAndLaterOnesGlide) {
    Glide glide;
    EXPECT_FALSE(glide.value->sourceEnabled());
    EXPECT_THROW(glide.value->targetValue(), Engine::InvalidOperationException);
    EXPECT_EQ(glide.receiver->updates, 0);

    glide.value->set_targetValue(4.0f);
    EXPECT_TRUE(glide.value->sourceEnabled());
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 4.0f);
    EXPECT_EQ(glide.receiver->updates, 1);

    glide.value->set_targetValue(8.0f);     // over the default half second
    EXPECT_EQ(glide.receiver->updates, 2);  // the glide's first step runs at once
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 4.0f);
    EXPECT_EQ(glide.value->targetValueInt(), 8);
    // 40 frames of 0.02 s make 0.8 s, well past the half second, so the routine has ended as well.
    glide.player.Frames(40, 0.02f);
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 8.0f);
    EXPECT_EQ(glide.value->runningRoutineCount(), 0);
}

TEST(DataSourceSmoothValue, AGlideNearFiveAtHalfASecondOfUnscaledTime) {
    Glide glide;
    glide.value->set_targetValue(0.0f);
    Engine::Time::set_timeScale(0.25f);
    EXPECT_TRUE(glide.value->ChangeTo(10.0f, 1.0f).isRunning());
    // Five frames of 0.1 s are half of the one second glide, hence 5. Were the glide slowed by the
    // time scale of 0.25, only 0.125 s would have passed and the value would be near 1.25.
    glide.player.Frames(5, 0.1f);
    EXPECT_NEAR(glide.value->currentValue(), 5.0f, 0.01f);
    EXPECT_EQ(glide.value->currentValueInt(), 5);
    glide.player.Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 10.0f);
}

TEST(DataSourceSmoothValue, ANearTargetChangesNothingEvenMidGlide) {
    Glide glide;
    glide.value->set_targetValue(0.0f);
    glide.value->ChangeTo(10.0f, 1.0f);
    glide.player.Frames(3, 0.1f);
    const int updates = glide.receiver->updates;
    const float current = glide.value->currentValue();
    // 10.0005 is too close to the current target of 10 to count as a new one. Even the zero
    // duration does not end the glide early: target and current value stay as they are, and the
    // running glide goes on to 10.
    EXPECT_FALSE(glide.value->ChangeTo(10.0005f, 0.0f).isRunning());
    EXPECT_EQ(glide.receiver->updates, updates);
    EXPECT_FLOAT_EQ(glide.value->currentValue(), current);
    EXPECT_FLOAT_EQ(glide.value->targetValue(), 10.0f);
    glide.player.Frames(8, 0.1f);
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 10.0f);
}

TEST(DataSourceSmoothValue, DisablingMidGlideSnapsToTheTarget) {
    Glide glide;
    glide.value->set_targetValue(0.0f);
    glide.value->ChangeTo(10.0f, 1.0f);
    glide.player.Frames(2, 0.1f);
    // The routine ends with the component, so the remaining way from about 2 to 10 is made up in
    // one jump.
    glide.value->set_enabled(false);
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 10.0f);
    EXPECT_EQ(glide.value->runningRoutineCount(), 0);
}

TEST(DataSourceSmoothValue, ChangeFromToStartsSilentlyFromTheGivenValue) {
    Glide glide;
    glide.value->set_targetValue(1.0f);
    const int updates = glide.receiver->updates;
    glide.value->set_currentValue(3.0f);
    EXPECT_EQ(glide.receiver->updates, updates);
    // The start of 0 replaces the current 3: halfway to 2 the value is 1, where a glide from 3
    // would read 2.5.
    glide.value->ChangeFromTo(0.0f, 2.0f, 1.0f);
    glide.player.Frames(5, 0.1f);
    EXPECT_NEAR(glide.value->currentValue(), 1.0f, 0.01f);
}

TEST(DataSourceSmoothValue, OnAnInactiveNodeTheTargetIsTakenAtOnce) {
    Glide glide;
    glide.value->set_targetValue(1.0f);
    glide.value->sceneNode().SetActive(false);
    // An inactive node runs no routine, so the requested second is skipped, and the log must stay
    // empty.
    EXPECT_FALSE(glide.value->ChangeTo(6.0f, 1.0f).isRunning());
    EXPECT_FLOAT_EQ(glide.value->currentValue(), 6.0f);
    EXPECT_EQ(glide.player.log().entries().size(), 0u);
}

}  // namespace DataSourceSmoothValueTests

/*
 * Checks that the states of an Animation are listed in order and that it can be posed at a
 * fraction of a clip. The two clips differ in length, 2 and 0.5 seconds, so a fraction must be
 * scaled by the right one.
 */
#include "utility/scene/animation_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace AnimationUtilsTests {

using Corvel::Utils::AnimationUtils;
using Engine::AnimationClip;

class AnimationUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        animation.AddClip(run, "Run");
        animation.AddClip(jump, "Jump");
    }
    // Members are initialised in declaration order, so the player exists before the clips and the
    // node are created.
    Engine::TestPlayer player;
    AnimationClip& run = AnimationClip::Create("Run", 2.0f);
    AnimationClip& jump = AnimationClip::Create("Jump", 0.5f);
    Engine::Animation& animation = Engine::SceneNode::Create("Rider").AddComponent<Engine::Animation>();
};

TEST_F(AnimationUtilsTest, GetStatesListsTheStatesInOrder) {
    std::string names;
    for (Engine::AnimationState* state : AnimationUtils::GetStates(animation)) names += state->name() + " ";
    EXPECT_EQ(names, "Run Jump ");
}

TEST_F(AnimationUtilsTest, SetClipProgressSamplesThePoseAndStopsTheClip) {
    animation.Play("Jump");
    AnimationUtils::SetClipProgress(animation, run, 0.25f);
    ASSERT_EQ(animation.sampleCount(), 1);
    // One entry means that Jump, started above, does not blend into the pose.
    ASSERT_EQ(animation.lastSample().size(), 1u);
    EXPECT_EQ(animation.lastSample()[0].state, "Run");
    // 0.25 of the 2 second clip is 0.5 seconds.
    EXPECT_FLOAT_EQ(animation.lastSample()[0].time, 0.5f);
    EXPECT_FALSE(animation.isPlaying());
}

TEST_F(AnimationUtilsTest, SetClipProgressOnAStateUsesItsClip) {
    AnimationUtils::SetClipProgress(animation, *animation["Jump"], 1.0f);
    ASSERT_EQ(animation.lastSample().size(), 1u);
    EXPECT_EQ(animation.lastSample()[0].state, "Jump");
    // Full progress lands on the end of the clip, 1.0 * 0.5 seconds, and does not wrap to zero.
    EXPECT_FLOAT_EQ(animation.lastSample()[0].time, 0.5f);
}

TEST_F(AnimationUtilsTest, AClipWithoutAStateChangesNothing) {
    AnimationClip& idle = AnimationClip::Create("Idle", 1.0f);
    AnimationUtils::SetClipProgress(animation, idle, 0.5f);
    EXPECT_EQ(animation.sampleCount(), 0);
}

}  // namespace AnimationUtilsTests

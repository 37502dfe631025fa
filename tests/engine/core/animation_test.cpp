/*
 * Exercises the clip-playing component twice: through its C++ interface, and by registered names
 * through reflection and node messages. The fixture builds a fresh player, a 2.0 s clip, a 0.5 s
 * clip and a node carrying the component for each test. Clips go in as named states; playing,
 * stopping and sampling then act on those states, and the checks read time, weight and length back
 * from them. Expected times are derived from the two clip lengths, so changing a length means
 * changing the numbers in the tests.
 */
#include "engine/core/animation.h"

#include <gtest/gtest.h>

#include "engine/core/animation_clip.h"
#include "engine/core/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace AnimationTests {

using Engine::Animation;
using Engine::AnimationClip;
using Engine::SceneNode;

class AnimationTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order: the player exists while
    // the clips and the node below are created, and it is destroyed after the references to them
    // are gone.
    Engine::TestPlayer player;
    AnimationClip& run = AnimationClip::Create("Run", 2.0f);
    AnimationClip& jump = AnimationClip::Create("Jump", 0.5f);
    Animation& animation = SceneNode::Create("Rider").AddComponent<Animation>();
};

TEST_F(AnimationTest, StatesAreNamedAndKeepTheirOrder) {
    animation.AddClip(run, "Run");
    // The state's name differs from the clip's on purpose: lookups go by state name, so "Hop"
    // finds the jump clip and "Jump" finds nothing.
    animation.AddClip(jump, "Hop");
    ASSERT_EQ(animation.stateCount(), 2);
    EXPECT_EQ(animation.GetStateAt(0).name(), "Run");
    EXPECT_EQ(animation.GetStateAt(1).name(), "Hop");
    ASSERT_NE(animation["Hop"], nullptr);
    EXPECT_EQ(animation["Hop"]->clip().get(), &jump);
    EXPECT_FLOAT_EQ(animation["Hop"]->length(), 0.5f);
    EXPECT_EQ(animation["Jump"], nullptr);
    // With two states, index 2 is the first one past the end. Access by index throws there, while
    // lookup by name returns null for a miss.
    EXPECT_THROW(animation.GetStateAt(2), Engine::ArgumentOutOfRangeException);

    animation.AddClip(run, "Hop");  // replaces the state of that name in place
    EXPECT_EQ(animation.stateCount(), 2);
    EXPECT_EQ(animation.GetStateAt(1).clip().get(), &run);
    animation.RemoveClip("Run");
    EXPECT_EQ(animation.stateCount(), 1);
}

TEST_F(AnimationTest, PlayStopsTheOthersAndStopRewinds) {
    animation.AddClip(run, "Run");
    animation.AddClip(jump, "Jump");
    // The time is set before playing to show that Play does not rewind the state it starts: 0.25 s
    // of a 0.5 s clip reads as 0.5 normalised.
    animation["Jump"]->set_time(0.25f);
    EXPECT_TRUE(animation.Play("Jump"));
    EXPECT_TRUE(animation.IsPlaying("Jump"));
    EXPECT_FLOAT_EQ(animation["Jump"]->time(), 0.25f);  // plays on from where it is
    EXPECT_FLOAT_EQ(animation["Jump"]->normalizedTime(), 0.5f);

    // Starting Run stops Jump and also rewinds it, from 0.25 s to 0.
    EXPECT_TRUE(animation.Play("Run"));
    EXPECT_FALSE(animation.IsPlaying("Jump"));
    EXPECT_FLOAT_EQ(animation["Jump"]->time(), 0.0f);
    // An unknown name is reported by the return value and leaves the playing state undisturbed.
    EXPECT_FALSE(animation.Play("Missing"));
    EXPECT_TRUE(animation.IsPlaying("Run"));

    animation.Stop("Run");
    EXPECT_FALSE(animation.isPlaying());
}

TEST_F(AnimationTest, SampleRecordsThePoseOfThePlayingStates) {
    animation.AddClip(run, "Run");
    animation.AddClip(jump, "Jump");
    // Normalised time scales by clip length: 0.75 of 2.0 s is the 1.5 s expected in the sample.
    animation["Run"]->set_normalizedTime(0.75f);
    animation.Play("Run");
    animation.Sample();
    // Stopping before the checks proves that the sample is a record of its own: it keeps 1.5 s
    // although the state itself is back at 0.
    animation.Stop();

    ASSERT_EQ(animation.lastSample().size(), 1u);
    EXPECT_EQ(animation.lastSample()[0].state, "Run");
    EXPECT_FLOAT_EQ(animation.lastSample()[0].time, 1.5f);
    EXPECT_FLOAT_EQ(animation.lastSample()[0].normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(animation.lastSample()[0].weight, 1.0f);
    EXPECT_EQ(animation.sampleCount(), 1);
    EXPECT_FLOAT_EQ(animation["Run"]->time(), 0.0f);
}

TEST_F(AnimationTest, TheDefaultClipGetsAStateAndPlays) {
    EXPECT_FALSE(animation.Play());
    // Without a default clip, Play with no name has nothing to start and returns false. Setting
    // one adds a state under the clip's own name.
    animation.set_clip(&run);
    ASSERT_NE(animation["Run"], nullptr);
    EXPECT_TRUE(animation.Play());
    EXPECT_TRUE(animation.IsPlaying("Run"));
}

TEST_F(AnimationTest, AStateOutlivesItsDestroyedClip) {
    animation.AddClip(jump, "Jump");
    Engine::Object::DestroyImmediate(&jump);
    ASSERT_NE(animation["Jump"], nullptr);
    // The state's clip reference now tests false, and its length falls to 0. Normalised time must
    // still read 0, where a plain time / length would divide by zero.
    EXPECT_FALSE(animation["Jump"]->clip());
    EXPECT_FLOAT_EQ(animation["Jump"]->length(), 0.0f);
    EXPECT_FLOAT_EQ(animation["Jump"]->normalizedTime(), 0.0f);
}

}  // namespace AnimationTests

namespace AnimationTests {

// Scene data and bindings reach the stand-ins by their registered names.
TEST(AnimationRegistration, StandInsAreReachableByName) {
    // Registration has to come before the FindType lookups below, which go by registered name.
    Engine::Reflect::RegisterEngineTypes();
    Engine::TestPlayer player;
    AnimationClip& run = AnimationClip::Create("Run", 2.0f);
    SceneNode& rider = SceneNode::Create("Rider");
    auto& animation = rider.AddComponent<Animation>();
    animation.AddClip(run, "Run");

    const Engine::Reflect::Type* animationType = Engine::Reflect::Registry::FindType("Engine.Animation,Engine");
    ASSERT_NE(animationType, nullptr);
    // The number is the parameter count, which selects the Play that takes a name over the one
    // that takes nothing.
    const Engine::Reflect::MethodInfo* play = animationType->GetMethod("Play", 1);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->Call(Engine::Reflect::Instance::Of(&animation), std::string("Run")).As<bool>());
    EXPECT_TRUE(animation.IsPlaying("Run"));
    EXPECT_FALSE(play->Call(Engine::Reflect::Instance::Of(&animation), std::string("Walk")).As<bool>());

    // The message goes to the node, which reaches the component's Stop by name.
    rider.SendMessage("Stop");
    EXPECT_FALSE(animation.isPlaying());

    auto& animator = rider.AddComponent<Engine::Animator>();
    const Engine::Reflect::Type* animatorType = Engine::Reflect::Registry::FindType("Engine.Animator,Engine");
    ASSERT_NE(animatorType, nullptr);
    ASSERT_NE(animatorType->GetMethod("SetInteger", 2), nullptr);
    animatorType->GetMethod("SetInteger", 2)
        ->Call(Engine::Reflect::Instance::Of(&animator), std::string("gear"), int32_t{3});
    EXPECT_EQ(animator.GetInteger("gear"), 3);

    const Engine::Reflect::Type* clipType = Engine::Reflect::Registry::FindType("Engine.AnimationClip,Engine");
    ASSERT_NE(clipType, nullptr);
    EXPECT_NE(clipType->GetProperty("length"), nullptr);
}

}  // namespace AnimationTests

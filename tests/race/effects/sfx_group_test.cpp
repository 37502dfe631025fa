/*
 * Checks two sound helpers: a group that plays impact clips at points in the world from a small
 * pool of sources, and a rider voice with one source at the head. The group tests count and
 * compare the pooled sources after each call, and frame steps move the time on for repeat delays
 * and clip ends.
 */
#include "race/sfx_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio/sfx.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "race/rider_sfx.h"
#include "race/support/race_test_support.h"

namespace SfxGroupTests {

using Corvel::Brolt::RiderSfx;
using Corvel::Brolt::Sfx;
using Corvel::Brolt::SfxGroup;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

class SfxGroupTest : public RaceTests::RaceTest {
protected:
    // Muting is shared state outside the fixture, so it is reset here; otherwise the test that
    // mutes would silence the ones after it.
    void TearDown() override {
        Sfx::ResetState();
        RaceTest::TearDown();
    }
    // A clip of one second.
    static Ref<AudioClip> Clip(const std::string& name) {
        return Ref<AudioClip>(&AudioClip::Create(name, 44100, 1, 44100));
    }
    static SfxGroup& Group() { return SceneNode::Create("Hits").AddComponent<SfxGroup>(); }
};

TEST_F(SfxGroupTest, SourcesAreMadeUpToTheCountThenTheOldestIsReused) {
    SfxGroup& group = Group();
    group.volume = 0.25f;
    std::vector<Ref<AudioClip>> clips;
    // Each impact gets a clip of its own, because the same clip played again at once would be
    // skipped as a repeat.
    for (int32_t i = 0; i < 6; ++i) clips.push_back(Clip("Hit" + std::to_string(i)));
    for (int32_t i = 0; i < 5; ++i) group.PlayAtPoint(clips[i], {static_cast<float>(i), 0, 0});
    ASSERT_EQ(group.sources().size(), 5u);
    // The list runs from oldest to newest. This reference shows below that the front source was
    // taken again and moved to the back, not replaced.
    const Ref<AudioSource> first = group.sources().front();
    const AudioSource& made = *first;
    EXPECT_EQ(made.transform().parent(), &group.transform());
    EXPECT_FLOAT_EQ(made.maxDistance(), 1500.0f);
    EXPECT_FLOAT_EQ(made.spatialBlend(), 0.8f);
    EXPECT_FLOAT_EQ(made.volume(), 0.25f);
    EXPECT_FALSE(made.playOnAwake());
    EXPECT_NE(made.sceneNode().GetComponent<Corvel::Brolt::SfxMute>(), nullptr);

    // The sixth impact takes the first impact's source, moved and restarted with its clip.
    group.PlayAtPoint(clips[5], {9, 8, 7});
    ASSERT_EQ(group.sources().size(), 5u);
    EXPECT_EQ(group.sources().back().get(), first.get());
    EXPECT_EQ(first->clip().get(), clips[5].get());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->transform().position() == Vector3(9, 8, 7));
}

TEST_F(SfxGroupTest, ARepeatWithinTheDelayIsSkippedAndNothingPlaysWhileMuted) {
    SfxGroup& group = Group();
    const Ref<AudioClip> thud = Clip("Thud");
    group.PlayAtPoint(thud, Vector3::zero);
    // After 0.05 s the repeat is dropped; after 0.11 s in total it plays and gets a second source.
    player.Step(0.05f);
    group.PlayAtPoint(thud, Vector3::zero);
    EXPECT_EQ(group.sources().size(), 1u);
    player.Step(0.06f);
    group.PlayAtPoint(thud, Vector3::zero);
    EXPECT_EQ(group.sources().size(), 2u);
    EXPECT_FALSE(group.CanPlayClip({}));

    Sfx::set_mute(true);
    // A second passes and the clip is a new one, so the repeat delay cannot be what keeps the
    // count at 2.
    player.Step(1.0f);
    group.PlayAtPoint(Clip("Other"), Vector3::zero);
    group.PlayRandom();
    EXPECT_EQ(group.sources().size(), 2u);
}

TEST_F(SfxGroupTest, ACountBelowOneKeepsOneSource) {
    SfxGroup& group = Group();
    // Zero counts as one: the second clip takes over the single source instead of being dropped.
    group.maxCount = 0;
    group.PlayAtPoint(Clip("A"), Vector3::zero);
    group.PlayAtPoint(Clip("B"), Vector3::zero);
    ASSERT_EQ(group.sources().size(), 1u);
    EXPECT_EQ(group.sources().front()->clip()->name(), "B");
}

TEST_F(SfxGroupTest, TheRiderVoiceDropsACryWhileTheHeadPlaysAndPicksFromItsLists) {
    SceneNode& rider = SceneNode::Create("Rider");
    SceneNode& head = SceneNode::Create("Head");
    head.transform().SetParent(&rider.transform(), false);
    auto& voice = rider.AddComponent<RiderSfx>();
    voice.headAudio = Ref<AudioSource>(&head.AddComponent<AudioSource>());
    voice.grunts = {Clip("Grunt")};
    voice.cries = {Clip("Cry1"), Clip("Cry2")};
    Engine::Random::InitState(3);
    voice.Grunt();
    ASSERT_TRUE(voice.headAudio->isPlaying());
    EXPECT_EQ(voice.headAudio->clip()->name(), "Grunt");
    // The cry is dropped, not queued: the grunt stays on the source, and another call is needed
    // once the head is free.
    voice.Cry();
    EXPECT_EQ(voice.headAudio->clip()->name(), "Grunt");
    player.Step(0.5f);
    // Together the steps make 1.1 s, just past the end of the one-second grunt.
    player.Step(0.6f);
    ASSERT_TRUE(voice.headAudioReadyToPlay());
    voice.Cry();
    ASSERT_TRUE(voice.headAudio->isPlaying());
    const std::string cry = voice.headAudio->clip()->name();
    EXPECT_TRUE(cry == "Cry1" || cry == "Cry2") << cry;
}

}  // namespace SfxGroupTests

/*
 * Checks music cross-fades, muting, the pooled effect queue, one-shot sounds and the single
 * listener by stepping a simulated player and reading the audio sources. Music and SfxQueue are
 * reached through their static instances, so a test acts through static calls and then inspects
 * the instance. Time is stepped explicitly, which makes the expected volumes and lifetimes exact
 * fractions of a fade or clip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio/music.h"
#include "app/audio/sfx.h"
#include "app/game_data_test_support.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace AppTests {
namespace MusicTests {

using Corvel::Brolt::Music;
using Corvel::Brolt::MusicStart;
using Corvel::Brolt::MusicUtils;
using Corvel::Brolt::Sfx;
using Corvel::Brolt::SfxQueue;
using Corvel::Brolt::SfxUtils;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;

class AudioTest : public GameDataTest {
protected:
    // The clip has 1000 samples per second on one channel, so its length equals the requested
    // seconds: 0.5 gives 500 samples.
    Ref<AudioClip> Clip(std::string name, float seconds = 1.0f) {
        return Ref<AudioClip>(&AudioClip::Create(std::move(name), static_cast<int32_t>(seconds * 1000), 1, 1000));
    }
    // Real-time frames of 0.1 s.
    void Seconds(float seconds) { player.Frames(static_cast<int32_t>(seconds * 10.0f + 0.5f), 0.1f); }
    // The outgoing source's volume comes first, then the incoming one's, in the order
    // ExpectVolumes takes them.
    static std::vector<float> Volumes() {
        Music& music = Music::instance();
        return {music.prevAudio()->volume(), music.currentAudio()->volume()};
    }
};

void ExpectVolumes(const std::vector<float>& actual, float prev, float current) {
    // A fatal assertion leaves this helper only, which is enough to keep the indexing below within
    // the vector; the calling test goes on.
    ASSERT_EQ(actual.size(), 2u);
    EXPECT_NEAR(actual[0], prev, 1e-4f);
    EXPECT_NEAR(actual[1], current, 1e-4f);
}

// Fades run on real time: with the game paused by time scale, half a second of real
// time is half of the cross-fade.
TEST_F(AudioTest, TrackChangeCrossFadesOnRealTimeAtTimeScaleZero) {
    Ref<AudioClip> first = Clip("First");
    Ref<AudioClip> second = Clip("Second");
    Music::ChangeMusic(first, "", 0.8f);
    // Longer than the one-second fade, so the first track has settled at its target of 0.8 before
    // the second starts.
    Seconds(1.5f);
    ExpectVolumes(Volumes(), 0.0f, 0.8f);

    Engine::Time::set_timeScale(0.0f);
    Music::ChangeMusic(second);
    // The change has already swapped the sources, so the first track is now the previous one.
    // Holding it lets the test see that source stop.
    Ref<AudioSource> old = Music::instance().prevAudio();
    Seconds(0.5f);
    // Halfway through, the old track has gone from 0.8 to 0.4 and the new one from 0 to 0.5.
    ExpectVolumes(Volumes(), 0.4f, 0.5f);
    EXPECT_TRUE(old->isPlaying());
    // Together with the half second before, this makes 1.1 s, just past the end of the fade.
    Seconds(0.6f);
    ExpectVolumes(Volumes(), 0.0f, 1.0f);
    EXPECT_FALSE(old->isPlaying());
    EXPECT_EQ(Music::instance().currentAudio()->clip().get(), second.get());
    EXPECT_EQ(Music::instance().sceneNode().name(), "Music");
}

TEST_F(AudioTest, TheCurrentTrackOrTagChangesNothing) {
    Ref<AudioClip> first = Clip("First");
    Music::ChangeMusic(first, "menu", 1.0f);
    Seconds(1.5f);
    Ref<AudioSource> current = Music::instance().currentAudio();
    // The same clip is ignored even without its tag, and on the next line a different clip is
    // ignored because its tag is already playing.
    Music::ChangeMusic(first, "", 1.0f);
    Music::ChangeMusic(Clip("Other"), "menu", 1.0f);
    EXPECT_EQ(Music::instance().currentAudio().get(), current.get());
    // No routine means that no fade was started, which the volumes alone would not show before the
    // next frame.
    EXPECT_EQ(Music::instance().runningRoutineCount(), 0);
    ExpectVolumes(Volumes(), 0.0f, 1.0f);
}

TEST_F(AudioTest, MutingDuringAFadeFadesBothFromWhereTheyAre) {
    Music::ChangeMusic(Clip("First"));
    Seconds(1.5f);
    Music::ChangeMusic(Clip("Second"));
    Seconds(0.5f);
    Music::set_mute(true);
    // Muting alone moves nothing: the new fade starts from the volumes reached so far, not from 0
    // or 1.
    ExpectVolumes(Volumes(), 0.5f, 0.5f);
    Seconds(0.5f);
    // Half of the new one-second fade takes both from 0.5 to 0.25.
    ExpectVolumes(Volumes(), 0.25f, 0.25f);
    Seconds(0.6f);
    ExpectVolumes(Volumes(), 0.0f, 0.0f);
    EXPECT_TRUE(Music::instance().currentAudio()->isPlaying());  // muted, not stopped
    EXPECT_EQ(Music::volume(), 0.0f);
}

TEST_F(AudioTest, MusicStartPlaysFromItsListAndAnEmptyListFadesOut) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Start");
    MusicStart& start = node.AddComponent<MusicStart>();
    start.autoStart = true;
    // A list of one makes the choice certain, whichever way the clip is picked.
    start.musicList = {Clip("Only")};
    player.Step(0.1f);
    EXPECT_EQ(Music::instance().currentAudio()->clip()->name(), "Only");
    Seconds(1.5f);
    start.musicList.clear();
    start.Play();
    Seconds(1.5f);
    // The idle source takes over with no clip: what played fades out and stops.
    EXPECT_EQ(Music::instance().currentAudio()->clip().get(), nullptr);
    EXPECT_FALSE(Music::instance().currentAudio()->isPlaying());
    EXPECT_FALSE(Music::instance().prevAudio()->isPlaying());
    EXPECT_EQ(Music::instance().prevAudio()->volume(), 0.0f);
}

TEST_F(AudioTest, AdvertMuteRestoresThePlayersOwnChoice) {
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        Music::set_mute(own);
        MusicUtils::UnmuteMusic();  // without a mute first: nothing
        EXPECT_EQ(Music::mute(), own);
        MusicUtils::MuteMusic();
        // The second mute must not store the muted state as the player's own choice, or the unmute
        // below would leave the music muted when own is false.
        MusicUtils::MuteMusic();
        EXPECT_TRUE(Music::mute());
        MusicUtils::UnmuteMusic();
        EXPECT_EQ(Music::mute(), own);
    }
    // The counts cover both passes. Only the pass with own true mutes from True; a repeated mute
    // that logged in the other pass would raise the count. Likewise, only the pass with own false
    // unmutes to False.
    EXPECT_EQ(Count(Engine::LogType::Log, "Mute music from True"), 1);
    EXPECT_EQ(Count(Engine::LogType::Log, "Unmute music to False"), 1);
}

TEST_F(AudioTest, QueuePlaysAClipOncePerTenthOfASecondOfGameTime) {
    Ref<AudioClip> hit = Clip("Hit");
    SfxQueue::PlayClipAtPoint(hit, Engine::Vector3(1, 2, 3));
    player.Step(0.05f);
    // Only 0.05 s after the first, so this request is dropped: one source remains, still at the
    // first position.
    SfxQueue::PlayClipAtPoint(hit, Engine::Vector3::zero);
    EXPECT_EQ(SfxQueue::instance().sources().size(), 1u);
    EXPECT_EQ(SfxQueue::instance().sources()[0]->transform().position(), Engine::Vector3(1, 2, 3));
    player.Step(0.05f);
    // The two steps add up to 0.1 s, which opens the gate for this clip again.
    EXPECT_TRUE(SfxQueue::instance().CanPlay(hit));
    SfxQueue::PlayClipAtPoint(hit, Engine::Vector3::zero);
    EXPECT_EQ(SfxQueue::instance().sources().size(), 2u);
    // An empty clip reference can't be played, whatever the time.
    EXPECT_FALSE(SfxQueue::instance().CanPlay({}));

    // Paused game time holds the gate shut.
    Engine::Time::set_timeScale(0.0f);
    // A whole second passes in real time but none in game time, so the effect played just before
    // still blocks the clip.
    player.Step(1.0f);
    EXPECT_FALSE(SfxQueue::instance().CanPlay(hit));
}

TEST_F(AudioTest, TheTwentyFirstEffectTakesTheSourceStartedFirst) {
    std::vector<Ref<AudioClip>> clips;
    // The clips differ because the queue would drop a repeat of one clip within the same frame,
    // and at 5 s none has finished when the pool is full.
    for (int32_t i = 0; i < 21; ++i) clips.push_back(Clip("Clip" + std::to_string(i), 5.0f));
    for (int32_t i = 0; i < 20; ++i) SfxQueue::PlayClipAtPoint(clips[static_cast<size_t>(i)], Engine::Vector3::zero);
    SfxQueue& queue = SfxQueue::instance();
    ASSERT_EQ(queue.sources().size(), 20u);
    Ref<AudioSource> first = queue.sources().front();
    EXPECT_EQ(first->sceneNode().name(), "AudioSource");
    EXPECT_FLOAT_EQ(first->spatialBlend(), 0.8f);
    EXPECT_FLOAT_EQ(first->maxDistance(), 1500.0f);
    SfxQueue::PlayClipAtPoint(clips[20], Engine::Vector3::zero);
    EXPECT_EQ(queue.sources().size(), 20u);
    // The reused source moves from the front to the back, which keeps the list in order of
    // starting.
    EXPECT_EQ(queue.sources().back().get(), first.get());
    EXPECT_EQ(first->clip().get(), clips[20].get());
    EXPECT_TRUE(first->isPlaying());
    // Still 20 child nodes: the source was taken over, not replaced by a new one.
    EXPECT_EQ(queue.transform().childCount(), 20);
}

// An authored pool size below 1 keeps one source, reused by every effect, and says so once.
TEST_F(AudioTest, AQueueSizeBelowOneKeepsOneSource) {
    for (const int32_t size : {0, -3}) {
        SCOPED_TRACE(size);
        SfxQueue::ResetState();
        player.log().Clear();
        SfxQueue& queue = SfxQueue::instance();
        // Set before the first effect, while the pool is still empty.
        queue._size = size;
        std::vector<Ref<AudioClip>> clips{Clip("A"), Clip("B"), Clip("C")};
        // Three different clips, so that the gate on repeats does not drop one; the last of them
        // ends up on the single source.
        for (const Ref<AudioClip>& clip : clips) SfxQueue::PlayClipAtPoint(clip, Engine::Vector3::zero);
        ASSERT_EQ(queue.sources().size(), 1u);
        EXPECT_EQ(queue.sources().front()->clip().get(), clips.back().get());
        EXPECT_EQ(queue.transform().childCount(), 1);
        const std::string warning = "SfxQueue size " + std::to_string(size) + " is below 1, one source is used";
        EXPECT_EQ(Count(Engine::LogType::Warning, warning), 1);
        // The queue's node is destroyed and a frame stepped, so that the next size starts without
        // the old queue in the scene.
        Engine::Object::Destroy(Engine::Ref<Engine::SceneNode>(&queue.sceneNode()));
        player.Step(0.1f);
    }
}

TEST_F(AudioTest, MutedEffectsAreDroppedAndSourcesFollowTheMute) {
    Ref<AudioClip> hit = Clip("Hit");
    SfxQueue::PlayClipAtPoint(hit, Engine::Vector3::zero);
    Ref<AudioSource> pooled = SfxQueue::instance().sources().front();
    Ref<AudioSource> oneShot = SfxUtils::PlayClipAtPoint(hit, Engine::Vector3::zero, 0.5f);
    Sfx::set_mute(true);
    EXPECT_TRUE(pooled->mute());
    EXPECT_TRUE(oneShot->mute());
    // Moves past the tenth-of-a-second gate, so that the mute is what drops the effects below.
    player.Step(1.0f);
    const std::vector<Ref<AudioClip>> list{Clip("Other")};
    SfxQueue::PlayClipAtPoint(list, Engine::Vector3::zero);
    SfxUtils::PlayRandomClip(list);
    EXPECT_EQ(SfxQueue::instance().sources().size(), 1u);
    Sfx::set_mute(false);
    EXPECT_FALSE(pooled->mute());
}

// A one-shot lives its clip's length in real time, also while time scale is 0.
TEST_F(AudioTest, OneShotLivesItsClipsLengthInRealTime) {
    // Lengths are checked at paused, normal and double speed; the same steps must give the same
    // result in all three.
    for (const float scale : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Engine::Time::set_timeScale(scale);
        Ref<AudioSource> source = SfxUtils::PlayClipAtPoint(Clip("Shot", 0.5f), Engine::Vector3(0, 1, 0), 0.7f);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->sceneNode().name(), "One shot audio");
        EXPECT_FLOAT_EQ(source->volume(), 0.7f);
        EXPECT_TRUE(source->isPlaying());
        player.Step(0.2f);
        EXPECT_TRUE(source);
        player.Step(0.2f);
        EXPECT_TRUE(source);
        // The steps reach 0.2, 0.4 and then 0.6 s, so the clip of 0.5 s ends within the third. The
        // source is then destroyed and its reference tests false.
        player.Step(0.2f);
        EXPECT_FALSE(source);
    }
}

TEST_F(AudioTest, ListenerFollowsTheMainCameraAndStaysTheOnlyOne) {
    Engine::SceneNode& listenerNode = Engine::SceneNode::Create("Listener");
    listenerNode.AddComponent<Engine::AudioListener>();
    listenerNode.AddComponent<Corvel::Brolt::SingleAudioListner>();
    // Without a main camera there is nothing to follow, so the listener stays at the origin.
    player.Step();
    EXPECT_EQ(listenerNode.transform().position(), Engine::Vector3::zero);

    Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
    // The tag is what marks this camera as the main one.
    cameraNode.set_tag("MainCamera");
    cameraNode.AddComponent<Engine::Camera>();
    cameraNode.AddComponent<Engine::AudioListener>();
    cameraNode.transform().set_position(Engine::Vector3(4, 5, 6));
    player.Step();
    player.Step();
    EXPECT_EQ(listenerNode.transform().position(), Engine::Vector3(4, 5, 6));
    // The camera brought a listener of its own, which is removed so that the following one remains
    // alone.
    EXPECT_EQ(cameraNode.GetComponent<Engine::AudioListener>(), nullptr);
}

}  // namespace MusicTests
}  // namespace AppTests

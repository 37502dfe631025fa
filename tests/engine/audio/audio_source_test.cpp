/*
 * Checks when sources play, pause, wrap and end, how voices, listener and clips reach the audio
 * backend, and how WAV bytes become clips. The fixture's player advances the engine by fixed
 * steps, so expected play times follow from adding up the steps. Tests read results from the
 * source itself, from the world's recording of the last update, or from a small backend that notes
 * what it is given. Time scale, listener pause and listener volume are set through static calls,
 * so a test that changes the scale or the pause sets it back.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_world.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace AudioSourceTests {

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneNode;

// A 16-bit PCM WAVE file of `frames` frames (sample i of channel c is i + c, as written).
std::vector<uint8_t> Wav(uint16_t channels, uint32_t rate, uint32_t frames) {
    std::vector<uint8_t> out;
    // Writes the low byte first, as WAVE files need on any host: 52 becomes 52, 0, 0, 0.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Two bytes a sample. Wav(2, 8000, 4) gives 4 * 2 * 2 = 16 data bytes, a RIFF size of 36 + 16
    // = 52 and 60 bytes in all. The header is 44 bytes long, and the WavReader test patches it by
    // offset: format tag at 20, channel count at 22, data size at 40. Adding or moving a field
    // here shifts those offsets.
    const uint32_t dataSize = frames * channels * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    for (uint32_t i = 0; i < frames; ++i) {
        // Channels are interleaved within a frame, and the frame number is multiplied by 1000 so
        // that neighbours are easy to tell apart: frame 1 holds 1000, then 1001. The cast keeps
        // the low 16 bits, so long files wrap round.
        for (uint16_t c = 0; c < channels; ++c) u16(static_cast<uint16_t>(i * 1000 + c));
    }
    return out;
}

// Members are built in declaration order, so the player exists before the clips are created and
// outlives nothing that needs it. The clips are held by reference: the fixture does not delete
// them, and a test that destroys one must not touch its reference afterwards. SetUp runs after all
// of them are built.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reflect::RegisterEngineTypes(); }

    // Builds a source on a live node with play-on-awake off, so that nothing sounds until the test
    // starts it.
    AudioSource& Source(AudioClip& clip, bool loop = false) {
        AudioSource& source = SceneNode::Create("Speaker").AddComponent<AudioSource>();
        source.set_playOnAwake(false);
        source.set_clip(Ref<AudioClip>(&clip));
        source.set_loop(loop);
        return source;
    }

    Engine::TestPlayer player;
    AudioClip& second = AudioClip::Create("Second", 1000, 1, 1000);  // 1 s
    // Two channels, yet 500 / 1000 = 0.5 s: the second argument counts frames, not single samples.
    AudioClip& half = AudioClip::Create("Half", 500, 2, 1000);       // 0.5 s
};

TEST_F(AudioSourceTest, LoopingSourceWrapsAndKeepsPlaying) {
    AudioSource& source = Source(second, true);
    source.Play();
    // 3 * 0.4 = 1.2 s on a 1 s clip, which leaves 0.2 s after the wrap.
    player.Frames(3, 0.4f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    source.Pause();
    // These 0.8 s pass while paused and must not move the time.
    player.Frames(2, 0.4f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    source.UnPause();
    Engine::AudioListener::set_pause(true);  // the global pause holds every source
    player.Step(0.4f);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    Engine::AudioListener::set_pause(false);
    // Only this step counts after both pauses: 0.2 + 0.4 = 0.6.
    player.Step(0.4f);
    EXPECT_NEAR(source.time(), 0.6f, 1e-4f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotEndsAtItsClipsLengthInUnscaledTime) {
    // At scale 0 scaled time stands still, so the second pass ends only if one-shots run on
    // unscaled time.
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Engine::Time::set_timeScale(scale);
        AudioSource& source = Source(second);
        source.set_volume(0.5f);
        source.PlayOneShot(Ref<AudioClip>(&half), 0.5f);
        player.Step(0.3f);
        EXPECT_TRUE(source.isPlaying());
        ASSERT_EQ(player.context().audio().recording()->lastVoices().size(), 1u);
        const Engine::AudioVoice& voice = player.context().audio().recording()->lastVoices()[0];
        EXPECT_NEAR(voice.time, 0.3f, 1e-4f);
        // The source's volume times the one-shot's own: 0.5 * 0.5.
        EXPECT_FLOAT_EQ(voice.volume, 0.25f);
        EXPECT_TRUE(voice.oneShot);
        // 0.3 + 0.19 = 0.49 s is just short of the 0.5 s clip; the next 0.02 s takes it to 0.51
        // and past the end.
        player.Step(0.19f);
        EXPECT_TRUE(source.isPlaying());
        player.Step(0.02f);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.oneShotCount(), 0);
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&source.sceneNode()));
    }
    // The last pass leaves the scale at 0.
    Engine::Time::set_timeScale(1.0f);
}

TEST_F(AudioSourceTest, PlayClipAtPointRemovesItsNodeWhenTheClipEnds) {
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Engine::Time::set_timeScale(scale);
        AudioSource::PlayClipAtPoint(Ref<AudioClip>(&half), {1, 2, 3}, 0.8f);
        // The source is looked up through the world, which must hold exactly one; the second pass
        // relies on the first having removed its own.
        ASSERT_EQ(player.context().audio().sources().size(), 1u);
        AudioSource* source = player.context().audio().sources()[0];
        SceneNode* node = &source->sceneNode();
        EXPECT_EQ(node->name(), "One shot audio");
        // The handle turns false once the node is destroyed. The raw pointers give no such sign,
        // so after the node has gone only the handle is read.
        Ref<SceneNode> handle(node);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
        EXPECT_FLOAT_EQ(source->volume(), 0.8f);
        EXPECT_EQ(node->transform().position(), Engine::Vector3(1, 2, 3));
        player.Step(0.4f);
        EXPECT_TRUE(handle);
        // 0.4 + 0.2 = 0.6 s, past the 0.5 s clip.
        player.Step(0.2f);
        EXPECT_FALSE(handle);
        EXPECT_EQ(player.context().audio().sources().size(), 0u);
    }
    Engine::Time::set_timeScale(1.0f);
}

// Play-on-awake is left untouched on the template, so the clone starting by itself shows that it
// is on by default. The template itself must stay silent, before and after the clone plays.
TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheNodeAndDisablingStops) {
    SceneNode& node = SceneNode::CreateTemplate("Engine sound");
    AudioSource& prototype = node.AddComponent<AudioSource>();
    prototype.set_clip(Ref<AudioClip>(&second));
    prototype.set_loop(true);
    prototype.set_pitch(2.0f);
    prototype.set_maxDistance(1500);
    SceneNode& clone = Engine::Object::Instantiate(node);
    AudioSource& source = *clone.GetComponent<AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());
    EXPECT_FLOAT_EQ(source.maxDistance(), 1500);
    player.Step(0.25f);
    EXPECT_NEAR(source.time(), 0.5f, 1e-4f);  // twice as fast at pitch 2
    source.set_enabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(prototype.isPlaying());
}

TEST_F(AudioSourceTest, SecondListenerWarnsAndTheFirstIsHeard) {
    SceneNode& ears = SceneNode::Create("Ears");
    ears.transform().set_position({0, 1, 0});
    ears.AddComponent<Engine::AudioListener>();
    EXPECT_FALSE(player.log().Contains(Engine::LogType::Warning, "audio listeners"));
    SceneNode::Create("More ears").AddComponent<Engine::AudioListener>();
    EXPECT_TRUE(player.log().Contains(
        Engine::LogType::Warning,
        "There are 2 audio listeners in the scene. Please ensure there is always exactly one audio listener in the "
        "scene."));
    // The step after this passes the listener state on, and only then does the recording show it.
    // The position must be that of the first listener, (0, 1, 0).
    Engine::AudioListener::set_volume(0.3f);
    player.Step();
    const Engine::AudioListenerState& heard = player.context().audio().recording()->lastListener();
    EXPECT_TRUE(heard.present);
    EXPECT_EQ(heard.position, Engine::Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(heard.volume, 0.3f);
}

// Notes what the world hands over: the voices' ids and the released clips.
class NotingBackend final : public Engine::AudioBackend {
public:
    // Holds the ids of the latest update only, in the order given, since tests compare them by
    // index.
    void Update(std::span<Engine::AudioVoice* const> voices, const Engine::AudioListenerState&, float) override {
        ids.clear();
        for (const Engine::AudioVoice* voice : voices) ids.push_back(voice->id);
    }
    // Adds to the list across updates, so a clip handed over twice would show up twice.
    void ReleaseClips(std::span<const int32_t> clipIds) override {
        released.insert(released.end(), clipIds.begin(), clipIds.end());
    }
    std::vector<uint64_t> ids;
    std::vector<int32_t> released;
};

TEST_F(AudioSourceTest, VoicesGetFreshIdsAndDestroyedClipsReachTheBackendOnce) {
    auto owned = std::make_unique<NotingBackend>();
    // The world takes ownership in the next line, so the reference has to be taken first.
    NotingBackend& backend = *owned;
    player.context().audio().set_backend(std::move(owned));
    AudioSource& source = Source(second, true);
    source.Play();
    source.PlayOneShot(Ref<AudioClip>(&half));
    player.Step();
    // One voice for the looping clip and one for the one-shot. The checks below take index 0 as
    // the source's own voice.
    ASSERT_EQ(backend.ids.size(), 2u);
    EXPECT_NE(backend.ids[0], 0u);
    EXPECT_NE(backend.ids[0], backend.ids[1]);
    const uint64_t first = backend.ids[0];
    source.Play();  // a restart is a new voice
    player.Step();
    ASSERT_EQ(backend.ids.size(), 2u);
    // Greater than both earlier ids, which rules out reuse of the old voice's id as well as a
    // clash with the one-shot.
    EXPECT_GT(backend.ids[0], std::max(first, backend.ids[1]));

    const uint32_t version = half.version();
    half.SetData(std::vector<float>(100, 0.0f), 1, 1000);
    EXPECT_NE(half.version(), version);
    // Read before the clip is destroyed, as the reference is no use after that.
    const int32_t halfId = half.GetInstanceID();
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&half));
    EXPECT_TRUE(backend.released.empty());  // handed over with the next update, not before
    player.Step();
    EXPECT_EQ(backend.released, std::vector<int32_t>{halfId});
    ASSERT_EQ(backend.ids.size(), 1u);  // the one-shot of the destroyed clip is gone
    // A further update must not hand over the same id again.
    player.Step();
    EXPECT_EQ(backend.released.size(), 1u);
}

TEST(WavReader, ReadsPcmAndRefusesBrokenFiles) {
    std::string error;
    const std::vector<uint8_t> good = Wav(2, 8000, 4);
    auto sound = Engine::WavReader::Read(good, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frequency, 8000);
    // 4 frames of 2 channels. Index 3 is 1 * 2 + 1, so frame 1, channel 1, scaled from 16 bits by
    // 32768.
    ASSERT_EQ(sound->samples.size(), 8u);
    EXPECT_FLOAT_EQ(sound->samples[3], 1001.0f / 32768.0f);  // frame 1, channel 1

    std::vector<uint8_t> overlong = good;
    // Lowest byte of the data size: 16 becomes 255, with 16 bytes following.
    overlong[40] = 0xFF;  // the data chunk claims more than the file holds
    std::vector<uint8_t> eightChannelsMore = good;
    // Low byte of the channel count, 2 in the good file; the other header fields still describe
    // stereo.
    eightChannelsMore[22] = 9;
    std::vector<uint8_t> compressed = good;
    // Low byte of the format tag, where 1 means plain PCM.
    compressed[20] = 2;
    // The first three are cut short: no bytes at all, the RIFF mark alone, and 30 bytes, which
    // ends inside the format chunk.
    const std::vector<std::vector<uint8_t>> bad = {
        {},       {'R', 'I', 'F', 'F'}, std::vector<uint8_t>(good.begin(), good.begin() + 30),
        overlong, eightChannelsMore,    compressed};
    for (size_t i = 0; i < bad.size(); ++i) {
        // Cleared each time so that every file has to bring its own message.
        error.clear();
        EXPECT_FALSE(Engine::WavReader::Read(bad[i], error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
}

TEST_F(AudioSourceTest, WavFileAtAClipsPathLoadsAsTheClip) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("audio-assets-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root / "Sounds");
    const std::vector<uint8_t> wav = Wav(1, 4000, 2000);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // load reads it.
    std::ofstream(root / "Sounds/Engine.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(root / "Sounds/Broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
    player.context().resources().set_dataRoot(root);
    Ref<AudioClip> clip = Engine::Resources::Load<AudioClip>("Sounds/Engine");
    // The path has no extension, yet finds Engine.wav. Its 2000 frames at 4000 Hz last 0.5 s.
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->frequency(), 4000);
    EXPECT_EQ(clip->samples(), 2000);
    // The broken file has the RIFF and WAVE marks but no usable chunks, and loads as null.
    EXPECT_FALSE(Engine::Resources::Load<AudioClip>("Sounds/Broken"));
    std::filesystem::remove_all(root);
}

}  // namespace AudioSourceTests

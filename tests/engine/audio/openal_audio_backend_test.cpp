/*
 * Plays sources through the OpenAL backend and measures the sound that comes out. Each test starts
 * voices, lets the session run while it changes pitch, position, volume or pause, and notes the
 * session times around each change. Finish then yields the recorded wave, and the test looks up
 * loudness, frequency, gaps and jumps at those times. Engine state such as play time, one-shot
 * count and the backend's buffer and source counts is checked along the way. As the sound is mixed
 * by a device running on its own clock, times are compared with tolerances.
 */
#include "engine/audio/openal_audio_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/audio/support/wave_capture.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"

namespace OpenalAudioBackendTests {

using AudioTest::WaveRecording;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// The device mixes a period or two ahead of the wall clock, so the end of a 0.3 s clip may be
// read a little before 0.3 s have passed here; a sound dropped early still fails by far.
constexpr double kMixedAhead = 0.05;

// The sound the device made, measured from its wave file. The window edges keep clear of
// the mixer's period and gain ramps around each change.
constexpr double kSettle = 0.06;

// The player is declared first because the session is built from it, and the listener and tone are
// created once both exist. Each test therefore starts with one listener at the origin and a 1 s
// tone, neither of which makes a sound by itself.
class OpenAlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        // A fatal failure here keeps the test body from running without a device.
        ASSERT_TRUE(session.opened());
    }

    // The distances are fixed at 1 and 100 because the expected levels in the distance test are
    // worked out from them. A blend of 0 makes the position irrelevant, 1 makes the sound fully
    // positional.
    AudioSource& Speaker(AudioClip& clip, const Vector3& position, float blend, bool loop = true) {
        SceneNode& node = SceneNode::Create("Speaker");
        node.transform().set_position(position);
        AudioSource& source = node.AddComponent<AudioSource>();
        source.set_playOnAwake(false);
        source.set_clip(Ref<AudioClip>(&clip));
        source.set_loop(loop);
        source.set_spatialBlend(blend);
        source.set_minDistance(1.0f);
        source.set_maxDistance(100.0f);
        return source;
    }

    // Runs `seconds` and returns the window inside it, clear of both edges.
    std::pair<double, double> Phase(double seconds) {
        // Both ends are read from the session clock, which the recorded wave is later indexed by.
        // Phase(0.3) gives a window of 0.3 - 2 * 0.06 = 0.18 s, so a phase must last longer than
        // 0.12 s to leave anything to measure.
        const double from = session.now();
        session.RunFor(seconds);
        return {from + kSettle, session.now() - kSettle};
    }

    Engine::TestPlayer player;
    AudioTest::WaveSession session{player};
    // Created in the initialiser so that the listener is there before any test body adds a
    // speaker.
    SceneNode& ears = []() -> SceneNode& {
        SceneNode& node = SceneNode::Create("Ears");
        node.AddComponent<Engine::AudioListener>();
        return node;
    }();
    AudioClip& tone = AudioTest::SineClip("Tone", 440.0f, 1.0f);
};

TEST_F(OpenAlAudioBackendTest, PitchSetsTheFrequencyFromTheNextFrame) {
    AudioSource& source = Speaker(tone, {}, 0.0f);
    source.Play();
    const auto normal = Phase(0.5);
    source.set_pitch(2.0f);
    const auto doubled = Phase(0.5);
    source.set_pitch(-0.5f);  // runs at |pitch|
    const auto half = Phase(0.5);
    source.set_pitch(0.0f);  // holds the voice, silent, where it is
    // Lets the change take hold before the time is read; from then on it has to stay exactly the
    // same.
    session.RunFor(0.05);
    const float held = source.time();
    const auto still = Phase(0.3);
    EXPECT_FLOAT_EQ(source.time(), held);
    EXPECT_TRUE(source.isPlaying());
    const WaveRecording wave = session.Finish();
    EXPECT_LT(wave.Rms(0, still.first, still.second), 1e-4);
    // The tolerance is 1% of each expected frequency.
    EXPECT_NEAR(wave.Frequency(0, normal.first, normal.second), 440.0, 4.4);
    EXPECT_NEAR(wave.Frequency(0, doubled.first, doubled.second), 880.0, 8.8);
    EXPECT_NEAR(wave.Frequency(0, half.first, half.second), 220.0, 2.2);
}

TEST_F(OpenAlAudioBackendTest, LevelFallsWithDistanceByTheBlend) {
    // Straight ahead, so that every blend is heard from the same direction and only the
    // gain differs.
    AudioSource& source = Speaker(tone, {0, 0, 1}, 1.0f);
    // At distance 1, the minimum distance, nothing is taken off, so this phase serves as the full
    // level for the rest.
    source.Play();
    const auto close = Phase(0.3);
    struct Case {
        float blend;
        float distance;
        double level;  // of the close one's; 0: silent
    };
    // The gain falls in a straight line between the two distances: at 50 it is 1 - (50 - 1) / (100
    // - 1), about 0.505, and from 100 on it is 0. The blend mixes that with the full level, so 0.8
    // at 150 gives 0.2 * 1 + 0.8 * 0 = 0.2.
    const Case cases[] = {
        {1.0f, 50.0f, 1.0 - 49.0 / 99.0},
        {1.0f, 100.0f, 0.0},
        {1.0f, 150.0f, 0.0},
        {0.8f, 150.0f, 0.2},
        {0.8f, 1.0f, 1.0},
        {0.0f, 150.0f, 1.0},
    };
    std::vector<std::pair<double, double>> windows;
    for (const Case& c : cases) {
        source.set_spatialBlend(c.blend);
        source.transform().set_position({0, 0, c.distance});
        windows.push_back(Phase(0.3));
    }
    const WaveRecording wave = session.Finish();
    auto level = [&](std::pair<double, double> w) {
        // Combines both channels by power, so the result does not depend on how the sound is split
        // between them.
        return std::hypot(wave.Rms(0, w.first, w.second), wave.Rms(1, w.first, w.second));
    };
    const double reference = level(close);
    // Guards the divisions below: a silent reference would make the ratios meaningless.
    ASSERT_GT(reference, 0.1);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "blend " << cases[i].blend << " at " << cases[i].distance);
        // Silence needs its own limit, since a tolerance of 5% of 0 would demand exact equality.
        if (cases[i].level == 0.0) {
            EXPECT_LT(level(windows[i]), 1e-4);
        } else {
            EXPECT_NEAR(level(windows[i]) / reference, cases[i].level, 0.05 * cases[i].level);
        }
    }
}

TEST_F(OpenAlAudioBackendTest, PositionalSoundComesFromItsSideInTheListenersFrame) {
    // Left of a listener that has not been turned, so the left channel must be at least twice as
    // loud.
    AudioSource& source = Speaker(tone, {-5, 0, 0}, 1.0f);
    source.Play();
    const auto left = Phase(0.3);
    ears.transform().set_rotation(Engine::Quaternion::Euler(0, 180, 0));  // turned round: now on the right
    const auto turned = Phase(0.3);
    // From here the position no longer matters, and both channels must match within 1%.
    source.set_spatialBlend(0.0f);
    const auto flat = Phase(0.3);
    source.set_spatialBlend(1.0f);
    ears.GetComponent<Engine::AudioListener>()->set_enabled(false);  // no listener: centred, at its volume
    const auto unheard = Phase(0.3);
    // A stereo clip plays as it is: its left-only sound stays left from the right side.
    std::vector<float> leftOnly(2 * 44100);
    // Steps by whole frames and writes only the first sample of each, leaving the right channel at
    // 0. 0.0627 radians a frame is about 440 Hz at 44100 Hz.
    for (size_t i = 0; i < leftOnly.size(); i += 2) leftOnly[i] = 0.5f * std::sin(0.0627f * static_cast<float>(i / 2));
    AudioClip& stereo = AudioClip::Create("Stereo", 0, 2, 44100);
    stereo.SetData(std::move(leftOnly), 2, 44100);
    ears.GetComponent<Engine::AudioListener>()->set_enabled(true);
    // The mono tone has to be off before the stereo clip starts, or it would be heard in the same
    // window.
    source.Stop();
    AudioSource& wide = Speaker(stereo, {5, 0, 0}, 1.0f);
    wide.Play();
    const auto kept = Phase(0.3);
    const WaveRecording wave = session.Finish();
    ASSERT_EQ(wave.channels, 2);
    const double centred = wave.Rms(0, unheard.first, unheard.second);
    EXPECT_GT(centred, 0.1);
    EXPECT_NEAR(wave.Rms(1, unheard.first, unheard.second), centred, 0.01 * centred);
    EXPECT_GT(wave.Rms(0, kept.first, kept.second), 0.1);
    // Some leakage into the right channel is allowed, up to a tenth of the left.
    EXPECT_LT(wave.Rms(1, kept.first, kept.second), 0.1 * wave.Rms(0, kept.first, kept.second));
    EXPECT_GT(wave.Rms(0, left.first, left.second), 2.0 * wave.Rms(1, left.first, left.second));
    EXPECT_GT(wave.Rms(1, turned.first, turned.second), 2.0 * wave.Rms(0, turned.first, turned.second));
    const double l = wave.Rms(0, flat.first, flat.second);
    EXPECT_GT(l, 0.1);
    EXPECT_NEAR(wave.Rms(1, flat.first, flat.second), l, 0.01 * l);
}

TEST_F(OpenAlAudioBackendTest, OneShotSoundsForItsLengthAndEndsWithTheDevice) {
    AudioClip& blip = AudioTest::SineClip("Blip", 440.0f, 0.3f);
    AudioSource& source = Speaker(tone, {}, 0.0f, false);
    session.RunFor(0.1);
    // The source's own clip is not started, so isPlaying and the one-shot count depend on this
    // sound alone.
    source.PlayOneShot(Ref<AudioClip>(&blip));
    EXPECT_TRUE(source.isPlaying());
    // The frame that reads the end from the device is the one after it: the one-shot is gone
    // by then, and not before the clip has played.
    const double started = session.now();
    // Stays negative until the end is seen, so a one-shot that does not finish fails the check on
    // it below.
    double ended = -1.0;
    session.RunFor(0.6, [&] {
        // The first condition keeps the first frame on which the count is 0; later frames would
        // move the time on.
        if (ended < 0.0 && source.oneShotCount() == 0) {
            ended = session.now();
        }
    });
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    const WaveRecording wave = session.Finish();
    ASSERT_GT(ended, 0.0);
    EXPECT_GT(ended - started, 0.3 - kMixedAhead);
    // The lower bound is 0.3 - 0.05 = 0.25 s; the upper one leaves 0.15 s for the device to report
    // the end and a frame to read it.
    EXPECT_LT(ended - started, 0.45);
    const double first = wave.FirstSound();
    const double last = wave.LastSound();
    // Measured in the wave alone, so the engine's frame timing plays no part and the tolerance can
    // be tight.
    EXPECT_NEAR(last - first, 0.3, 0.01);
    EXPECT_LT(wave.LongestSilence(first, last), 0.005);
}

TEST_F(OpenAlAudioBackendTest, ClipOfDataAloneIsSilenceForItsLength) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("audio-described-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root / "Sounds");
    // Describes a clip of 0.3 s without giving any samples.
    std::ofstream(root / "Sounds/Pause.json")
        << R"([{"type": "Engine.AudioClip,Engine", "fields": {"length": 0.3, "frequency": 22050, "channels": 1}}])";
    player.context().resources().set_dataRoot(root);
    Ref<AudioClip> described = Engine::Resources::Load<AudioClip>("Sounds/Pause");
    // The files can go once the load has returned; the clip is played without them.
    std::filesystem::remove_all(root);
    ASSERT_TRUE(described);
    ASSERT_TRUE(described->data().empty());
    AudioSource& source = Speaker(tone, {}, 0.0f, false);
    source.PlayOneShot(described);
    const double started = session.now();
    double ended = -1.0;
    session.RunFor(0.5, [&] {
        if (ended < 0.0 && source.oneShotCount() == 0) {
            ended = session.now();
        }
    });
    const WaveRecording wave = session.Finish();
    // With no samples to play, the voice must still last its stated length. If it did not end, the
    // -1 would make this difference negative and fail.
    EXPECT_GT(ended - started, 0.3 - kMixedAhead);
    // A negative time means that no sound was found.
    EXPECT_LT(wave.LastSound(), 0.0);  // nothing but silence
}

TEST_F(OpenAlAudioBackendTest, LoopPlaysOnWithoutAGapAcrossItsEnd) {
    // 0.25 s holds 440 * 0.25 = 110 whole periods, so the end of the clip joins its start smoothly
    // and a jump in the wave can only come from the looping.
    AudioClip& short_ = AudioTest::SineClip("Short", 440.0f, 0.25f);
    AudioSource& source = Speaker(short_, {}, 0.0f);
    source.Play();
    float latest = 0.0f;
    bool wrapped = false;
    session.RunFor(1.0, [&] {
        // Play time only moves back when the loop starts over.
        wrapped = wrapped || source.time() < latest;
        latest = source.time();
    });
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(wrapped);
    const WaveRecording wave = session.Finish();
    const double first = wave.FirstSound();
    ASSERT_GE(first, 0.0);
    EXPECT_GT(wave.LastSound() - first, 0.8);  // three loops and more
    EXPECT_LT(wave.LongestSilence(first, wave.LastSound()), 0.005);
    // The tone itself moves by about 0.031 a sample at most. The 0.01 s cut from both ends keeps
    // the start and stop of the sound out of it.
    EXPECT_LT(wave.LargestStep(0, first + 0.01, wave.LastSound() - 0.01), 0.05);
}

TEST_F(OpenAlAudioBackendTest, ClipAtPointKeepsItsNodeUntilTheDevicePlayedItOut) {
    AudioClip& blip = AudioTest::SineClip("Blip", 440.0f, 0.3f);
    AudioSource::PlayClipAtPoint(Ref<AudioClip>(&blip), {0, 0, 2});
    ASSERT_EQ(player.context().audio().sources().size(), 1u);
    // Turns false when the node is destroyed, which is the event timed below.
    Ref<SceneNode> node(&player.context().audio().sources()[0]->sceneNode());
    const double started = session.now();
    double gone = -1.0;
    session.RunFor(0.6, [&] {
        if (gone < 0.0 && !node) {
            gone = session.now();
        }
    });
    const WaveRecording wave = session.Finish();
    ASSERT_GT(gone, 0.0);
    // If the node went with the engine's first frames, the sound would be cut; it has to stay for
    // the clip's length, less the device's lead.
    EXPECT_GT(gone - started, 0.3 - kMixedAhead);
    EXPECT_NEAR(wave.LastSound() - wave.FirstSound(), 0.3, 0.01);
}

TEST_F(OpenAlAudioBackendTest, ListenerVolumeScalesAndMuteSilences) {
    AudioSource& source = Speaker(tone, {}, 0.0f);
    source.Play();
    const auto full = Phase(0.3);
    Engine::AudioListener::set_volume(0.5f);
    const auto half = Phase(0.3);
    // Back to full, so that the silence of the next phase is due to the mute alone.
    Engine::AudioListener::set_volume(1.0f);
    source.set_mute(true);
    const auto muted = Phase(0.3);
    const WaveRecording wave = session.Finish();
    const double reference = wave.Rms(0, full.first, full.second);
    ASSERT_GT(reference, 0.1);
    EXPECT_NEAR(wave.Rms(0, half.first, half.second) / reference, 0.5, 0.025);
    EXPECT_LT(wave.Rms(0, muted.first, muted.second), 1e-4);
}

// The listener's pause holds every voice, a source's own pause that source alone; both
// resume where they stopped.
TEST_F(OpenAlAudioBackendTest, PauseLeavesAGapAndHoldsTheTime) {
    // A second voice shows whether a pause reaches beyond the source it was called on.
    AudioClip& low = AudioTest::SineClip("Low", 220.0f, 1.0f);
    AudioSource& paused = Speaker(tone, {}, 0.0f);
    AudioSource& other = Speaker(low, {}, 0.0f);
    struct Case {
        const char* name;
        std::function<void(bool)> pause;
        // Whether the second source is expected to stand still as well.
        bool otherHeld;
    };
    const Case cases[] = {
        {"listener", [](bool on) { Engine::AudioListener::set_pause(on); }, true},
        {"source", [&](bool on) { on ? paused.Pause() : paused.UnPause(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paused.Play();
        other.Play();
        session.RunFor(0.3);
        c.pause(true);
        // The pause takes effect a little after the call, so the held times are read only after
        // this short run.
        session.RunFor(0.02);
        const float held = paused.time();
        const float otherHeldAt = other.time();
        EXPECT_GT(held, 0.2f);
        session.RunFor(0.3);
        EXPECT_FLOAT_EQ(paused.time(), held);
        // Compares two truths: the second source's time is exactly unchanged if, and only if, the
        // case expects it to be held.
        EXPECT_EQ(other.time() == otherHeldAt, c.otherHeld);
        c.pause(false);
        session.RunFor(0.1);
        // 0.1 s after resuming, the time has moved on by about that much. Had it run on during the
        // pause, it would be some 0.3 s further.
        EXPECT_NEAR(paused.time(), held + 0.1f, 0.04f);
        // Both stop so that the next case starts from the beginning of the clips.
        paused.Stop();
        other.Stop();
    }
    // The listener's pause silenced everything for its 0.3 s.
    const WaveRecording wave = session.Finish();
    const double first = wave.FirstSound();
    // The first case covers about 0.3 s of sound, 0.02 + 0.3 s of pause and 0.1 s of sound, 0.72 s
    // in all, so a window of 0.7 s holds that pause only. The expected gap is about 0.32 s. In the
    // second case the other source fills the pause.
    EXPECT_GT(wave.LongestSilence(first, first + 0.7), 0.25);
    EXPECT_LT(wave.LongestSilence(first, first + 0.7), 0.36);
}

// A 440 Hz sine at 0.5 changes by at most 2π × 440 / 44100 × 0.5 ≈ 0.031 a sample; a block
// out of place jumps by far more.
constexpr double kSmoothStep = 0.05;

TEST_F(OpenAlAudioBackendTest, ClipIsUploadedOnceAndFreedAfterItIsDestroyed) {
    AudioClip& blip = AudioTest::SineClip("Blip", 440.0f, 0.1f);
    AudioSource& source = Speaker(blip, {}, 0.0f);
    source.Play();
    for (int i = 0; i < 5; ++i) {
        // One-shots pile up on the looping voice, all of the same clip, and share a single buffer.
        source.PlayOneShot(Ref<AudioClip>(&blip));
        session.RunFor(0.03);
        EXPECT_EQ(session.backend().bufferCount(), 1);
    }
    // New data while the clip plays: uploaded again (still one buffer), and what sounds.
    std::vector<float> higher = AudioTest::SineClip("Higher", 880.0f, 0.1f).data();
    blip.SetData(std::move(higher), 1, 44100);
    source.Play();
    const auto changed = Phase(0.3);
    EXPECT_EQ(session.backend().bufferCount(), 1);
    source.Stop();

    AudioSource& looping = Speaker(tone, {}, 0.0f);
    looping.Play();
    session.RunFor(0.2);
    ASSERT_TRUE(looping.isPlaying());
    // One buffer each for the blip, still alive though stopped, and the tone.
    ASSERT_EQ(session.backend().bufferCount(), 2);
    Engine::Object::DestroyImmediate(Ref<Engine::Object>(&tone));
    const double destroyed = session.now();
    // A single frame has to be enough to stop the voice, give up its source and free the buffer.
    // The blip's buffer is the one that remains.
    player.Step(0.01f);
    EXPECT_FALSE(looping.isPlaying());
    EXPECT_EQ(session.backend().bufferCount(), 1);
    EXPECT_EQ(session.backend().sourceCount(), 0);
    // Keeps recording after the clip is gone, so that a sound left playing would be caught.
    session.RunFor(0.3);
    const WaveRecording wave = session.Finish();
    EXPECT_NEAR(wave.Frequency(0, changed.first, changed.second), 880.0, 8.8);
    EXPECT_LT(wave.LastSound(), destroyed + 0.06);
}

TEST_F(OpenAlAudioBackendTest, LongClipStreamsThroughFourSmallBuffers) {
    AudioClip& song = AudioTest::SineClip("Song", 440.0f, 20.0f);
    AudioSource& source = Speaker(song, {}, 0.0f);
    source.Play();
    // 22050 samples of 2 bytes are 44100 bytes a buffer and 176400 for four. The whole 20 s clip
    // would take 1764000, ten times as much, so loading it in one piece breaks the limit.
    const int64_t fourBuffers = 4 * 22050 * 2;  // 0.5 s of 16-bit mono at 44.1 kHz each
    int64_t most = 0;
    // Checked on each frame, as the peak could lie between the start and the end of the run.
    session.RunFor(1.5, [&] { most = std::max(most, session.backend().bufferBytes()); });
    EXPECT_GT(most, 0);
    EXPECT_LE(most, fourBuffers);
    EXPECT_NEAR(source.time(), 1.5f, 0.1f);
    source.set_time(15.0f);  // a seek starts the stream over there
    session.RunFor(0.1);
    EXPECT_NEAR(source.time(), 15.1f, 0.05f);
    const WaveRecording wave = session.Finish();
    const double first = wave.FirstSound();
    ASSERT_GE(first, 0.0);
    // Across the buffer boundaries at 0.5 and 1 s: no gap, no jump.
    EXPECT_LT(wave.LongestSilence(first, first + 1.4), 0.005);
    // The window ends at 1.4 s, before the seek at 1.5 s, whose jump is intended and must not be
    // measured.
    EXPECT_LT(wave.LargestStep(0, first + 0.01, first + 1.4), kSmoothStep);
    EXPECT_NEAR(wave.Frequency(0, first, first + 1.4), 440.0, 4.4);
}

TEST_F(OpenAlAudioBackendTest, QuietestVoicesGoSilentBeyondTheSourceLimit) {
    std::vector<AudioSource*> voices;
    for (int i = 0; i < 200; ++i) {
        AudioSource& source = Speaker(tone, {}, 0.0f);
        // Volumes climb from 0.001 to 0.2 in order of index, so the index alone tells which voices
        // should lose out: 200 voices less 128 sources leaves 0 to 71.
        source.set_volume(0.001f * static_cast<float>(i + 1));  // the first 72 are the quietest
        source.Play();
        voices.push_back(&source);
    }
    session.RunFor(0.1);
    EXPECT_EQ(session.backend().sourceCount(), 128);
    EXPECT_EQ(session.backend().silentVoiceCount(), 72);
    // The two ends of the silent group: the quietest voice and the last one to miss out.
    for (AudioSource* silent : {voices[0], voices[71]}) {
        EXPECT_TRUE(silent->isPlaying());
        EXPECT_GT(silent->time(), 0.05f);  // their time goes on without a source
    }
    // Ten of the loudest stop, and their sources pass to waiting voices: 190 voices remain, 62 of
    // them silent.
    for (int i = 190; i < 200; ++i) voices[static_cast<size_t>(i)]->Stop();
    session.RunFor(0.05);
    EXPECT_EQ(session.backend().sourceCount(), 128);
    EXPECT_EQ(session.backend().silentVoiceCount(), 62);
    // Removes exactly the silent ones, which leaves 128 voices for 128 sources.
    for (int i = 0; i < 62; ++i) voices[static_cast<size_t>(i)]->Stop();
    session.RunFor(0.02);
    ASSERT_EQ(session.backend().sourceCount(), 128);  // every source taken, none to spare
    voices[100]->Play();                              // a restart is a new voice: it takes the old one's source at once
    // One frame only: if the old voice's source were released later, the new voice would be
    // counted as silent here.
    player.Step(0.01f);
    EXPECT_EQ(session.backend().sourceCount(), 128);
    EXPECT_EQ(session.backend().silentVoiceCount(), 0);
    for (int i = 0; i < 190; ++i) voices[static_cast<size_t>(i)]->Stop();
    session.RunFor(0.05);
    EXPECT_EQ(session.backend().sourceCount(), 0);
    size_t warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        // Adds 1 for a matching entry and 0 otherwise. The limit was exceeded over many frames,
        // yet only one warning may appear.
        warnings += entry.type == Engine::LogType::Warning && entry.message.find("voices at once") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1u);
}

TEST_F(OpenAlAudioBackendTest, LostDeviceWarnsOnceAndTimesGoOn) {
    AudioClip& blip = AudioTest::SineClip("Blip", 440.0f, 0.3f);
    AudioSource& source = Speaker(tone, {}, 0.0f);
    source.Play();
    session.RunFor(0.1);
    session.backend().SimulateDeviceLoss();
    // Started after the loss, so this voice has had no device at any point.
    source.PlayOneShot(Ref<AudioClip>(&blip));
    const float before = source.time();
    session.RunFor(0.2);
    // The loop has run for about 0.3 s of its 1 s by now, so no wrap can upset the comparison.
    EXPECT_GT(source.time(), before + 0.15f);
    // 0.2 s of the 0.3 s clip have passed; after the next run it is 0.4 s.
    EXPECT_EQ(source.oneShotCount(), 1);
    session.RunFor(0.2);
    EXPECT_EQ(source.oneShotCount(), 0);  // ended on the clock, as nothing plays it
    EXPECT_TRUE(source.isPlaying());
    size_t warnings = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        warnings += entry.type == Engine::LogType::Warning && entry.message == "Sound device lost";
    }
    EXPECT_EQ(warnings, 1u);
}

}  // namespace OpenalAudioBackendTests

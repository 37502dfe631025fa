#include "engine/audio/openal_audio_backend.h"

#include <gtest/gtest.h>

#include <cmath>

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

namespace {

using AudioTest::WaveRecording;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// The sound the device made, measured from its wave file. The window edges keep clear of
// the mixer's period and gain ramps around each change.
constexpr double kSettle = 0.06;

class OpenAlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        ASSERT_TRUE(session.opened());
    }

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
        const double from = session.now();
        session.RunFor(seconds);
        return {from + kSettle, session.now() - kSettle};
    }

    Engine::TestPlayer player;
    AudioTest::WaveSession session{player};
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
    const WaveRecording wave = session.Finish();
    EXPECT_NEAR(wave.Frequency(0, normal.first, normal.second), 440.0, 4.4);
    EXPECT_NEAR(wave.Frequency(0, doubled.first, doubled.second), 880.0, 8.8);
    EXPECT_NEAR(wave.Frequency(0, half.first, half.second), 220.0, 2.2);
}

TEST_F(OpenAlAudioBackendTest, LevelFallsWithDistanceByTheBlend) {
    // Straight ahead, so that every blend is heard from the same direction and only the
    // gain differs.
    AudioSource& source = Speaker(tone, {0, 0, 1}, 1.0f);
    source.Play();
    const auto close = Phase(0.3);
    struct Case {
        float blend;
        float distance;
        double level;  // of the close one's; 0: silent
    };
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
        return std::hypot(wave.Rms(0, w.first, w.second), wave.Rms(1, w.first, w.second));
    };
    const double reference = level(close);
    ASSERT_GT(reference, 0.1);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "blend " << cases[i].blend << " at " << cases[i].distance);
        if (cases[i].level == 0.0) {
            EXPECT_LT(level(windows[i]), 1e-4);
        } else {
            EXPECT_NEAR(level(windows[i]) / reference, cases[i].level, 0.05 * cases[i].level);
        }
    }
}

TEST_F(OpenAlAudioBackendTest, PositionalSoundComesFromItsSideInTheListenersFrame) {
    AudioSource& source = Speaker(tone, {-5, 0, 0}, 1.0f);
    source.Play();
    const auto left = Phase(0.3);
    ears.transform().set_rotation(Engine::Quaternion::Euler(0, 180, 0));  // turned round: now on the right
    const auto turned = Phase(0.3);
    source.set_spatialBlend(0.0f);
    const auto flat = Phase(0.3);
    const WaveRecording wave = session.Finish();
    ASSERT_EQ(wave.channels, 2);
    EXPECT_GT(wave.Rms(0, left.first, left.second), 2.0 * wave.Rms(1, left.first, left.second));
    EXPECT_GT(wave.Rms(1, turned.first, turned.second), 2.0 * wave.Rms(0, turned.first, turned.second));
    const double l = wave.Rms(0, flat.first, flat.second);
    EXPECT_GT(l, 0.1);
    EXPECT_NEAR(wave.Rms(1, flat.first, flat.second), l, 0.01 * l);
}

}  // namespace

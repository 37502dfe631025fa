/*
 * Drives a BikeEngine by throttle, rear-wheel contact and frame length, and checks its state, the
 * volume, pitch and playback time of its four sources, and its reaction to muting, ownership and
 * absent parts. MakeBike builds the node tree and hands over the clips before that bike's first
 * frame. Frame then writes the fake inputs and steps the player once, and the checks read the
 * outcome through Source and Volumes. Engine state carries over from one Frame to the next, so the
 * order of the calls within a test matters.
 */
#include "bike/effects/bike_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/sfx.h"
#include "bike/effects/bike_mute.h"
#include "bike/effects/effects_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/time.h"
#include "race/ride_unit.h"

namespace BikeEngineTests {

using namespace EffectsTests;
using Corvel::Brolt::BikeEngine;
using Corvel::Brolt::RidePlayerType;
using Engine::AudioClip;
using Engine::AudioSource;
using Engine::Ref;
using Engine::SceneNode;
using State = BikeEngine::State;

// Volumes ease by 10 × dt, so a frame of this length moves them a sixth of the way to their
// target.
constexpr float kFrame = 1.0f / 60.0f;

// A bike root with fake dynamics and a rear wheel, and the engine sound on a child node.
// Clips: idle and gear 1 s, forsage 2 s, rev clips RevA and RevB 0.5 s each.
class BikeEngineTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Length is samples over rate: 1000 at 1000 per second is 1 s, and 500 is 0.5 s. The
        // playback-time checks below rely on these lengths.
        idle = &AudioClip::Create("Idle", 1000, 1, 1000);
        gear = &AudioClip::Create("Gear", 1000, 1, 1000);
        forsage = &AudioClip::Create("Forsage", 2000, 1, 1000);
        revA = &AudioClip::Create("RevA", 500, 1, 1000);
        revB = &AudioClip::Create("RevB", 500, 1, 1000);
    }

    // Can be called more than once in a test; the fixture pointers then name the newest bike.
    // Without dynamics, `dynamic` and `rear` are left as they were, which is null on a fresh
    // fixture.
    BikeEngine& MakeBike(bool withDynamics = true) {
        root = &SceneNode::Create("Bike");
        if (withDynamics) {
            dynamic = &root->AddComponent<FakeDynamic>();
            SceneNode& wheel = SceneNode::Create("Rear");
            wheel.transform().SetParent(&root->transform());
            rear = &wheel.AddComponent<FakeWheel>();
            dynamic->rear = rear;
        }
        // The node's name matters: the test without rev clips looks for "Engine" in the logged
        // message.
        SceneNode& node = SceneNode::Create("Engine");
        node.transform().SetParent(&root->transform());
        engine = &node.AddComponent<BikeEngine>();
        engine->_idleClip = idle;
        engine->_gearClip = gear;
        engine->_forsageClip = forsage;
        engine->_revClips = {revA, revB};
        return *engine;
    }

    // The engine's sources in creation order: idle, gear, forsage, rev.
    std::vector<AudioSource*> Sources() const { return engine->sceneNode().GetComponents<AudioSource>(); }
    // The index follows creation order, and at() throws if the engine has no such source, instead
    // of reading past the end.
    AudioSource& Source(int index) const { return *Sources().at(static_cast<size_t>(index)); }
    std::vector<float> Volumes() const {
        std::vector<float> volumes;
        for (AudioSource* source : Sources()) volumes.push_back(source->volume());
        return volumes;
    }

    // Inputs are written before the step so that the engine's update sees them in this same frame.
    // The null checks let a bike without dynamics run through the same call, with throttle and
    // contact ignored.
    void Frame(float throttle, bool grounded, float dt = kFrame) {
        if (dynamic != nullptr) dynamic->input.torque = throttle;
        if (rear != nullptr) rear->SetGrounded(grounded);
        player.Step(dt);
    }

    Ref<AudioClip> idle, gear, forsage, revA, revB;
    SceneNode* root = nullptr;
    FakeDynamic* dynamic = nullptr;
    FakeWheel* rear = nullptr;
    BikeEngine* engine = nullptr;
};

TEST_F(BikeEngineTest, FourLoopingPositionalSourcesAreMadeOnceInOrder) {
    MakeBike();
    // Five frames at full throttle and five released take the engine through Forsage into Rev, so
    // a source added on a state change would show up as a fifth.
    for (int i = 0; i < 10; ++i) Frame(i < 5 ? 1.0f : 0.0f, true);
    const std::vector<AudioSource*> sources = Sources();
    ASSERT_EQ(sources.size(), 4u);
    const std::vector<std::string> clips = {"Idle", "Gear", "Forsage", "Forsage"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sources[i]->clip()->name(), clips[i]);
        EXPECT_TRUE(sources[i]->loop());
        EXPECT_TRUE(sources[i]->isPlaying());
        EXPECT_FLOAT_EQ(sources[i]->spatialBlend(), 1.0f);
        EXPECT_FLOAT_EQ(sources[i]->maxDistance(), 1000.0f);
    }
    // The rev source took one of the rev clips when Rev began; the gear loop stays silent.
    EXPECT_TRUE(sources[3]->clip() == revA || sources[3]->clip() == revB);
    EXPECT_EQ(sources[1]->volume(), 0.0f);
}

TEST_F(BikeEngineTest, TheFirstFrameStartsSilentInIdle) {
    MakeBike();
    // Even the idle loop is still at 0 after this frame, and the rev source holds the forsage clip
    // until a first rev replaces it.
    Frame(0.0f, true);
    EXPECT_EQ(engine->state(), State::Idle);
    EXPECT_EQ(Volumes(), std::vector<float>(4, 0.0f));
    EXPECT_EQ(Source(3).clip(), forsage);
}

// One bike driven frame by frame; each row is a frame's throttle and rear-wheel contact
// and the state it ends in.
TEST_F(BikeEngineTest, StatesFollowThrottleAndRearWheelContact) {
    struct Row {
        const char* what;
        float throttle;
        bool grounded;
        float dt;
        State state;
    };
    // The rows build on each other and can't be reordered. The three airborne rows add up: contact
    // is lost at the time of the previous frame, so they end 0.02, 0.04 and 0.06 s after it, and
    // only the last is long enough to leave Forsage with the throttle open. The gap between 0.9 to
    // enter and a limit below 0.1 to release keeps the state from flickering.
    const Row rows[] = {
        {"at rest", 0.0f, true, kFrame, State::Idle},
        {"exactly 0.9 is not full throttle", 0.9f, true, kFrame, State::Idle},
        {"full throttle in the air", 1.0f, false, kFrame, State::Idle},
        {"full throttle on the ground", 1.0f, true, kFrame, State::Forsage},
        {"held", 1.0f, true, kFrame, State::Forsage},
        {"airborne 0.02 s", 1.0f, false, 0.02f, State::Forsage},
        {"airborne 0.04 s", 1.0f, false, 0.02f, State::Forsage},
        {"airborne 0.06 s, throttle open", 1.0f, false, 0.02f, State::Rev},
        {"back on the ground at full throttle", 1.0f, true, kFrame, State::Forsage},
        {"throttle just above the release limit", 0.1f, true, kFrame, State::Forsage},
        {"throttle released", 0.05f, true, kFrame, State::Rev},
        {"0.9 does not leave Rev", 0.9f, true, kFrame, State::Rev},
        {"full throttle in the air does not leave Rev", 1.0f, false, kFrame, State::Rev},
    };
    MakeBike();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Frame(row.throttle, row.grounded, row.dt);
        EXPECT_EQ(engine->state(), row.state);
    }
}

TEST_F(BikeEngineTest, FullThrottleRewindsTheForsageLoopAndRevDoesNot) {
    MakeBike();
    Frame(0.0f, true);
    // Far from the start of the 2 s loop, so a rewind can't be mistaken for normal playback.
    Source(2).set_time(1.5f);
    Frame(1.0f, true);
    ASSERT_EQ(engine->state(), State::Forsage);
    // Rewound in the frame's update, then played for one frame at the forsage pitch.
    EXPECT_NEAR(Source(2).time(), kFrame * Source(2).pitch(), 1e-5f);

    Frame(0.0f, true);
    ASSERT_EQ(engine->state(), State::Rev);
    Source(2).set_time(1.5f);
    Frame(1.0f, true);
    ASSERT_EQ(engine->state(), State::Forsage);
    // Coming from Rev, the loop carries on from 1.5 s; one frame is too short to wrap it at 2 s.
    EXPECT_GT(Source(2).time(), 1.5f);
}

TEST_F(BikeEngineTest, RevPlaysARandomRevClipAndGivesWayToIdleBeforeItsEnd) {
    MakeBike();
    Frame(1.0f, true);
    Frame(1.0f, true, 0.2f);  // k = 1: the forsage loop at full volume
    ASSERT_EQ(engine->state(), State::Forsage);
    ASSERT_FLOAT_EQ(Source(2).volume(), 0.2f);

    // A 0.05 s frame gives k = 0.5, so the rev source ends at 0.17 and the forsage loop drops from
    // 0.2 to 0.1.
    Frame(0.0f, true, 0.05f);
    ASSERT_EQ(engine->state(), State::Rev);
    AudioSource& rev = Source(3);
    EXPECT_TRUE(rev.clip() == revA || rev.clip() == revB);
    EXPECT_TRUE(rev.isPlaying());
    EXPECT_NEAR(rev.time(), 0.05f, 1e-5f);  // from its start, one frame played
    // Set to max at once, then half way (k = 0.5) toward 0.7 × max; the others fall.
    EXPECT_FLOAT_EQ(rev.volume(), 0.2f + (0.14f - 0.2f) * 0.5f);
    EXPECT_FLOAT_EQ(Source(2).volume(), 0.1f);
    // k is 1 here, so the rev volume lands on 0.7 × 0.2 = 0.14. The clip has now played 0.25 s.
    Frame(0.0f, true, 0.2f);
    EXPECT_FLOAT_EQ(rev.volume(), 0.14f);

    // The clip is 0.5 s long: Idle once it has played more than 0.4 s.
    float timeBefore = rev.time();
    // The engine decides on the time the clip had before the frame, so that time is saved first.
    // From 0.25 s, eight frames of 0.02 s reach 0.41 s, and the ninth sees it and switches to
    // Idle. The assertion also ends the loop if the engine stays in Rev too long.
    while (engine->state() == State::Rev) {
        ASSERT_LE(timeBefore, 0.4f);
        timeBefore = rev.time();
        Frame(0.0f, true, 0.02f);
    }
    EXPECT_EQ(engine->state(), State::Idle);
    EXPECT_GT(timeBefore, 0.4f);
    Frame(0.0f, true, 0.2f);
    EXPECT_FLOAT_EQ(Source(0).volume(), 0.2f);
    EXPECT_FLOAT_EQ(rev.volume(), 0.0f);
}

TEST_F(BikeEngineTest, RevClipsAreDrawnFromTheRandomSource) {
    MakeBike();
    bool sawA = false;
    bool sawB = false;
    // Each round enters Forsage and then Rev, which draws one clip. The cap of 40 rounds ends the
    // loop if one of the clips never comes up.
    for (int i = 0; i < 40 && !(sawA && sawB); ++i) {
        Frame(1.0f, true);
        Frame(0.0f, true);
        ASSERT_EQ(engine->state(), State::Rev);
        sawA = sawA || Source(3).clip() == revA;
        sawB = sawB || Source(3).clip() == revB;
    }
    EXPECT_TRUE(sawA && sawB);
}

TEST_F(BikeEngineTest, VolumesEaseByTenTimesTheFrameTime) {
    MakeBike();
    Frame(1.0f, true, 0.05f);
    ASSERT_EQ(engine->state(), State::Forsage);
    // From 0.1 the volume goes to 0.15 (k = 0.5), to 0.16 (k = 0.2), stays there for a frame of
    // zero length, and reaches 0.2 with k capped at 1.
    const float steps[] = {0.05f, 0.02f, 0.0f, 0.2f};
    float expected = 0.2f * 0.5f;
    EXPECT_FLOAT_EQ(Source(2).volume(), expected);
    for (float dt : steps) {
        SCOPED_TRACE(dt);
        Frame(1.0f, true, dt);
        // Without the cap, dt = 0.2 would give k = 2 and overshoot the target.
        const float k = std::fmin(dt * 10.0f, 1.0f);
        expected += (0.2f - expected) * k;
        EXPECT_FLOAT_EQ(Source(2).volume(), expected);
        EXPECT_EQ(Source(0).volume(), 0.0f);
    }
}

TEST_F(BikeEngineTest, ForsagePitchFollowsTheRearWheelWithoutALowerBound) {
    struct Row {
        float rpm;
        float pitch;
    };
    // Between the rows the pitch is 0.6 + 0.4 × rpm / 2000: 1000 rpm gives 0.8 and -2000 gives
    // 0.2. Only the top is limited, so 3000 rpm gives 1 and not 1.2. Each row gets one frame, so
    // the pitch has to follow at once, without easing.
    const Row rows[] = {{3000.0f, 1.0f}, {2000.0f, 1.0f}, {1000.0f, 0.8f}, {0.0f, 0.6f}, {-2000.0f, 0.2f}};
    MakeBike();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rpm);
        rear->rpm_ = row.rpm;
        Frame(1.0f, true);
        EXPECT_NEAR(Source(2).pitch(), row.pitch, 1e-6f);
    }
}

TEST_F(BikeEngineTest, IdlePitchWandersWithDrawsOneToFourSecondsApart) {
    MakeBike();
    std::vector<float> changes;
    // NAN differs from every number, so the first frame's pitch is recorded as a change.
    float last = NAN;
    for (int i = 0; i < 400; ++i) {
        Frame(0.0f, true, 0.1f);
        const float pitch = Source(0).pitch();
        ASSERT_GE(pitch, 0.7f - 1e-6f);
        ASSERT_LE(pitch, 0.9f + 1e-6f);
        if (pitch != last) changes.push_back(Engine::Time::time());
        last = pitch;
    }
    // 40 s of frames with changes at most 4.1 s apart leave room for at least ten.
    ASSERT_GE(changes.size(), 10u);
    for (size_t i = 1; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(changes[i] - changes[i - 1], 1.0f - 1e-3f);
        // A due draw is only noticed on the next frame, which can add up to one frame of 0.1 s.
        EXPECT_LE(changes[i] - changes[i - 1], 4.0f + 0.1f + 1e-3f);
    }
}

TEST_F(BikeEngineTest, MutedEffectsSilenceAllFourAndFreezeTheState) {
    MakeBike();
    Frame(1.0f, true, 0.2f);
    Frame(1.0f, true, 0.2f);
    ASSERT_EQ(engine->state(), State::Forsage);
    Corvel::Brolt::Sfx::set_mute(true);
    for (int i = 0; i < 5; ++i) {
        // Released and airborne would lead out of Forsage if the engine were still following its
        // inputs. The volumes are 0 from the first muted frame, with no easing.
        Frame(0.0f, false);
        EXPECT_EQ(engine->state(), State::Forsage);
        EXPECT_EQ(Volumes(), std::vector<float>(4, 0.0f));
    }
    Corvel::Brolt::Sfx::set_mute(false);
    Frame(0.0f, true);
    EXPECT_EQ(engine->state(), State::Rev);
}

TEST_F(BikeEngineTest, OnlyTheLocalPlayersBikeIsLoudAndHeardFar) {
    struct Row {
        const char* what;
        bool unit;
        std::shared_ptr<FakeRidePlayer> owner;
        float max;
        float distance;
    };
    const Row rows[] = {
        {"outside a race", false, nullptr, 0.2f, 1000.0f},
        {"a unit without participant", true, nullptr, 0.2f, 1000.0f},
        {"another player", true, std::make_shared<FakeRidePlayer>(RidePlayerType::OtherPlayer), 0.2f, 1000.0f},
        {"a bot", true, std::make_shared<FakeRidePlayer>(RidePlayerType::Bot), 0.2f, 1000.0f},
        {"the local player", true, std::make_shared<FakeRidePlayer>(RidePlayerType::LocalPlayer), 0.6f, 2000.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeBike();
        if (row.unit) {
            // The unit sits above the bike root, as the race places it.
            SceneNode& unitNode = SceneNode::Create("Unit");
            root->transform().SetParent(&unitNode.transform());
            unitNode.AddComponent<Corvel::Brolt::RideUnit>().set_ridePlayer(row.owner);
        }
        // At 0.2 s k is 1, so the forsage loop reaches the maximum in a single frame.
        Frame(1.0f, true, 0.2f);
        EXPECT_FLOAT_EQ(engine->max(), row.max);
        EXPECT_FLOAT_EQ(Source(2).volume(), row.max);
        for (AudioSource* source : Sources()) EXPECT_FLOAT_EQ(source->maxDistance(), row.distance);
        // Climbs to the topmost node, the unit if there is one and otherwise the bike, so the
        // whole tree goes before the next row builds its own.
        Engine::Object::DestroyImmediate(&root->transform().root().sceneNode());
    }
}

TEST_F(BikeEngineTest, WithoutDynamicsOnlyTheIdleLoopPlays) {
    MakeBike(false);
    for (int i = 0; i < 3; ++i) {
        Frame(1.0f, true);
        // The idle loop is at full volume from the first short frame, so no easing applies here.
        // The throttle passed to Frame reaches nothing, because there are no dynamics to hold it.
        EXPECT_EQ(Volumes(), (std::vector<float>{0.2f, 0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(engine->state(), State::Idle);
    }
}

TEST_F(BikeEngineTest, UnderABikeMuteTheEngineRemovesItselfAndMuteReceiversGo) {
    MakeBike();
    root->AddComponent<Corvel::Brolt::BikeMute>();
    SceneNode& sound = SceneNode::Create("Sound");
    sound.transform().SetParent(&root->transform());
    sound.AddComponent<Corvel::Brolt::BikeMuteReceiver>();
    // A Ref turns false once its object is destroyed, so the outcome can be checked after the
    // frame without touching a node that is gone.
    const Ref<SceneNode> soundRef(&sound);
    SceneNode& elsewhere = SceneNode::Create("Elsewhere");
    elsewhere.AddComponent<Corvel::Brolt::BikeMuteReceiver>();
    const Ref<SceneNode> elsewhereRef(&elsewhere);
    const Ref<SceneNode> engineNode(&engine->sceneNode());

    Frame(1.0f, true);
    ASSERT_TRUE(engineNode);
    // Only the engine component and its sources go; their node stays. The receiver below the muted
    // bike loses its whole node, while the one outside that tree keeps it.
    EXPECT_EQ(engineNode->GetComponent<BikeEngine>(), nullptr);
    EXPECT_TRUE(engineNode->GetComponents<AudioSource>().empty());
    EXPECT_FALSE(soundRef);
    EXPECT_TRUE(elsewhereRef);
}

TEST_F(BikeEngineTest, WithoutRevClipsRevReplaysTheCurrentClipAndOneErrorNamesTheEngine) {
    MakeBike();
    engine->_revClips.clear();
    // The second cycle gives a repeated error the chance to appear, so the count of one below
    // proves it is logged once.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        Frame(1.0f, true);
        ASSERT_EQ(engine->state(), State::Forsage);
        // Moves the source away from its start, so a time of one frame afterwards shows that Rev
        // restarted it.
        Source(3).set_time(1.0f);
        Frame(0.0f, true);
        ASSERT_EQ(engine->state(), State::Rev);
        EXPECT_EQ(Source(3).clip(), forsage);
        EXPECT_TRUE(Source(3).isPlaying());
        EXPECT_NEAR(Source(3).time(), kFrame, 1e-5f);
        // Set to 0.2 at once and then eased a sixth of the way toward 0.14, which gives 0.19.
        EXPECT_FLOAT_EQ(Source(3).volume(), 0.2f + (0.14f - 0.2f) * (kFrame * 10.0f));
    }
    int errors = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type != Engine::LogType::Error) continue;
        ++errors;
        EXPECT_NE(entry.message.find("BikeEngine on \"Engine\""), std::string::npos) << entry.message;
        EXPECT_EQ(entry.context.get(), static_cast<Engine::Object*>(engine));
    }
    EXPECT_EQ(errors, 1);
}

}  // namespace BikeEngineTests

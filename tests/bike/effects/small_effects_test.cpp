/*
 * Checks three small groups of effects: dampers that aim or stretch a node toward a target, a hit
 * sound triggered by contact speed, and a material whose alpha pulses. Each test sets up its
 * nodes, lets the player run some frames and reads the resulting transform, queued sounds or
 * colour. The pulse tests also depend on the random draws a prop makes as it wakes, so seeding has
 * to come before the prop is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/audio/sfx.h"
#include "bike/effects/bike_dampers.h"
#include "bike/effects/effects_test_support.h"
#include "bike/effects/material_custom_alpha.h"
#include "bike/effects/sound_hit.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace SmallEffectsTests {

using namespace EffectsTests;
using namespace Corvel::Brolt;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

using SmallEffectsTest = EffectsTest;

// Moves its node in the frame update, before the dampers look.
class Mover : public Engine::Behaviour {
public:
    Vector3 to;

protected:
    void Update() override { transform().set_position(to); }
};

// Both targets move during the step itself, so a damper that ran before Mover would aim at the old
// position and fail.
TEST_F(SmallEffectsTest, TheRotationDamperAimsAtWhereItsTargetIsThisFrame) {
    SceneNode& target = SceneNode::Create("Axle");
    Mover& mover = target.AddComponent<Mover>();
    mover.to = Vector3(3, 0, 4);
    SceneNode& fork = SceneNode::Create("Fork");
    fork.transform().set_position(Vector3(0, 0, 0));
    fork.AddComponent<BikeDamperRotation>()._target = &target.transform();
    player.Step();
    // The offset (3, 0, 4) has length 5, so the unit direction is (0.6, 0, 0.8).
    const Vector3 forward = fork.transform().forward();
    EXPECT_NEAR(forward.x, 0.6f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.8f, 1e-5f);

    mover.to = Vector3(0, 5, 0);
    // From (0, 1, 0) to (0, 5, 0) is straight up, an aim parallel to the usual up axis.
    fork.transform().set_position(Vector3(0, 1, 0));
    player.Step();
    EXPECT_NEAR(fork.transform().forward().y, 1.0f, 1e-5f);
}

TEST_F(SmallEffectsTest, TheScaleDamperStretchesByItsFactorTimesTheDistance) {
    struct Row {
        Vector3 factor;
        Vector3 base;
        Vector3 target;
        Vector3 scale;
    };
    // Each axis is base + factor × distance. In the first row the distance is 0.4, so z is 1 + 0.5
    // × 0.4 = 1.2. In the second it is 5, giving 0.5 + 5 = 5.5 and 1 + 10 = 11. A zero factor
    // leaves the base as it is.
    const Row rows[] = {
        {{0, 0, 0.5f}, {1, 1, 1}, {0, 0.4f, 0}, {1, 1, 1.2f}},
        {{1, 2, 0}, {0.5f, 1, 1}, {3, 0, 4}, {5.5f, 11, 1}},
        {{0, 0, 0}, {2, 2, 2}, {9, 9, 9}, {2, 2, 2}},
    };
    for (const Row& row : rows) {
        SceneNode& target = SceneNode::Create("Point");
        // Shock and target share the offset (1, 1, 1), so the result has to come from the distance
        // between them and not from the target's position.
        target.transform().set_position(Vector3(1, 1, 1) + row.target);
        SceneNode& shock = SceneNode::Create("Shock");
        shock.transform().set_position(Vector3(1, 1, 1));
        BikeDamperScale& damper = shock.AddComponent<BikeDamperScale>();
        damper._target = &target.transform();
        damper._scaleFactor = row.factor;
        damper._baseScale = row.base;
        player.Step();
        const Vector3 scale = shock.transform().localScale();
        EXPECT_NEAR(scale.x, row.scale.x, 1e-5f);
        EXPECT_NEAR(scale.y, row.scale.y, 1e-5f);
        EXPECT_NEAR(scale.z, row.scale.z, 1e-5f);
    }
}

TEST_F(SmallEffectsTest, TheScaleDamperDefaultsToItsBaseScale) {
    SceneNode& shock = SceneNode::Create("Shock");
    BikeDamperScale& damper = shock.AddComponent<BikeDamperScale>();
    damper._target = &SceneNode::Create("Far").transform();
    // At a distance of 10, any default factor other than zero would show in the scale.
    damper._target->set_position(Vector3(10, 0, 0));
    player.Step();
    EXPECT_EQ(shock.transform().localScale(), Vector3(1, 1, 1));
}

// A body falling at 3 m/s (no gravity) onto the ground: the contact's relative speed is 3.
class SoundHitTest : public EffectsTest {
protected:
    // Returns how many sources the effect queue holds after the fall, which stands for the number
    // of sounds played.
    int32_t Hit(float minVelocity, bool withSounds = true) {
        NoGravity();
        SceneNode& ground = SceneNode::Create("Ground");
        ground.transform().set_position(Vector3(0, -0.5f, 0));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(100, 1, 100));
        SceneNode& crate = SceneNode::Create("Crate");
        // The ground's top is at y = 0 and the sphere's lowest point at 0.1. At 3 m/s that gap
        // closes in about 0.033 s, well within the six frames of 0.02 s.
        crate.transform().set_position(Vector3(4, 0.6f, 0));
        crate.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
        crate.AddComponent<Engine::Rigidbody>().set_velocity(Vector3(0, -3, 0));
        SoundHit& hit = crate.AddComponent<SoundHit>();
        hit._minVelocity = minVelocity;
        if (withSounds) hit._sounds = {thud};
        player.Frames(6, 0.02f);
        return static_cast<int32_t>(SfxQueue::instance().sources().size());
    }

    // Member initialisers run after the base class's player is built and before SetUp.
    Ref<Engine::AudioClip> thud = &Engine::AudioClip::Create("Thud", 1000, 1, 1000);
};

TEST_F(SoundHitTest, AHitExactlyAtTheLimitIsSilent) { EXPECT_EQ(Hit(3.0f), 0); }

TEST_F(SoundHitTest, AHitAboveTheLimitPlaysThroughTheQueueWhereTheBodyIs) {
    ASSERT_EQ(Hit(2.9f), 1);
    const Engine::AudioSource& source = *SfxQueue::instance().sources().front();
    EXPECT_EQ(source.clip(), thud);
    EXPECT_NEAR(source.transform().position().x, 4.0f, 0.05f);
    // The sphere's centre is one radius above the ground when it touches. The tolerance allows for
    // where the body stands within the frame.
    EXPECT_NEAR(source.transform().position().y, 0.5f, 0.1f);
}

TEST_F(SoundHitTest, NothingPlaysWhileSoundEffectsAreMuted) {
    Sfx::set_mute(true);
    // A limit of 1 is far below the impact speed, so muting alone accounts for the silence.
    EXPECT_EQ(Hit(1.0f), 0);
}

TEST_F(SoundHitTest, NothingPlaysWithoutSounds) { EXPECT_EQ(Hit(1.0f, false), 0); }

class MaterialCustomAlphaTest : public EffectsTest {
protected:
    // A prop whose renderer shares `shared`; the pulse is added with its settings before it
    // wakes, as a template's clone would have them.
    MaterialCustomAlpha& Prop(float minSpeed, float maxSpeed) {
        SceneNode& node = SceneNode::Create("Prop");
        // Speed and phase are drawn as the component wakes, so the range has to be set before the
        // node becomes active.
        node.SetActive(false);
        node.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(shared);
        MaterialCustomAlpha& pulse = node.AddComponent<MaterialCustomAlpha>();
        pulse.minSpeed = minSpeed;
        pulse.maxSpeed = maxSpeed;
        node.SetActive(true);
        return pulse;
    }
    // Reads through material(), the renderer's own copy, and not through the shared material,
    // which keeps its colour.
    static float Alpha(const MaterialCustomAlpha& pulse) {
        return pulse.GetComponent<Engine::Renderer>()->material()->color().a;
    }

    Ref<Engine::Material> shared = &Engine::Material::Create("Glass");
};

TEST_F(MaterialCustomAlphaTest, TwoPropsWithTheSameSettingsPulseOutOfStep) {
    // Fixes the draws, so the inequalities below don't depend on chance from run to run.
    Engine::Random::InitState(1234);
    MaterialCustomAlpha& a = Prop(1.0f, 2.0f);
    MaterialCustomAlpha& b = Prop(1.0f, 2.0f);
    const float speedA = a.speed();
    const float startA = a.currentPercent();
    EXPECT_NE(a.speed(), b.speed());
    EXPECT_NE(a.currentPercent(), b.currentPercent());
    for (const MaterialCustomAlpha* pulse : {&a, &b}) {
        EXPECT_GE(pulse->speed(), 1.0f);
        EXPECT_LE(pulse->speed(), 2.0f);
        EXPECT_GE(pulse->currentPercent(), 0.0f);
        EXPECT_LE(pulse->currentPercent(), 1.0f);
    }
    player.Step(0.1f);
    EXPECT_NE(Alpha(a), Alpha(b));
    // Each drew its own copy; the shared material is untouched.
    EXPECT_NE(a.GetComponent<Engine::Renderer>()->material(), shared);
    EXPECT_NE(a.GetComponent<Engine::Renderer>()->material(), b.GetComponent<Engine::Renderer>()->material());
    EXPECT_EQ(shared->color().a, Engine::Color::white.a);

    // The same seed again gives the same draws.
    Engine::Random::InitState(1234);
    // The first prop made after seeding repeats the draws of `a`, which was also the first after
    // the same seed.
    MaterialCustomAlpha& again = Prop(1.0f, 2.0f);
    EXPECT_EQ(again.speed(), speedA);
    EXPECT_EQ(again.currentPercent(), startA);
}

TEST_F(MaterialCustomAlphaTest, TheDefaultCurveRisesToOneAndFallsBackToZeroOverTheNextSecond) {
    // Set before the prop exists so that its copy starts with this colour. Three different
    // channels show below that only alpha is changed.
    shared->set_color(Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // Equal limits pin the speed at 1, so the phase advances by exactly the elapsed time and only
    // the start is random.
    MaterialCustomAlpha& pulse = Prop(1.0f, 1.0f);
    const float start = pulse.currentPercent();
    // Frames of 0.05 s: the phase is start + t, run back and forth over [0, 1].
    float t = 0.0f;
    // Both starting values lie outside [0, 1], so the first sample in each window replaces them.
    float peak = -1.0f;
    float peakAt = 0.0f;
    float lowAfterPeak = 2.0f;
    float lowAt = 0.0f;
    for (int i = 0; i < 60; ++i) {
        player.Step(0.05f);
        t += 0.05f;
        const float alpha = Alpha(pulse);
        const float phase = start + t;
        // Folds the phase into a rise and a fall: 0.7 gives alpha 0.7, and 1.3 gives 2 - 1.3 = 0.7
        // on the way down.
        const float cycle = std::fmod(phase, 2.0f);
        const float expected = cycle <= 1.0f ? cycle : 2.0f - cycle;
        ASSERT_NEAR(alpha, expected, 1e-3f) << "at t " << t;
        // The peak at phase 1 and the trough at phase 2.
        if (phase <= 1.5f && alpha > peak) {
            peak = alpha;
            peakAt = t;
        }
        if (phase > 1.5f && phase <= 2.5f && alpha < lowAfterPeak) {
            lowAfterPeak = alpha;
            lowAt = t;
        }
    }
    EXPECT_GT(peak, 0.95f);
    EXPECT_LT(lowAfterPeak, 0.05f);
    // Samples are 0.05 s apart, so each extreme can be found up to half a frame off and their
    // distance up to one frame off.
    EXPECT_NEAR(lowAt - peakAt, 1.0f, 0.051f);
    const Engine::Color color = pulse.GetComponent<Engine::Renderer>()->material()->color();
    EXPECT_FLOAT_EQ(color.r, 0.2f);
    EXPECT_FLOAT_EQ(color.g, 0.4f);
    EXPECT_FLOAT_EQ(color.b, 0.6f);
}

}  // namespace SmallEffectsTests

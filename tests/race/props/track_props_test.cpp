/*
 * Runs track prop components in a stepped test player and checks what they do to transforms,
 * rigidbodies, materials and timers. Each test builds its nodes, adds the component under test,
 * sets it up and then steps frames of a fixed length, so expected values are rates multiplied by
 * known times. World gravity is zeroed for the suite, which keeps it out of the velocities
 * measured. Tests that loop over cases destroy their node after each one, so the next case starts
 * alone.
 */
#include "race/props/track_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "race/support/race_test_support.h"

namespace TrackPropsTests {

using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector2;
using Engine::Vector3;

class TrackPropsTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Engine::Physics::set_gravity(Vector3::zero);
    }
};

TEST_F(TrackPropsTest, RotatorAndBobbingObjectMoveByFrameTime) {
    SceneNode& turning = SceneNode::Create("Turning");
    Corvel::Brolt::Rotator& rotator = turning.AddComponent<Corvel::Brolt::Rotator>();
    turning.transform().set_localRotation(Engine::Quaternion::Euler(90, 0, 0));  // own y is not world y
    SceneNode& bobbing = SceneNode::Create("Bobbing");
    bobbing.transform().set_position(Vector3(1, 2, 3));
    Corvel::Brolt::OscilatorMove& bob = bobbing.AddComponent<Corvel::Brolt::OscilatorMove>();
    const Engine::Quaternion start = turning.transform().localRotation();

    // Follows the bob with a running sum instead of a closed formula, because the motion adds one
    // sine step per frame. The phase grows by 10 a second and is advanced before it is used: frame
    // 1 has phase 0.1667, so y goes from 2 to about 2 + 0.1659 * 0.0667 = 2.0111.
    float y = 2.0f;
    for (int32_t frame = 1; frame <= 60; ++frame) {
        player.Step(1.0f / 60.0f);
        const float phase = 10.0f / 60.0f * static_cast<float>(frame);
        EXPECT_NEAR(bob.x, phase, 1e-4f) << frame;
        y += std::sin(bob.x) * (4.0f / 60.0f);
        ASSERT_NEAR(bobbing.transform().position().y, y, 1e-4f) << frame;
    }
    // The field holds the last frame's step, 3 / 60 = 0.05 degrees, and not the 3 degrees turned
    // in total.
    EXPECT_NEAR(rotator.ang, 3.0f / 60.0f, 1e-6f);
    EXPECT_FLOAT_EQ(bobbing.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(bobbing.transform().position().z, 3.0f);
    // Three degrees about its own y in the second.
    const Engine::Quaternion expected = start * Engine::Quaternion::Euler(0, 3, 0);
    EXPECT_NEAR(Engine::Quaternion::Angle(turning.transform().localRotation(), expected), 0.0f, 0.01f);
    // A turn about world y would also end 3 degrees from the start, so this check gives the amount
    // while the one before it settles the axis.
    EXPECT_NEAR(Engine::Quaternion::Angle(turning.transform().localRotation(), start), 3.0f, 0.01f);
}

TEST_F(TrackPropsTest, SpeedUpSnapsBackWhenPushedTooFarSidewaysAndDrivesAlongItsForward) {
    struct Case {
        float push;
        float xAfter;
    };
    // The snap-back limit lies between 0.4 and 0.6 on both sides: a push inside it is kept, one
    // beyond it returns x to 0.
    for (const Case c : {Case{0.4f, 0.4f}, Case{-0.4f, -0.4f}, Case{0.6f, 0.0f}, Case{-0.6f, 0.0f}}) {
        SceneNode& node = SceneNode::Create("SpeedUp");
        // Tilting about x gives forward a vertical part but no x part, so the drive can't disturb
        // the x under test, and a drive along world z would miss the expected velocity.
        node.transform().set_localRotation(Engine::Quaternion::Euler(-20, 0, 0));
        node.AddComponent<Engine::BoxCollider>();
        Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
        body.set_useGravity(false);
        node.AddComponent<Corvel::Brolt::SpeedUp>();
        player.Step(0.02f);
        // Read back instead of assumed, because the first step may already have moved the node
        // along its forward.
        Vector3 pushed = node.transform().localPosition();
        pushed.x += c.push;
        node.transform().set_localPosition(pushed);
        player.Step(0.02f);
        EXPECT_NEAR(node.transform().localPosition().x, c.xAfter, 1e-5f) << c.push;
        const Vector3 expected = node.transform().forward() * 10.0f;
        EXPECT_NEAR(Vector3::Distance(body.velocity(), expected), 0.0f, 1e-4f) << c.push;
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
    }
}

TEST_F(TrackPropsTest, FanPushesOnlyBodiesOnTheCollidersOwnNodeInTheirOwnAxes) {
    SceneNode& fan = SceneNode::Create("Fan");
    Engine::BoxCollider& volume = fan.AddComponent<Engine::BoxCollider>();
    volume.set_size(Vector3(10, 10, 10));
    volume.set_isTrigger(true);
    fan.AddComponent<Corvel::Brolt::FanController>();  // forward is world z

    SceneNode& own = SceneNode::Create("Own");
    own.transform().set_rotation(Engine::Quaternion::Euler(0, 90, 0));  // its z is world x
    own.AddComponent<Engine::SphereCollider>().set_radius(0.5f);
    Engine::Rigidbody& ownBody = own.AddComponent<Engine::Rigidbody>();
    ownBody.set_useGravity(false);

    SceneNode& parent = SceneNode::Create("Parent");
    parent.transform().set_position(Vector3(0, 2, 0));
    Engine::Rigidbody& parentBody = parent.AddComponent<Engine::Rigidbody>();
    parentBody.set_useGravity(false);
    SceneNode& child = SceneNode::Create("Child");
    // False keeps the child's local pose, so its collider sits at the parent's (0, 2, 0), inside a
    // fan volume that reaches 5 units from its centre and clear of the other sphere.
    child.transform().SetParent(&parent.transform(), false);
    child.AddComponent<Engine::SphereCollider>().set_radius(0.5f);

    for (int32_t i = 0; i < 5; ++i) player.Step(0.02f);
    const Vector3 v = ownBody.velocity();
    ASSERT_GT(v.magnitude(), 0.0f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    // 20 a second squared, whatever the mass: a whole number of steps of 0.4.
    EXPECT_GT(v.x, 0.0f);
    // The added 0.01 keeps a speed just below a multiple of 0.4 from wrapping to a remainder near
    // 0.4: 1.2 gives fmod(1.21, 0.4) = 0.01, and small rounding either way stays within the
    // tolerance. The number of pushes is left open.
    EXPECT_NEAR(std::fmod(v.x + 0.01f, 0.4f), 0.01f, 0.01f);
    // The child's collider is in the volume, but its own node has no rigidbody, and the parent's
    // must not be used instead.
    EXPECT_EQ(parentBody.velocity(), Vector3::zero);
}

TEST_F(TrackPropsTest, ScrollTextureAdvancesWhileItsRendererIsOffAndAppliesWhenOn) {
    Engine::Material& paint = Engine::Material::Create("Standard");
    SceneNode& node = SceneNode::Create("Belt");
    Engine::MeshRenderer& renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer.set_sharedMaterials({Ref<Engine::Material>(&paint), Ref<Engine::Material>(&paint)});
    Corvel::Brolt::ScrollTexture& scroll = node.AddComponent<Corvel::Brolt::ScrollTexture>();
    scroll.uvAnimationRate = Vector2(1.0f, -2.0f);

    player.Step(0.25f);
    // 0.25 s at (1, -2) a second. Quarter-second steps are exact in binary, so the offsets can be
    // compared for equality.
    EXPECT_EQ(scroll.uvOffset, Vector2(0.25f, -0.5f));
    Ref<Engine::Material> own = renderer.materialAt(1);
    EXPECT_NE(own.get(), &paint);
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.25f, -0.5f));
    EXPECT_EQ(paint.GetTextureOffset("_MainTex"), Vector2());
    EXPECT_EQ(renderer.sharedMaterials()[0].get(), &paint);

    renderer.set_enabled(false);
    player.Step(0.25f);
    EXPECT_EQ(scroll.uvOffset, Vector2(0.5f, -1.0f));
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.25f, -0.5f));
    renderer.set_enabled(true);
    player.Step(0.25f);
    // Three steps' worth, not two: the offset gathered while the renderer was off is applied as a
    // jump on the first frame back on.
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.75f, -1.5f));
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 0u);
}

TEST_F(TrackPropsTest, ScrollTextureWithAnIndexPastTheMaterialsWarnsOnceAndWaits) {
    Engine::Material& paint = Engine::Material::Create("Standard");
    SceneNode& node = SceneNode::Create("Belt");
    Engine::MeshRenderer& renderer = node.AddComponent<Engine::MeshRenderer>();
    renderer.set_sharedMaterials({Ref<Engine::Material>(&paint)});
    Corvel::Brolt::ScrollTexture& scroll = node.AddComponent<Corvel::Brolt::ScrollTexture>();  // index 1

    player.Frames(3, 0.25f);
    EXPECT_EQ(scroll.uvOffset, Vector2(0.75f, 0.75f));
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "'Belt'"));
    EXPECT_EQ(paint.GetTextureOffset("_MainTex"), Vector2());

    renderer.set_sharedMaterials({Ref<Engine::Material>(&paint), Ref<Engine::Material>(&paint)});
    player.Step(0.25f);
    // Four steps have passed, so the new slot gets the full 1.0, including the time spent waiting.
    EXPECT_EQ(renderer.materialAt(1)->GetTextureOffset("_MainTex"), Vector2(1.0f, 1.0f));
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
}

// Notes the game time of each application, from its first frame.
class CountingEffect : public Corvel::Brolt::TimedEffect {
public:
    std::vector<float> applied;
    float started = 0.0f;
    void ApplyEffect() override { applied.push_back(Engine::Time::time() - started); }

protected:
    void Start() override {
        // Taken before the base Start, so the origin is already set if that call applies anything.
        // The base must still be called, as this override replaces it.
        started = Engine::Time::time();
        TimedEffect::Start();
    }
};

TEST_F(TrackPropsTest, TimedEffectAppliesOnItsTimersUntilItsDuration) {
    struct Case {
        float startTime, repeatTime, duration;
        std::vector<float> applied;
    };
    // Times are multiples of the 0.125 s frame and exact in binary, so the recorded values can be
    // compared for equality. In the third case a call at 2.5 would fall after the end at 2.25; in
    // the fourth a negative repeat gives a single call.
    const Case cases[] = {
        {2.0f, 0.0f, 1.0f, {}},  // the end cancels the call still to come
        {0.5f, 0.0f, 1.0f, {0.5f}},
        {1.0f, 0.5f, 2.25f, {1.0f, 1.5f, 2.0f}},
        {0.25f, -1.0f, 3.0f, {0.25f}},
    };
    for (const Case& c : cases) {
        SceneNode& node = SceneNode::Create("Effect");
        CountingEffect& effect = node.AddComponent<CountingEffect>();
        effect.startTime = c.startTime;
        effect.repeatTime = c.repeatTime;
        effect.duration = c.duration;
        player.Frames(40, 0.125f);
        EXPECT_EQ(effect.applied, c.applied) << c.startTime << " " << c.repeatTime << " " << c.duration;
        EXPECT_FALSE(effect.IsScheduled("ApplyEffect"));
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&node));
    }
}

}  // namespace TrackPropsTests

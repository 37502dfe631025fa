/*
 * Checks that a trigger zone takes over the material choice of a wheel inside it and hands it back
 * when the wheel leaves. The fixture puts a zone at the origin and a kinematic wheel ten units
 * away, then moves the wheel in and out while physics steps deliver the trigger events. The effect
 * is read from the wheel's BikeWheelFX: autoCheckBrolt is off while the zone is in charge, and
 * contactMaterial holds what the zone forced.
 */
#include "bike/effects/wheel_brolt_zone.h"

#include <gtest/gtest.h>

#include "bike/effects/effects_test_support.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "race/bike_wheel_fx.h"

namespace WheelBroltZoneTests {

using namespace EffectsTests;
using Corvel::Brolt::BikeWheelFX;
using Corvel::Brolt::WheelBroltZone;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

class WheelBroltZoneTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        NoGravity();
        mud = &Engine::Material::Create("Standard");
        mud->set_name("Mud");
        water = &Engine::Material::Create("Standard");
        water->set_name("Water");
    }

    // Either argument may be null: a null target leaves the zone without a material of its own,
    // and a null rendered leaves the node without any renderer.
    WheelBroltZone& Zone(const Ref<Engine::Material>& target, const Ref<Engine::Material>& rendered) {
        SceneNode& node = SceneNode::Create("Zone");
        node.AddComponent<Engine::BoxCollider>().set_isTrigger(true);
        if (rendered) node.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(rendered);
        WheelBroltZone& zone = node.AddComponent<WheelBroltZone>();
        zone.targetMaterial = target;
        return zone;
    }

    // A kinematic wheel far from the zone, with or without a spray selector.
    SceneNode& Wheel(bool selector) {
        SceneNode& node = SceneNode::Create("Wheel");
        node.transform().set_position(Vector3(10, 0, 0));
        node.AddComponent<Engine::SphereCollider>().set_radius(0.25f);
        node.AddComponent<Engine::Rigidbody>().set_isKinematic(true);
        if (selector) node.AddComponent<BikeWheelFX>();
        return node;
    }

    void MoveTo(SceneNode& wheel, const Vector3& at) {
        wheel.transform().set_position(at);
        // Setting the transform only changes the pose; entering or leaving the trigger is found by
        // the steps that follow, so callers can check the result on return.
        player.Step(0.02f);
        player.Step(0.02f);
    }

    Ref<Engine::Material> mud, water;
};

TEST_F(WheelBroltZoneTest, AWheelInsideGetsTheZonesMaterialForcedUntilItLeaves) {
    struct Row {
        const char* what;
        bool target;
        bool rendered;
        const char* forced;  // none: no material forced while inside
    };
    const Row rows[] = {
        {"its own material", true, false, "Mud"},
        {"its own material over the renderer's", true, true, "Mud"},
        {"the renderer's when unset", false, true, "Water"},
        {"none without either", false, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WheelBroltZone& zone = Zone(row.target ? mud : nullptr, row.rendered ? water : nullptr);
        SceneNode& wheel = Wheel(true);
        BikeWheelFX& selector = *wheel.GetComponent<BikeWheelFX>();
        player.Step(0.02f);
        EXPECT_TRUE(selector.autoCheckBrolt);

        MoveTo(wheel, Vector3::zero);
        // This holds even in the row with no material at all, which tells a zone that forces
        // nothing from a wheel that no zone has touched.
        EXPECT_FALSE(selector.autoCheckBrolt);
        if (row.forced != nullptr) {
            ASSERT_TRUE(selector.contactMaterial());
            EXPECT_EQ(selector.contactMaterial()->name(), row.forced);
        } else {
            EXPECT_FALSE(selector.contactMaterial());
        }

        MoveTo(wheel, Vector3(10, 0, 0));
        EXPECT_TRUE(selector.autoCheckBrolt);
        EXPECT_FALSE(selector.contactMaterial());
        // The next row builds its zone at the same place, so a leftover one would overlap it and
        // could force its own material.
        Engine::Object::DestroyImmediate(&zone.sceneNode());
        Engine::Object::DestroyImmediate(&wheel);
    }
}

TEST_F(WheelBroltZoneTest, AColliderWithoutASelectorIsIgnored) {
    Zone(mud, nullptr);
    SceneNode& plain = Wheel(false);
    // This wheel never enters the zone; it shows that the plain wheel's visit does not reach a
    // selector elsewhere.
    SceneNode& other = Wheel(true);
    BikeWheelFX& selector = *other.GetComponent<BikeWheelFX>();
    player.Step(0.02f);
    MoveTo(plain, Vector3::zero);
    // A collider without BikeWheelFX has to be skipped silently, leaving neither an exception nor
    // an error in the log.
    EXPECT_EQ(player.log().Count(Engine::LogType::Exception), 0u);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
    EXPECT_TRUE(selector.autoCheckBrolt);
    MoveTo(plain, Vector3(10, 0, 0));
    EXPECT_TRUE(selector.autoCheckBrolt);
}

}  // namespace WheelBroltZoneTests

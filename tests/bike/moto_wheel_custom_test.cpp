#include "bike/dynamics/moto_wheel_custom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/bike_data.h"
#include "bike/dynamics/bike_dynamic_wheel_cmp.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "bike/support/dynamics_parts.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "support/vector_expect.h"

namespace BikeTests {
namespace MotoWheelCustomTests {

using Corvel::MotoPhysics::MotoWheelCustom;
using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::Vector3;

using TestSupport::ExpectNear;

// What the wheel leans on.
enum class Ground { None, Below, BelowAndAhead };

struct RigOptions {
    Ground ground = Ground::Below;
    // The share of the bike body; negative: no bike body.
    float targetPart = -1;
    bool frozen = false;
    bool heading = true;
    // The wheel's collider: "sphere", "box".
    std::string collider = "sphere";
    // A visible wheel "Wheel/Graphics".
    bool graphics = false;
};

// A wheel of mass 1 (radius 0.5, centre at y 0.5) without gravity or drag on static ground
// (top at y 0), optionally against a wall whose face is at z 0.5; the bike's heading is +z; a
// bike body of mass 2 floats far away. The extra push while stuck is 2 + t.
class MotoWheelCustomTest : public DynamicsPartsTest {
protected:
    SceneNode& Rig(const RigOptions& options) {
        std::string children = R"([{"name": "From", "localPosition": {"x": 0, "y": 0.5, "z": -1}},
                                    {"name": "To", "localPosition": {"x": 0, "y": 0.5, "z": 1}},
                                    {"name": "Bike", "localPosition": {"x": 0, "y": 50, "z": 0}, "components": [
                                      {"type": "Engine.Rigidbody,Engine", "fields": {"mass": 2, "useGravity": false}}]})";
        if (options.ground != Ground::None) {
            children += R"(, {"name": "Ground", "localPosition": {"x": 0, "y": -0.5, "z": 0}, "components": [
                {"type": "Engine.BoxCollider,Engine", "fields": {"size": {"x": 10, "y": 1, "z": 10}}}]})";
        }
        if (options.ground == Ground::BelowAndAhead) {
            children += R"(, {"name": "Wall", "localPosition": {"x": 0, "y": 1, "z": 1}, "components": [
                {"type": "Engine.BoxCollider,Engine", "fields": {"size": {"x": 10, "y": 2, "z": 1}}}]})";
        }
        const std::string collider = options.collider == "sphere"
                                         ? R"({"type": "Engine.SphereCollider,Engine", "fields": {"radius": 0.5}})"
                                         : R"({"type": "Engine.BoxCollider,Engine"})";
        std::string wheelFields = R"("_extraPower": {"keys": [{"time": 0, "value": 2, "inTangent": 1, "outTangent": 1},
                                                              {"time": 2, "value": 4, "inTangent": 1, "outTangent": 1}]})";
        if (options.heading)
            wheelFields += R"(, "_bikeDirectionFrom": {"node": "From"}, "_bikeDirectionTo": {"node": "To"})";
        if (options.targetPart >= 0) {
            wheelFields += R"(, "_targetRigidbody": {"node": "Bike"}, "_targetRigidbodyPart": )" +
                           std::to_string(options.targetPart);
        }
        if (options.graphics) wheelFields += R"(, "_graphics": {"node": "Wheel/Graphics"})";
        const std::string constraints = options.frozen ? R"(, "constraints": 126)" : "";
        children += R"(, {"name": "Wheel", "localPosition": {"x": 0, "y": 0.5, "z": 0}, "components": [
            {"type": "Engine.Rigidbody,Engine", "fields": {"mass": 1, "useGravity": false, "angularDrag": 0)" +
                    constraints + R"(}}, )" + collider + R"(,
            {"type": "Corvel.MotoPhysics.MotoWheelCustom,Corvel.Brolt", "fields": {)" +
                    wheelFields + "}}]" + (options.graphics ? R"(, "children": [{"name": "Graphics"}])" : "") + "}]";
        SceneNode& rig = Spawn(R"({"name": "Rig", "children": )" + children + "}");
        wheel_ = Child(rig, "Wheel").GetComponent<MotoWheelCustom>();
        wheelBody_ = Child(rig, "Wheel").GetComponent<Rigidbody>();
        bikeBody_ = Child(rig, "Bike").GetComponent<Rigidbody>();
        rig_ = &rig;
        return rig;
    }

    // The first step finds the contacts (a begin), the next two report them as staying; then
    // the ground goes, so that the next step integrates nothing but the wheel's own forces.
    void GatherThenLift() {
        Steps(3);
        for (const char* name : {"Ground", "Wall"}) {
            if (Engine::Transform* found = rig_->transform().Find(name)) found->sceneNode().SetActive(false);
        }
    }
    // The plain force each body got in the next step, from its change of velocity.
    void StepForces(Vector3& wheel, Vector3& bike) {
        const Vector3 wheelBefore = wheelBody_->velocity();
        const Vector3 bikeBefore = bikeBody_->velocity();
        Steps(1);
        wheel = (wheelBody_->velocity() - wheelBefore) * (1.0f / kStep);
        bike = (bikeBody_->velocity() - bikeBefore) * (2.0f / kStep);
    }

    SceneNode* rig_ = nullptr;
    MotoWheelCustom* wheel_ = nullptr;
    Rigidbody* wheelBody_ = nullptr;
    Rigidbody* bikeBody_ = nullptr;
};

struct PushCase {
    const char* name;
    Ground ground;
    float throttle, brake, slide, drag, targetPart;
    Vector3 velocity;
    Vector3 wheelForce;
    Vector3 bikeForce;
};

// |v| 2: the brake's size is (2 · 2^0.1 + 0.1 · 2) per unit of brake.
constexpr float kBrakeAt2 = 2.3435469f;
// One point ahead (weight 1, tangent up) and one below (weight 0.5625, tangent forward).
const Vector3 kClimb = Vector3(0, 1 / 1.5625f, 0.5625f / 1.5625f).normalized();

TEST_F(MotoWheelCustomTest, PushesAlongTheWeightedContactTangents) {
    const PushCase cases[] = {
        {"point below pushes forward", Ground::Below, 10, 0, 0, 0, -1, {}, {0, 0, 10}, {}},
        {"point ahead weighs most", Ground::BelowAndAhead, 10, 0, 0, 0, -1, {}, kClimb * 10, {}},
        {"brake cancels the drive", Ground::Below, 10, 1, 0, 0, -1, {0, 0, 2}, {0, 0, -kBrakeAt2}, {}},
        {"half the slide weakens the brake",
         Ground::Below,
         0,
         1,
         0.25f,
         0,
         -1,
         {0, 0, 2},
         {0, 0, -kBrakeAt2 * 0.5f},
         {}},
        // At 0.01 m/s a brake of 10 would be 12.6 N, reversing the wheel in one step.
        {"brake stops a slow wheel and no more", Ground::Below, 0, 10, 0, 0, -1, {0, 0, 0.01f}, {0, 0, -0.5f}, {}},
        {"brake stopping a slow wheel shares with the bike body",
         Ground::Below,
         0,
         10,
         0,
         0,
         0.5f,
         {0, 0, -0.01f},
         {0, 0, 0.25f},
         {0, 0, 0.25f}},
        {"full slide leaves only drag", Ground::Below, 10, 1, 1, 3, -1, {0, 0, 2}, {0, 0, -6}, {}},
        {"full slide without brake", Ground::Below, 10, 0, 1, 0, -1, {}, {}, {}},
        {"drag against the velocity", Ground::Below, 0, 0, 0, 3, -1, {0, 1, 2}, {0, -3, -6}, {}},
        {"bike body takes half", Ground::Below, 10, 0, 0, 0, 0.5f, {}, {0, 0, 5}, {0, 0, 5}},
        {"bike body takes a quarter", Ground::Below, 10, 0, 0, 0, 0.25f, {}, {0, 0, 7.5f}, {0, 0, 2.5f}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        RigOptions options;
        options.ground = c.ground;
        options.targetPart = c.targetPart;
        SceneNode& rig = Rig(options);
        wheel_->UpdatePower(c.throttle);
        wheel_->UpdateBrake(c.brake);
        wheel_->UpdateSlide(c.slide);
        wheel_->UpdateDrag(c.drag);
        GatherThenLift();
        wheelBody_->set_velocity(c.velocity);
        Vector3 wheel, bike;
        StepForces(wheel, bike);
        EXPECT_TRUE(wheel_->inContact());
        EXPECT_EQ(wheel_->contactCount(), c.ground == Ground::BelowAndAhead ? 2 : 1);
        // The solver leaves the wheel a hair off its place, so the points are not exactly
        // below and ahead.
        ExpectNear(wheel, c.wheelForce, 0.1f);
        ExpectNear(bike, c.bikeForce, 0.1f);
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&rig));
    }
}

TEST_F(MotoWheelCustomTest, ContactWeightsFollowWhereThePointLies) {
    RigOptions options;
    options.ground = Ground::BelowAndAhead;
    Rig(options);
    Steps(4);
    ASSERT_EQ(wheel_->forcePoints().size(), 2u);
    float below = 0, ahead = 0;
    for (const MotoWheelCustom::ForcePoint& point : wheel_->forcePoints()) {
        (point.point.y > 0.5f ? ahead : below) = point.force;
    }
    EXPECT_NEAR(below, 0.5625f, 5e-3f);
    EXPECT_NEAR(ahead, 1, 5e-3f);
    ExpectNear(wheel_->throttleVector(), kClimb, 5e-3f);
}

TEST_F(MotoWheelCustomTest, AStepWithoutContactsPushesNothingAndKeepsTheDirection) {
    Rig({});
    wheel_->UpdatePower(10);
    wheel_->UpdateDrag(3);
    GatherThenLift();
    Steps(1);
    const Vector3 push = wheel_->throttleVector();
    ExpectNear(push, Vector3(0, 0, 1), 0.01f);
    wheelBody_->set_velocity(Vector3(0, 0, 2));
    Vector3 wheel, bike;
    StepForces(wheel, bike);
    EXPECT_FALSE(wheel_->inContact());
    EXPECT_EQ(wheel_->contactCount(), 0);
    ExpectNear(wheel, Vector3::zero, 1e-5f);
    EXPECT_EQ(wheel_->throttleVector(), push);
}

TEST_F(MotoWheelCustomTest, AWheelHeldUnderThrottleGetsTheExtraPushAfterHalfASecond) {
    RigOptions options;
    options.frozen = true;
    Rig(options);
    wheel_->UpdatePower(1);
    float anchor = -1;
    // Held for a second, then free to roll on.
    for (int32_t step = 0; step < 100; ++step) {
        if (step == 50) wheelBody_->set_constraints(Engine::RigidbodyConstraints::None);
        Steps(1);
        if (!wheel_->inContact()) continue;
        const float now = Engine::Time::fixedTime();
        if (anchor < 0) anchor = now;
        const float since = now - anchor;
        SCOPED_TRACE(since);
        if (since <= 0.5f + 1e-4f) {
            EXPECT_FALSE(wheel_->extraBoost());
            EXPECT_NEAR(wheel_->throttleVector().magnitude(), 1, 1e-4f);
        } else if (since < 1.5f - 1e-4f) {
            EXPECT_TRUE(wheel_->extraBoost());
            EXPECT_NEAR(wheel_->throttleVector().magnitude(), 2 + (since - 0.5f), 1e-3f);
        } else if (since > 1.5f + 1e-4f) {
            // It rolled away from where it stuck: moving again.
            EXPECT_FALSE(wheel_->extraBoost());
            EXPECT_NEAR(wheel_->throttleVector().magnitude(), 1, 1e-4f);
        }
    }
    EXPECT_GT(wheelBody_->position().z, 0.01f);
}

TEST_F(MotoWheelCustomTest, ReleasingTheThrottleEndsTheExtraPushAtOnce) {
    RigOptions options;
    options.frozen = true;
    Rig(options);
    wheel_->UpdatePower(1);
    Steps(40);
    ASSERT_TRUE(wheel_->extraBoost());
    wheel_->UpdatePower(0);
    Steps(1);
    EXPECT_FALSE(wheel_->extraBoost());
    EXPECT_NEAR(wheel_->throttleVector().magnitude(), 1, 1e-4f);
}

TEST_F(MotoWheelCustomTest, AMissingHeadingPointIsReportedOnceAndNothingIsPushed) {
    RigOptions options;
    options.heading = false;
    Rig(options);
    wheel_->UpdatePower(10);
    GatherThenLift();
    Vector3 wheel, bike;
    StepForces(wheel, bike);
    ExpectNear(wheel, Vector3::zero, 1e-5f);
    Steps(3);
    EXPECT_EQ(Count(Engine::LogType::Error, "MotoWheelCustom: _bikeDirectionFrom is not set"), 1);
}

// The visible wheel under the contact model: the wheel slides along z at a velocity set each
// frame (only its z position is free), the graphics child shows the turn.
class WheelSpinTest : public MotoWheelCustomTest {
protected:
    void SpinRig(Ground ground, const std::string& collider = "sphere") {
        RigOptions options;
        options.ground = ground;
        options.collider = collider;
        options.graphics = true;
        Rig(options);
        wheelBody_->set_constraints(Engine::RigidbodyConstraints::FreezePositionX |
                                    Engine::RigidbodyConstraints::FreezePositionY |
                                    Engine::RigidbodyConstraints::FreezeRotation);
    }
    // Slides the wheel at `dz` per frame for one frame; the signed degrees the graphics turned
    // about its x axis, and in `moved` how far the wheel went.
    float Roll(float dz, float* moved = nullptr) {
        Engine::Transform& graphics = Child(*rig_, "Wheel/Graphics").transform();
        const Engine::Quaternion before = graphics.localRotation();
        const float z = wheelBody_->position().z;
        wheelBody_->set_velocity(Vector3(0, 0, dz / kStep));
        Steps(1);
        if (moved != nullptr) *moved = std::abs(wheelBody_->position().z - z);
        const Engine::Quaternion turn = Engine::Quaternion::Inverse(before) * graphics.localRotation();
        return 2 * std::asin(std::clamp(turn.x, -1.0f, 1.0f)) * 57.29578f;
    }
};

// Metres rolled to degrees of a unit wheel.
constexpr float kDegreesPerMetre = 57.295776f;

TEST_F(WheelSpinTest, AWheelOnTheGroundTurnsByTheDistanceOverItsRadius) {
    SpinRig(Ground::Below);
    for (int32_t frame = 0; frame < 3; ++frame) Roll(0);
    float moved = 0;
    const float forward = Roll(0.1f, &moved);
    EXPECT_TRUE(wheel_->inContact());
    EXPECT_GT(moved, 0.05f);
    EXPECT_NEAR(forward, moved * kDegreesPerMetre / 0.5f, 1e-2f);
    EXPECT_NEAR(wheel_->rpm(), moved * kDegreesPerMetre / 0.5f / 360, 1e-4f);
    const float back = Roll(-0.05f, &moved);
    EXPECT_NEAR(back, -moved * kDegreesPerMetre / 0.5f, 1e-2f);
}

TEST_F(WheelSpinTest, AFreeWheelSlowsToRestOverFiveSecondsAndBrakingStopsIt) {
    SpinRig(Ground::None);
    wheel_->UpdatePower(1);
    Roll(0.1f);
    wheel_->UpdatePower(0);
    // In the air it turns by the distance (in degrees of a unit wheel) and slows down with the
    // seconds spun without throttle: (1 - (0.2 t)^0.4).
    const float moved = 0.1f * kDegreesPerMetre;
    float previous = Roll(0.1f);
    EXPECT_NEAR(previous, moved, 1e-2f);
    for (int32_t frame = 1; frame < 260; ++frame) {
        const float angle = Roll(0.1f);
        const float spun = static_cast<float>(frame) * kStep;
        const float factor = std::clamp(1 - std::pow(0.2f * spun, 0.4f), 0.0f, 1.0f);
        SCOPED_TRACE(spun);
        EXPECT_NEAR(angle, moved * factor, 1e-2f);
        EXPECT_LE(angle, previous + 1e-3f);
        previous = angle;
    }
    EXPECT_EQ(previous, 0);

    wheel_->UpdatePower(1);
    Roll(0.1f);
    wheel_->UpdatePower(0);
    EXPECT_GT(Roll(0.1f), 1);
    wheel_->UpdateBrake(1);
    Roll(0.1f);
    EXPECT_EQ(Roll(0.1f), 0);
    EXPECT_EQ(wheel_->damper(), 2147483648.0f);
}

TEST_F(WheelSpinTest, AWheelWithoutRoundColliderSpinsAsInTheAirAndSaysSoOnce) {
    SpinRig(Ground::Below, "box");
    EXPECT_EQ(wheel_->colliderRadius(), 0);
    for (int32_t frame = 0; frame < 3; ++frame) Roll(0);
    float moved = 0;
    const float angle = Roll(0.1f, &moved);
    EXPECT_TRUE(wheel_->inContact());
    EXPECT_TRUE(std::isfinite(wheel_->rpm()));
    EXPECT_NEAR(angle, moved * kDegreesPerMetre, 1e-2f);
    Roll(0.1f);
    EXPECT_EQ(Count(Engine::LogType::Warning,
                    "MotoWheelCustom: no sphere or capsule collider, the wheel spins as in the air"),
              1);
}

}  // namespace MotoWheelCustomTests
}  // namespace BikeTests

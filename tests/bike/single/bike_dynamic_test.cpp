/*
 * Tests BikeDynamic by stepping the physics engine and comparing the resulting velocities with
 * values worked out by hand. Make builds a small bike in the scene, calls such as UpdateInput and
 * Kill change its state, and Frames runs the steps in which forces show up in the bodies. The rig
 * starts without gravity or drag, so a change of velocity can be put down to the call being
 * tested. The climbing tests swap the rig's settable wheels for physical ones that have to touch
 * slopes.
 */
#include "bike/single/bike_dynamic.h"
#include "engine/core/log_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bike/bike_data.h"
#include "bike/layer.h"
#include "bike/single/single_body_fixture.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/physics/joint.h"

namespace SingleBodyTests {
namespace BikeDynamicTests {

using Corvel::Brolt::BikeDynamic;
using Corvel::Brolt::BikeDynamicInput;
using Engine::Quaternion;
using Engine::RigidbodyConstraints;

// Never finishes by itself, so a drop in runningRoutineCount means that the routine was stopped.
Engine::Routine Forever() {
    while (true) co_yield nullptr;
}

// A bike body at (0, 5, 0) without gravity or drag; two wheel nodes below it whose grounding
// the test sets, a rider body on a configurable joint, and a centre-of-mass marker.
class BikeDynamicTest : public SingleBodyTest {
protected:
    // Plain pointers into one bike's scene tree. They own nothing and dangle once root is
    // destroyed.
    struct Rig {
        SceneNode* root = nullptr;
        BikeDynamic* bike = nullptr;
        Rigidbody* body = nullptr;
        GroundedWheel* front = nullptr;
        GroundedWheel* rear = nullptr;
        Engine::ConfigurableJoint* riderJoint = nullptr;
    };

    // With withReferences false the bike's own fields stay unset, but the nodes are still built
    // and the returned Rig still points at them.
    Rig Make(bool withReferences = true) {
        Rig rig;
        SceneNode& root = SceneNode::Create("Bike");
        // The node stays inactive while it is put together, because BikeDynamic is added before
        // its references are assigned and reads them on activation. Activated too early, it would
        // log them as missing and end up with an empty wheel list.
        root.SetActive(false);
        root.transform().set_position(Vector3(0, 5, 0));
        rig.root = &root;
        rig.body = &root.AddComponent<Rigidbody>();
        rig.body->set_useGravity(false);
        rig.body->set_angularDrag(0.0f);
        rig.body->set_mass(100.0f);
        root.AddComponent<Engine::BoxCollider>().set_size(Vector3(0.4f, 0.6f, 1.6f));
        rig.bike = &root.AddComponent<BikeDynamic>();
        const auto child = [&](const char* name, const Vector3& local) -> SceneNode& {
            SceneNode& node = SceneNode::Create(name);
            node.transform().SetParent(&root.transform(), false);
            node.transform().set_localPosition(local);
            return node;
        };
        SceneNode& front = child("Front", Vector3(0, -0.5f, 0.8f));
        SceneNode& rear = child("Rear", Vector3(0, -0.5f, -0.8f));
        SceneNode& marker = child("Center", Vector3(0, -0.2f, 0.1f));
        SceneNode& rider = child("Rider", Vector3(0, 0.8f, 0));
        Rigidbody& riderBody = rider.AddComponent<Rigidbody>();
        riderBody.set_useGravity(false);
        // Starts as Interpolate so that a later None shows the bike changed it.
        riderBody.set_interpolation(Engine::RigidbodyInterpolation::Interpolate);
        rig.riderJoint = &rider.AddComponent<Engine::ConfigurableJoint>();
        rig.riderJoint->set_connectedBody(rig.body);
        rig.front = &front.AddComponent<GroundedWheel>();
        rig.rear = &rear.AddComponent<GroundedWheel>();
        if (withReferences) {
            rig.bike->_frontWheel = rig.front;
            rig.bike->_rearWheel = rig.rear;
            rig.bike->_centerOfMass = &marker.transform();
            rig.bike->_riderJoint = rig.riderJoint;
            // A straight line from 0.3 at tilt -1 to -0.1 at tilt 1, which is 0.1 - 0.2 × tilt.
            rig.bike->_riderY = Engine::AnimationCurve::Linear(-1.0f, 0.3f, 1.0f, -0.1f);
        }
        root.SetActive(true);
        return rig;
    }
};

TEST_F(BikeDynamicTest, CreationShapesTheBodyAndTheFirstFrameStopsInterpolation) {
    Rig rig = Make();
    // A solid box of this size and mass would have about 100 / 12 × (0.6² + 1.6²) = 24.3 about x,
    // so 15 tells a tensor set by the bike from a derived one. Infinite moments about y and z
    // leave pitch as the one turn a torque can cause.
    EXPECT_EQ(rig.body->inertiaTensor().x, 15.0f);
    EXPECT_EQ(rig.body->inertiaTensor().y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(rig.body->inertiaTensor().z, std::numeric_limits<float>::infinity());
    EXPECT_EQ(rig.body->maxAngularVelocity(), 4.0f);
    ExpectNear(rig.body->centerOfMass(), Vector3(0, -0.2f, 0.1f), 1e-6f);
    ASSERT_EQ(rig.bike->wheels().size(), 2u);
    EXPECT_EQ(rig.bike->wheels()[0].get(), rig.front);
    EXPECT_EQ(rig.bike->wheels()[1].get(), rig.rear);
    EXPECT_EQ(rig.bike->frontWheel(), rig.front);
    EXPECT_EQ(rig.bike->rearWheel(), rig.rear);

    Frames();
    // The two are the root's body and the rider's, the only ones Make adds.
    ASSERT_EQ(rig.bike->bodies().size(), 2u);
    for (const auto& body : rig.bike->bodies()) {
        EXPECT_EQ(body->interpolation(), Engine::RigidbodyInterpolation::None) << body->sceneNode().name();
    }
}

TEST_F(BikeDynamicTest, InputGoesToTheWheelsAndLastInputNeverCarriesNitro) {
    Rig rig = Make();
    rig.bike->UpdateInput(BikeDynamicInput{5.0f, 0.0f, 1.0f, 0.25f});
    // The 5 passed as the first field comes back as 0 while the other three are kept. Both wheels
    // get the third field as motor input and the fourth as brake input.
    EXPECT_EQ(rig.bike->lastInput(), (BikeDynamicInput{0.0f, 0.0f, 1.0f, 0.25f}));
    for (const GroundedWheel* wheel : {rig.front, rig.rear}) {
        EXPECT_EQ(wheel->motorInput, 1.0f);
        EXPECT_EQ(wheel->brakeInput, 0.25f);
    }
    // The overload with a leading bool keeps the jump flag apart from lastInput, whose first field
    // stays 0.
    rig.bike->UpdateInput(true, -0.5f, 0.0f, 1.0f);
    EXPECT_EQ(rig.bike->lastInput(), (BikeDynamicInput{0.0f, -0.5f, 0.0f, 1.0f}));
    EXPECT_TRUE(rig.bike->jump());
}

// The couple turns the body about x by 2 × strength × dt per step, whatever its mass and
// inertia, and never moves its centre; it is 1.3 times stronger with both wheels up.
TEST_F(BikeDynamicTest, TiltCoupleIsStrongerInTheAir) {
    struct Case {
        const char* what;
        bool front, rear;
        float tilt;
        float strength;  // the couple's torque per unit of tilt force
    };
    const Case cases[] = {
        {"both wheels up", false, false, 1.0f, 1.3f},
        {"only the rear down", false, true, 1.0f, 1.0f},
        {"only the front down", true, false, -1.0f, 1.0f},
        {"both down", true, true, 0.5f, 1.0f},
        {"no tilt", false, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Rig rig = Make();
        rig.front->SetGrounded(c.front);
        rig.rear->SetGrounded(c.rear);
        // Gets the first frame's work done before the baseline velocity is read, so the next frame
        // shows the tilt alone.
        Frames();
        const Vector3 velocity = rig.body->velocity();
        rig.bike->UpdateInput(false, c.tilt, 0.0f, 0.0f);
        Frames();
        // With tilt 1 and both wheels up the rate is 2 × 12 × 1 × 1.3 = 31.2 times dt; with tilt
        // 0.5 and both down it is 12 times dt. One wheel on the ground is enough for the normal
        // strength.
        EXPECT_NEAR(rig.body->angularVelocity().x, 2.0f * 12.0f * c.tilt * c.strength * kDt, 1e-4f) << c.what;
        ExpectNear(rig.body->velocity(), velocity, 1e-5f, c.what);
        // The next case builds its bike at the same place, and two overlapping boxes would push
        // each other apart.
        Engine::Object::DestroyImmediate(rig.root);
    }
}

TEST_F(BikeDynamicTest, CoupleActsAtAnyPointWithTheSameTurnAndNoPush) {
    Rigidbody& body = Sphere("body", Vector3(0, 0, 0));
    body.set_useGravity(false);
    body.set_mass(50.0f);
    body.set_angularDrag(0.0f);
    body.set_inertiaTensor(Vector3(3, 3, 3));
    // The points differ in height and along z, yet each call adds 2 × 2 × dt, 8 × dt in total.
    // Neither the mass of 50 nor the inertia of 3 enters that sum.
    BikeDynamic::AddXTorqueAtPosition(body, 2.0f, Vector3(0, 0.8f, 0));
    BikeDynamic::AddXTorqueAtPosition(body, 2.0f, Vector3(0, -3.0f, 5.0f));
    Frames();
    // Positive pitches the nose (+z) down: about +x in the engine's axes.
    EXPECT_NEAR(body.angularVelocity().x, 2.0f * 2 * 2.0f * kDt, 1e-5f);
    ExpectNear(body.velocity(), Vector3::zero, 1e-6f);
}

// The four tilts give heights of 0.3, 0.1, 0 and -0.1. No frame runs before the check, so
// UpdateInput has to move the target itself.
TEST_F(BikeDynamicTest, RiderJointTargetFollowsTheLean) {
    Rig rig = Make();
    for (const float tilt : {-1.0f, 0.0f, 0.5f, 1.0f}) {
        rig.bike->UpdateInput(false, tilt, 0.0f, 0.0f);
        ExpectNear(rig.riderJoint->targetPosition(), Vector3(0, 0.1f - 0.2f * tilt, 0), 1e-6f);
    }
}

TEST_F(BikeDynamicTest, ForceBrakeOpposesTheVelocityAsAPlainForce) {
    Rig rig = Make();
    rig.body->set_velocity(Vector3(0, 2, 10));
    Frames();
    // Unlike the tilt couple, this force is divided by the mass: 50 / 100 takes a share of 0.5 ×
    // dt from every velocity component, so the direction stays the same.
    rig.bike->ForceBrake(50.0f);
    Frames();
    // -velocity × 50 N on 100 kg for one step.
    ExpectNear(rig.body->velocity(), Vector3(0, 2, 10) * (1.0f - 0.5f * kDt), 1e-4f);
}

TEST_F(BikeDynamicTest, KillFreesTheBikeOnceOnTheWheelLayer) {
    Rig rig = Make();
    SceneNode& hidden = SceneNode::Create("Hidden");
    hidden.transform().SetParent(&rig.root->transform(), false);
    Rigidbody& hiddenBody = hidden.AddComponent<Rigidbody>();
    hidden.SetActive(false);
    const auto frozen = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                        RigidbodyConstraints::FreezeRotationZ;
    // Passing true includes the inactive body, so it starts out frozen as well; otherwise its
    // check after Kill would have nothing to compare.
    for (Rigidbody* body : rig.root->GetComponentsInChildren<Rigidbody>(true)) body->set_constraints(frozen);
    rig.body->set_useGravity(true);
    rig.bike->StartRoutine(Forever());
    rig.bike->UpdateInput(false, 0.0f, 1.0f, 0.5f);
    Frames();

    rig.bike->Kill();
    EXPECT_TRUE(rig.bike->killed());
    EXPECT_EQ(rig.bike->runningRoutineCount(), 0);
    // Throttle was 1 and brake 0.5 before the call, so these zeros come from Kill and are not
    // starting values.
    EXPECT_EQ(rig.bike->torque(), 0.0f);
    EXPECT_EQ(rig.bike->brakes(), 0.0f);
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(rig.riderJoint->sceneNode().GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(hiddenBody.constraints(), frozen) << "an inactive body is not the bike's";
    ExpectNear(rig.body->centerOfMass(), Vector3::zero, 0.0f);
    EXPECT_EQ(rig.root->layer(), 9);
    // Number and constant are both checked, so renumbering Layer::Wheel makes this test fail.
    EXPECT_EQ(rig.root->layer(), Corvel::Brolt::Layer::Wheel);

    // A second kill changes nothing that changed since.
    rig.root->set_layer(0);
    rig.body->set_constraints(frozen);
    rig.body->set_centerOfMass(Vector3(0, 1, 0));
    rig.bike->UpdateInput(false, 0.0f, 1.0f, 1.0f);
    rig.bike->StartRoutine(Forever());
    // The values set above differ from what the first Kill left, so a repeated step would show. A
    // killed bike still records input and can start routines, hence the torque of 1 and the one
    // running routine below.
    rig.bike->Kill();
    EXPECT_EQ(rig.root->layer(), 0);
    EXPECT_EQ(rig.body->constraints(), frozen);
    EXPECT_EQ(rig.body->centerOfMass(), Vector3(0, 1, 0));
    EXPECT_EQ(rig.bike->torque(), 1.0f);
    EXPECT_EQ(rig.bike->runningRoutineCount(), 1);

    // Once free, a killed bike falls and drifts sideways.
    rig.root->set_layer(Corvel::Brolt::Layer::Wheel);
    // The constraints were frozen again for the second Kill, and FreezePositionX would hold the
    // sideways drift at 0.
    rig.body->set_constraints(RigidbodyConstraints::None);
    rig.body->set_velocity(Vector3(1, 0, 0));
    const Vector3 start = rig.body->position();
    Frames(10);
    EXPECT_LT(rig.body->position().y, start.y - 0.1f);
    EXPECT_GT(rig.body->position().x, start.x + 0.1f);
}

TEST_F(BikeDynamicTest, MissingReferencesLogOnceAndAreSkipped) {
    Rig rig = Make(false);
    // Counted before a frame has run: activation alone reports the unset references.
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamic: _centerOfMass is not set"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamic: _frontWheel is not set"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamic: _rearWheel is not set"), 1);
    EXPECT_TRUE(rig.bike->wheels().empty());
    EXPECT_EQ(rig.bike->frontWheel(), nullptr);
    // The automatic centre: the box's centroid.
    ExpectNear(rig.body->centerOfMass(), Vector3::zero, 1e-6f);

    // No wheels to drive or lean against: the lean is the airborne one.
    rig.bike->UpdateInput(false, 1.0f, 1.0f, 0.0f);
    Frames();
    EXPECT_NEAR(rig.body->angularVelocity().x, 2.0f * 12.0f * 1.3f * kDt, 1e-4f);

    Corvel::Brolt::BikeData data;
    // Called twice so that a message repeated on each call would be counted as 2.
    for (int i = 0; i < 2; ++i) rig.bike->CalculateStats(data);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamic: speedInfo is not set"), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "BikeDynamic: powerInfo is not set"), 1);
    // Three errors from activation and two from CalculateStats; the unset rider joint is skipped
    // without a message.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 5u);
}

// The climbing push: the front wheel touches a slope (normal n) and the rear wheel has left
// the ground, keeping its last contact with the flat ground (normal up). Leaning forward
// pushes the rear wheel with up × 12 × -2.5 × the bike's mass and leans 1.25 times harder.
struct ClimbCase {
    const char* what;
    float slopeDegrees;  // the front slope's turn about x; its normal's z is -sin
    float tilt;
    int32_t ageSteps;  // steps since the front wheel left the slope (0: still on it)
    bool push;
};

class BikeDynamicClimbTest : public BikeDynamicTest, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(BikeDynamicClimbTest, PushNeedsARecentFrontContactFacingBackAndUp) {
    const ClimbCase& c = GetParam();
    Rig rig = Make();
    // Real wheels: the rig's marker wheels stay as they are, the bike leans on these.
    Rigidbody& frontBody = Sphere("FrontWheel", Vector3(0, 0.55f, 3));
    // Stands 20 units to the side, so the flat ground can be removed without disturbing the front
    // wheel's contact with the slope.
    Rigidbody& rearBody = Sphere("RearWheel", Vector3(20, 0.55f, 0));
    auto& front = frontBody.sceneNode().AddComponent<Corvel::Brolt::BikePhysicalWheel>();
    auto& rear = rearBody.sceneNode().AddComponent<Corvel::Brolt::BikePhysicalWheel>();
    rig.bike->_frontWheel = &front;
    rig.bike->_rearWheel = &rear;
    // At -37 degrees the normal is about (0, 0.80, -0.60), up and towards the rear. At -50 its
    // backward part of 0.77 outweighs the upward 0.64, and at -10 the backward part is only 0.17.
    const Quaternion turn = Quaternion::AngleAxis(c.slopeDegrees, Vector3::right);
    // The slope is set half a unit from the wheel's centre along its own normal, so the wheel
    // meets it in the same way at every angle.
    SceneNode& slope = Slope(frontBody.position() - (turn * Vector3::up) * 0.5f, turn);
    SceneNode& ground = Slope(Vector3(20, 0, 0), Quaternion::identity);
    frontBody.set_useGravity(false);
    frontBody.set_velocity(-(turn * Vector3::up) * 2.0f);  // pressed onto the slope
    rearBody.set_velocity(Vector3(0, -2, 0));
    Frames(3);
    ASSERT_TRUE(front.isGrounded()) << c.what;
    ASSERT_TRUE(rear.isGrounded()) << c.what;
    ExpectNear(front.lastCollision()->GetContact(0).normal, turn * Vector3::up, 1e-3f, c.what);
    // The rear wheel leaves the ground and floats.
    Engine::Object::DestroyImmediate(&ground);
    rearBody.set_useGravity(false);
    rearBody.set_velocity(Vector3::zero);
    if (c.ageSteps > 0) Engine::Object::DestroyImmediate(&slope);
    // At least one step runs even for age 0, because the rear wheel must register the loss of its
    // ground while the front one stays on the slope.
    Frames(std::max(c.ageSteps, 1));
    ASSERT_FALSE(rear.isGrounded());
    // Speeds left over from the setup steps are cleared, so the values read below come from a
    // single step of input.
    rearBody.set_velocity(Vector3::zero);
    rig.body->set_angularVelocity(Vector3::zero);
    const bool frontDown = front.isGrounded();

    rig.bike->UpdateInput(false, c.tilt, 0.0f, 0.0f);
    Frames();
    // 12 × 2.5 × 100 is 3000 N downwards, which gives a 1 kg wheel a speed of -3000 × dt in one
    // step.
    const float pushed = c.push ? -12.0f * 2.5f * 100.0f * kDt : 0.0f;  // rear wheel's 1 kg
    EXPECT_NEAR(rearBody.velocity().y, pushed, 1e-3f) << c.what;
    // The factors multiply. A push with the front wheel still down gives 1.25; just after it left
    // the slope 1.3 × 1.25 = 1.625, or 39 × dt at tilt 1; once the contact is too old only 1.3
    // remains.
    const float lean = (frontDown ? 1.0f : 1.3f) * (c.push ? 1.25f : 1.0f);
    EXPECT_NEAR(rig.body->angularVelocity().x, 2.0f * 12.0f * c.tilt * lean * kDt, 1e-4f) << c.what;
}

// The first two cases push. The others each break one condition: the age of the contact, the
// direction of the lean, or the direction of the slope's normal.
INSTANTIATE_TEST_SUITE_P(Cases, BikeDynamicClimbTest,
                         ::testing::Values(ClimbCase{"a slope facing back and up", -37.0f, 1.0f, 0, true},
                                           ClimbCase{"left the slope 0.06 s ago", -37.0f, 1.0f, 3, true},
                                           ClimbCase{"left the slope 0.12 s ago", -37.0f, 1.0f, 7, false},
                                           ClimbCase{"leaning back", -37.0f, -1.0f, 0, false},
                                           ClimbCase{"flat ground ahead", 0.0f, 1.0f, 0, false},
                                           ClimbCase{"a slope facing forward", 37.0f, 1.0f, 0, false},
                                           ClimbCase{"steeper than 45 degrees", -50.0f, 1.0f, 0, false},
                                           ClimbCase{"too flat to face back", -10.0f, 1.0f, 0, false}));

TEST_F(BikeDynamicTest, NeedTiltIsFalseForAWheelThatNeverTouched) {
    Rig rig = Make();
    // At game time 0 a wheel that never touched anything passes the time test.
    EXPECT_EQ(Engine::Time::time(), 0.0f);
    // Has to come before the first Frames call. Once time has moved on, the time test could reject
    // the wheel by itself and the lack of a contact would go untested.
    EXPECT_FALSE(rig.bike->NeedTilt(rig.front, 0.1f, -0.2f));
    EXPECT_FALSE(rig.bike->NeedTilt(nullptr, 0.1f, -0.2f));
    rig.bike->UpdateInput(false, 1.0f, 0.0f, 0.0f);
    Frames();
    // This is the airborne rate without the climbing factor of 1.25, so wheels that never touched
    // anything cause no push.
    EXPECT_NEAR(rig.body->angularVelocity().x, 2.0f * 12.0f * 1.3f * kDt, 1e-4f);
}

}  // namespace BikeDynamicTests
}  // namespace SingleBodyTests

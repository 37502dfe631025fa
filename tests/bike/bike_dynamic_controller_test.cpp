#include "bike/dynamics/bike_dynamic_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bike/bike_data.h"
#include "bike/dynamics/bike_physical_wheel.h"
#include "bike/dynamics/bike_wheel_cmp.h"
#include "bike/dynamics/i_bike_dynamic_component.h"
#include "bike/dynamics/i_bike_dynamic_stat.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/support/dynamics_parts.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/vector_expect.h"

namespace BikeTests {
namespace BikeDynamicControllerTests {

using Corvel::Brolt::BikeData;
using Corvel::Brolt::BikeDynamicController;
using Corvel::Brolt::BikeDynamicInput;
using Corvel::Brolt::BikePhysicalWheel;
using Corvel::Brolt::IBikeDynamicComponent;
using Corvel::Brolt::IBikeDynamicStat;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::Vector3;

// Parts that write what they are asked into one log, as "<label>.<call>".
class LoggingComponent : public Engine::Behaviour, public IBikeDynamicComponent {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    void DynamicUpdate(const BikeDynamicInput& input) override {
        // std::to_string prints a float with six decimals, so a torque of 1 is logged as
        // "input1.000000".
        log->push_back(label + ".input" + std::to_string(input.torque));
    }
};

class LoggingStat : public Engine::Behaviour, public IBikeDynamicStat {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    void CalculateStats(const BikeData&) override { log->push_back(label + ".calculate"); }
    void ReleaseStats() override { log->push_back(label + ".release"); }
};

// Implements both interfaces on one component, so the same object must be reached by the input
// pass and by the stat pass.
class LoggingPart : public Engine::Behaviour, public IBikeDynamicComponent, public IBikeDynamicStat {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    void DynamicUpdate(const BikeDynamicInput& input) override {
        log->push_back(label + ".input" + std::to_string(input.torque));
    }
    void CalculateStats(const BikeData&) override { log->push_back(label + ".calculate"); }
    void ReleaseStats() override { log->push_back(label + ".release"); }
};

// Compares bytes because == would accept 0 for -0. The controller has to hand back the record
// unchanged, sign of zero and tiny values included.
bool SameBits(const BikeDynamicInput& a, const BikeDynamicInput& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using TestSupport::ExpectNear;

class BikeDynamicControllerTest : public DynamicsPartsTest {
protected:
    template <typename T>
    T& Add(SceneNode& node, const std::string& label) {
        // Label and log are set after the component joins the node, so a part must not be called
        // before this returns: its log pointer is still null until then.
        T& part = node.AddComponent<T>();
        part.label = label;
        part.log = &log_;
        return part;
    }
    // A bike body without gravity or drag at the origin, driven by a controller.
    SceneNode& Body(const std::string& extra = "") {
        // `extra` lands inside the controller's JSON object, right after its type, so a non-empty
        // value must start with a comma. Gravity and angular drag are off so that a set velocity
        // changes through the controller alone.
        return Spawn(R"({"name": "Bike", "components": [
            {"type": "Engine.Rigidbody,Engine", "fields": {"mass": 4, "useGravity": false, "angularDrag": 0}},
            {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt")" +
                     extra + "}]}");
    }

    // Shared by the parts of a test, so the order of calls across different parts can be read from
    // it.
    std::vector<std::string> log_;
};

TEST_F(BikeDynamicControllerTest, CollectsActivePartsInSceneTreeOrderAndDrivesThemInThatOrder) {
    SceneNode& root = SceneNode::Create("Bike");
    // The root stays inactive until the tree and the controller are in place, so activation meets
    // a finished tree and not a half-built one.
    root.SetActive(false);
    Add<LoggingPart>(root, "root");
    SceneNode& a = SceneNode::Create("A");
    a.transform().SetParent(&root.transform(), false);
    Add<LoggingComponent>(a, "a");
    SceneNode& a1 = SceneNode::Create("A1");
    a1.transform().SetParent(&a.transform(), false);
    Add<LoggingPart>(a1, "a1");
    SceneNode& off = SceneNode::Create("Off");
    off.transform().SetParent(&root.transform(), false);
    Add<LoggingPart>(off, "off");
    off.SetActive(false);
    SceneNode& c = SceneNode::Create("C");
    c.transform().SetParent(&root.transform(), false);
    Add<LoggingStat>(c, "c");
    auto& controller = root.AddComponent<BikeDynamicController>();
    root.SetActive(true);

    controller.UpdateInput({0, 0, 1, 0});
    // Order is parent before child and a whole branch before the next sibling: root, a, a1, then
    // c. Here c is missing because it takes no input, and "off" because its node is inactive.
    EXPECT_EQ(log_, (std::vector<std::string>{"root.input1.000000", "a.input1.000000", "a1.input1.000000"}));
    log_.clear();
    controller.CalculateStats(BikeData());
    // Release follows directly after calculate for the same part, before the next part calculates.
    // Part a has no stat interface and is passed over.
    EXPECT_EQ(log_, (std::vector<std::string>{"root.calculate", "root.release", "a1.calculate", "a1.release",
                                              "c.calculate", "c.release"}));
}

TEST_F(BikeDynamicControllerTest, LastInputIsExactlyTheRecordLastGiven) {
    SceneNode& root = SceneNode::Create("Bike");
    auto& controller = root.AddComponent<BikeDynamicController>();
    EXPECT_EQ(controller.dynamicComponentCount(), 0);
    EXPECT_EQ(controller.dynamicStatCount(), 0);
    EXPECT_EQ(controller.frontWheel(), nullptr);
    EXPECT_EQ(controller.rearWheel(), nullptr);
    // Values such as -3 and 7.5 come back as given, so the controller stores its input without
    // clamping. The first record holds a negative zero and a value below the smallest normal
    // float.
    const BikeDynamicInput inputs[] = {{1, -0.0f, 1e-40f, 0.25f}, {-3, 7.5f, -1, 1}, {0, 0, 0, 0}};
    for (const BikeDynamicInput& input : inputs) {
        controller.UpdateInput(input);
        EXPECT_TRUE(SameBits(controller.lastInput(), input));
    }
    // With no parts collected this has nothing to call and must simply return.
    controller.CalculateStats(BikeData());
    EXPECT_EQ(&controller.transform(), &root.transform());
}

TEST_F(BikeDynamicControllerTest, PartsDestroyedMeanwhileAreSkipped) {
    SceneNode& root = SceneNode::Create("Bike");
    root.SetActive(false);
    auto& first = Add<LoggingPart>(root, "first");
    Add<LoggingPart>(root, "second");
    auto& controller = root.AddComponent<BikeDynamicController>();
    root.SetActive(true);
    // The part goes away after the controller was activated with it in the tree, so the later
    // input must pass over it and still reach the second part.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&first));
    controller.UpdateInput({0, 0, 2, 0});
    EXPECT_EQ(log_, (std::vector<std::string>{"second.input2.000000"}));
}

TEST_F(BikeDynamicControllerTest, ForceBrakeIsMinusVelocityTimesTheFactorOnTheBody) {
    SceneNode& bike = Body();
    Steps(1);
    auto& body = *bike.GetComponent<Rigidbody>();
    // No x component here: the controller zeroes sideways velocity in a step, which would
    // otherwise show up beside the braking.
    body.set_velocity(Vector3(0, 3, -4));
    // The force is -2 · (0, 3, -4) = (0, -6, 8); on mass 4 that accelerates by (0, -1.5, 2). It
    // takes effect in the next step, hence the step before the check.
    bike.GetComponent<BikeDynamicController>()->ForceBrake(2);
    Steps(1);
    // A plain force: Δv = F / m · dt with m 4.
    ExpectNear(body.velocity(), Vector3(0, 3, -4) + Vector3(0, 3, -4) * (-2.0f / 4.0f * kStep), 1e-5f);
}

TEST_F(BikeDynamicControllerTest, WheelsAreTheWheelComponentsOfTheWheelNodesLookedUpOnEveryRead) {
    SceneNode& bike = Spawn(R"({"name": "Bike", "components": [
        {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt",
         "fields": {"_frontWheel": {"node": "Front"}, "_rearWheel": {"node": "Rear"}}}],
        "children": [{"name": "Front"},
                     {"name": "Rear", "components": [{"type": "Corvel.Brolt.BikeWheelCMP,Corvel.Brolt"}]}]})");
    auto& controller = *bike.GetComponent<BikeDynamicController>();
    // The front node is assigned but has no wheel component yet, so the result is null rather than
    // an error. Callers must expect null.
    EXPECT_EQ(controller.frontWheel(), nullptr);
    auto* rear = Child(bike, "Rear").GetComponent<Corvel::Brolt::BikeWheelCMP>();
    ASSERT_NE(controller.rearWheel(), nullptr);
    // The cast gives the address of the interface part of the component, which can differ from the
    // address of the component itself.
    EXPECT_EQ(controller.rearWheel(), static_cast<Corvel::Brolt::IBikeWheel*>(rear));
    EXPECT_EQ(&controller.rearWheel()->sceneNode(), &Child(bike, "Rear"));
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(rear));
    // A destroyed wheel must read as null at once, which holds because nothing found earlier is
    // reused.
    EXPECT_EQ(controller.rearWheel(), nullptr);
    // Wheels that join later are found, whether the node had none yet or lost its own.
    auto& replaced = Child(bike, "Rear").AddComponent<Corvel::Brolt::BikeWheelCMP>();
    EXPECT_EQ(controller.rearWheel(), static_cast<Corvel::Brolt::IBikeWheel*>(&replaced));
    auto& added = Child(bike, "Front").AddComponent<Corvel::Brolt::BikeWheelCMP>();
    EXPECT_EQ(controller.frontWheel(), static_cast<Corvel::Brolt::IBikeWheel*>(&added));
}

TEST_F(BikeDynamicControllerTest, CreationSetsTheBodiesTurningLimits) {
    // The fork's collider is centred at y 0.5, off the node's origin, so a centre of mass taken
    // from the collider would not be zero. That makes the zero expected below evidence that it was
    // set.
    SceneNode& bike = Spawn(R"({"name": "Bike", "components": [
        {"type": "Engine.Rigidbody,Engine"},
        {"type": "Corvel.Brolt.BikeDynamicController,Corvel.Brolt",
         "fields": {"_rider": {"node": "Rider"}, "_forks": [{"node": "Fork"}]}}],
        "children": [{"name": "Rider", "components": [{"type": "Engine.Rigidbody,Engine"}]},
                     {"name": "Fork", "localPosition": {"x": 0, "y": 1, "z": 0},
                      "components": [{"type": "Engine.Rigidbody,Engine"},
                                     {"type": "Engine.SphereCollider,Engine", "fields": {"center": {"x": 0, "y": 0.5, "z": 0}}}]}]})");
    const Rigidbody& body = *bike.GetComponent<Rigidbody>();
    // The limits differ by role: bike body and rider turn at up to 5 rad/s, forks at up to 1000.
    // The body's larger inertia about x makes it harder to pitch than to turn about the other
    // axes.
    EXPECT_EQ(body.inertiaTensor(), Vector3(5, 1, 1));
    EXPECT_EQ(body.maxAngularVelocity(), 5);
    const Rigidbody& fork = *Child(bike, "Fork").GetComponent<Rigidbody>();
    EXPECT_EQ(fork.maxAngularVelocity(), 1000);
    EXPECT_EQ(fork.inertiaTensor(), Vector3(1, 1, 1));
    EXPECT_EQ(fork.centerOfMass(), Vector3::zero);
    EXPECT_EQ(Child(bike, "Rider").GetComponent<Rigidbody>()->maxAngularVelocity(), 5);
}

TEST_F(BikeDynamicControllerTest, PinningKeepsOnlyTheTurnAboutXAndTheInPlaneVelocity) {
    SceneNode& bike = Body();
    Steps(1);
    auto& body = *bike.GetComponent<Rigidbody>();
    // Starts from a pure pitch, then adds spin and velocity on all three axes, so one step shows
    // both what is kept and what is removed.
    body.set_rotation(Quaternion::Euler(20, 0, 0));
    body.set_angularVelocity(Vector3(1.5f, 2, 3));
    body.set_velocity(Vector3(4, 5, 6));
    Steps(1);
    EXPECT_FLOAT_EQ(body.angularVelocity().x, 1.5f);
    EXPECT_EQ(body.angularVelocity().y, 0);
    EXPECT_EQ(body.angularVelocity().z, 0);
    // Sideways x is cleared while y and z stay exact, which relies on the body having no gravity.
    EXPECT_EQ(body.velocity(), Vector3(0, 5, 6));
    const Quaternion rotation = bike.transform().rotation();
    EXPECT_NEAR(rotation.y, 0, 1e-6f);
    EXPECT_NEAR(rotation.z, 0, 1e-6f);
    // 20 degrees plus one step at 1.5 rad/s.
    EXPECT_NEAR(bike.transform().eulerAngles().x, 20 + 1.5f * kStep * 57.29578f, 1e-3f);
}

// `expected` is `rotation` with y and z dropped and the remainder scaled back to unit length.
struct PinCase {
    const char* name;
    Quaternion rotation;
    Quaternion expected;
};

TEST_F(BikeDynamicControllerTest, PinnedRotationIsRenormalisedAndAHalfTurnBecomesTheIdentity) {
    // Makes (0, half, half, 0) a unit quaternion whose x and w are both 0.
    const float half = std::sqrt(0.5f);
    // In the second case 0.09 + 0.16 + 0.75 = 1; dropping y leaves 0.84, so x and w are divided by
    // √0.84, giving about 0.327 and 0.945. In the last three cases x and w are both 0, so nothing
    // remains to scale and dividing by the length would be a division by zero; the identity takes
    // its place.
    const PinCase cases[] = {
        {"turn about x only", Quaternion::Euler(30, 0, 0), Quaternion::Euler(30, 0, 0)},
        {"turn about y added", Quaternion(0.3f, 0.4f, 0, std::sqrt(1 - 0.25f)),
         Quaternion(0.3f / std::sqrt(0.84f), 0, 0, std::sqrt(0.75f) / std::sqrt(0.84f))},
        {"half turn about y", Quaternion(0, 1, 0, 0), Quaternion::identity},
        {"half turn about z", Quaternion(0, 0, 1, 0), Quaternion::identity},
        {"quarter turn about y and z", Quaternion(0, half, half, 0), Quaternion::identity},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNode& bike = Body();
        Steps(1);
        bike.GetComponent<Rigidbody>()->set_rotation(c.rotation);
        Steps(1);
        const Quaternion pinned = bike.transform().rotation();
        // Components are compared one by one, so the sign counts too: the negated quaternion is
        // the same rotation but would fail.
        EXPECT_NEAR(pinned.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(pinned.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(pinned.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(pinned.w, c.expected.w, 1e-5f);
        // Removed at once so that the next case starts with no other bike at the origin.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&bike));
    }
}

struct ClampCase {
    float input;
    float motor;
    float brake;
};

TEST_F(BikeDynamicControllerTest, PhysicalWheelClampsMotorAndBrakeInputs) {
    SceneNode& node = SceneNode::Create("Wheel");
    auto& wheel = node.AddComponent<BikePhysicalWheel>();
    wheel.motorFactor = 2;
    wheel.motorForce = 3;
    wheel.brakeFactor = 5;
    wheel.brakeForce = 7;
    // Motor input is limited to -1..1 and brake input to 0..1, then multiplied by factor and
    // force. Input 3 counts as 1: 1 · 2 · 3 = 6 and 1 · 5 · 7 = 35. Input -0.5 gives a motor of
    // -3, which is reverse drive, but a brake of 0.
    const ClampCase cases[] = {{3, 6, 35}, {1, 6, 35}, {0.5f, 3, 17.5f}, {0, 0, 0}, {-0.5f, -3, 0}, {-3, -6, 0}};
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.input);
        wheel.motorInput = c.input;
        wheel.brakeInput = c.input;
        EXPECT_FLOAT_EQ(wheel.currentMotor(), c.motor);
        EXPECT_FLOAT_EQ(wheel.currentBrake(), c.brake);
    }
    // This wheel has no Rigidbody, so its angular speed must read 0 instead of following a null
    // body.
    EXPECT_EQ(wheel.rigidbody(), nullptr);
    EXPECT_EQ(wheel.curentAngularSpeed(), 0);
}

TEST_F(BikeDynamicControllerTest, PhysicalWheelIsGroundedFromContactBeginAndStayAndKeepsTheLastContact) {
    // The box is 1 high and centred at y -0.5, so its top is at 0. The wheel, radius 0.5 at height
    // 0.6, hangs 0.1 above it, and being kinematic it does not fall until the test lets it.
    Spawn(R"({"name": "Ground", "localPosition": {"x": 0, "y": -0.5, "z": 0},
              "components": [{"type": "Engine.BoxCollider,Engine", "fields": {"size": {"x": 10, "y": 1, "z": 10}}}]})");
    SceneNode& node = Spawn(R"({"name": "Wheel", "localPosition": {"x": 0, "y": 0.6, "z": 0}, "components": [
        {"type": "Engine.Rigidbody,Engine", "fields": {"isKinematic": true}},
        {"type": "Engine.SphereCollider,Engine", "fields": {"radius": 0.5}},
        {"type": "Corvel.Brolt.BikePhysicalWheel,Corvel.Brolt"}]})");
    auto& wheel = *node.GetComponent<BikePhysicalWheel>();
    auto& body = *node.GetComponent<Rigidbody>();
    EXPECT_EQ(wheel.rigidbody(), &body);
    // The wheel raises its body's spin limit itself; the JSON sets none.
    EXPECT_EQ(body.maxAngularVelocity(), 10000);
    Steps(2);
    EXPECT_FALSE(wheel.isGrounded());
    EXPECT_FALSE(wheel.lastCollision().has_value());

    // From here the wheel falls onto the box; the 30 steps leave it time to land and rest there.
    body.set_isKinematic(false);
    Steps(30);
    ASSERT_TRUE(wheel.isGrounded());
    ASSERT_TRUE(wheel.lastCollision().has_value());
    EXPECT_EQ(wheel.lastCollision()->sceneNode()->name(), "Ground");
    EXPECT_FLOAT_EQ(wheel.lastCollisionTime(), Engine::Time::fixedTime());
    Steps(3);
    EXPECT_TRUE(wheel.isGrounded());
    // The clock has moved on three steps since the last check, so the time can match just if a
    // lasting contact keeps renewing it.
    EXPECT_FLOAT_EQ(wheel.lastCollisionTime(), Engine::Time::fixedTime());

    // Thrown upwards to break contact. The wheel stops being grounded but still remembers what it
    // touched last.
    body.set_velocity(Vector3(0, 20, 0));
    Steps(3);
    EXPECT_FALSE(wheel.isGrounded());
    ASSERT_TRUE(wheel.lastCollision().has_value());
    EXPECT_EQ(wheel.lastCollision()->sceneNode()->name(), "Ground");
    const float left = wheel.lastCollisionTime();
    EXPECT_LT(left, Engine::Time::fixedTime());
    // The last contact lies within the three steps since the launch: later than the launch itself,
    // earlier than now.
    EXPECT_GT(left, Engine::Time::fixedTime() - 3 * kStep);
    Steps(2);
    // In the air the remembered time stays frozen while the clock goes on.
    EXPECT_EQ(wheel.lastCollisionTime(), left);

    body.set_angularVelocity(Vector3(2, 0, 0));
    // 2 rad/s is 2 · 60 / 2π, about 19.1 turns a minute. It is read with no step in between, so it
    // comes from the body's present spin.
    EXPECT_FLOAT_EQ(wheel.rpm(), 2 * 60 / 6.2831855f);
}

}  // namespace BikeDynamicControllerTests
}  // namespace BikeTests

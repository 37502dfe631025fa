/*
 * Writes a scene template as JSON, loads it through the resource system, instantiates it and
 * checks that the authored values arrive in the components. The checks run on the clone, so they
 * cover three things together: reading the fields, pointing node references at the clone's own
 * children, and the setup each component does when it becomes active.
 */
#include <gtest/gtest.h>

#include "bike/single/bike_dynamic_wheel.h"
#include "bike/single/bike_physical_wheel_hinge_joint.h"
#include "bike/single/bike_wheel_collider.h"
#include "bike/single/center_of_mass.h"
#include "bike/single/fix_joint_position.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/resources.h"
#include "support/item_data_test.h"

namespace SingleBodyDataTests {

using Engine::SceneNode;

// The joint wheels and body fixers as a template authors them: every stored field set from data.
class SingleBodyDataTest : public TestSupport::ItemDataTest {};

// No frame is run, so everything checked here has to be in place as soon as Instantiate returns.
TEST_F(SingleBodyDataTest, TemplateFieldsReachTheComponents) {
    // References to other nodes are written as paths from the template's root. FixJointPosition
    // has no fields at all, so what it holds later comes from its own lookup.
    Write("Bikes/Parts.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Parts",
        "components": [{"type": "Engine.Rigidbody,Engine", "fields": {"mass": 5}}],
        "children": [
          {"name": "Marker", "localPosition": {"x": 0, "y": 0.25, "z": -0.5}},
          {"name": "Body", "components": [
             {"type": "Engine.Rigidbody,Engine"},
             {"type": "Engine.BoxCollider,Engine"},
             {"type": "Corvel.Brolt.CenterOfMass,Corvel.Brolt", "fields": {"_centerOfMass": {"node": "Marker"}}}]},
          {"name": "Dynamic", "localPosition": {"x": 0, "y": -1, "z": 1}, "components": [
             {"type": "Engine.Rigidbody,Engine"},
             {"type": "Engine.SphereCollider,Engine"},
             {"type": "Engine.HingeJoint,Engine", "fields": {"connectedBody": {"node": ""}}},
             {"type": "Corvel.Brolt.BikeDynamicWheel,Corvel.Brolt", "fields": {
                "maxSpeed": 300, "maxPower": 25, "_useMotor": true,
                "_momentum": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0},
                                       {"time": 1, "value": 0.5, "inTangent": 0, "outTangent": 0}]}}},
             {"type": "Corvel.Brolt.FixJointPosition,Corvel.Brolt"}]},
          {"name": "Hinged", "components": [
             {"type": "Engine.Rigidbody,Engine"},
             {"type": "Engine.HingeJoint,Engine", "fields": {"connectedBody": {"node": ""}}},
             {"type": "Corvel.Brolt.BikePhysicalWheelHingeJoint,Corvel.Brolt", "fields": {
                "_autoFixPosition": true, "brakeForce": 100, "brakeFactor": 3, "maxAnagularVelocity": 321}}]},
          {"name": "Collider", "components": [
             {"type": "Engine.WheelCollider,Engine"},
             {"type": "Corvel.Brolt.BikeWheelCollider,Corvel.Brolt", "fields": {
                "visualRoot": {"node": "Visual"}, "motorFactor": 2}}]},
          {"name": "Visual"}]}])");
    const Engine::Ref<SceneNode> parts = Engine::Resources::Load<SceneNode>("Bikes/Parts");
    // Stops the test if loading failed, since the next line dereferences the result.
    ASSERT_TRUE(parts);
    SceneNode& clone = Engine::Object::Instantiate(*parts.operator->());
    Engine::Transform& root = clone.transform();

    SceneNode& body = root.Find("Body")->sceneNode();
    // Compared with the clone's own Marker; a reference still pointing into the loaded template
    // would fail.
    EXPECT_EQ(body.GetComponent<Corvel::Brolt::CenterOfMass>()->_centerOfMass.get(), root.Find("Marker"));
    // Body has no offset from the root, so the marker's local position is also its position in the
    // body's space.
    EXPECT_EQ(body.GetComponent<Engine::Rigidbody>()->centerOfMass(), Engine::Vector3(0, 0.25f, -0.5f));

    SceneNode& dynamic = root.Find("Dynamic")->sceneNode();
    const auto* wheel = dynamic.GetComponent<Corvel::Brolt::BikeDynamicWheel>();
    EXPECT_EQ(wheel->maxSpeed, 300.0f);
    EXPECT_EQ(wheel->maxPower, 25.0f);
    EXPECT_TRUE(wheel->_useMotor);
    // Time 1 is the curve's last key, so the value is exactly the authored 0.5.
    EXPECT_EQ(wheel->_momentum.Evaluate(1.0f), 0.5f);
    const auto* fixer = dynamic.GetComponent<Corvel::Brolt::FixJointPosition>();
    // The hinge is connected to the root's body, and the fixer took its transform from there.
    EXPECT_EQ(fixer->_connectedBody.get(), &root);

    const auto* hinged = root.Find("Hinged")->sceneNode().GetComponent<Corvel::Brolt::BikePhysicalWheelHingeJoint>();
    EXPECT_TRUE(hinged->_autoFixPosition);
    EXPECT_EQ(hinged->brakeFactor, 3.0f);
    // Reads the limit from the rigidbody rather than the field, which shows that the component
    // passed the authored 321 on.
    EXPECT_EQ(hinged->rigidbody()->maxAngularVelocity(), 321.0f);

    const auto* collider = root.Find("Collider")->sceneNode().GetComponent<Corvel::Brolt::BikeWheelCollider>();
    EXPECT_EQ(collider->visualRoot.get(), root.Find("Visual"));
    EXPECT_EQ(collider->motorFactor, 2.0f);
    // The template does not name the collider; the component found it on its own node.
    EXPECT_NE(collider->wheel(), nullptr);
    // These components log an error for a reference they need and lack, so an empty error log
    // shows that the wiring is complete.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 0u);
}

}  // namespace SingleBodyDataTests

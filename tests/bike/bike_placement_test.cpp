#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/assembly/bike_part_model.h"
#include "bike/assembly/bike_wheel_model.h"
#include "bike/bike_utils.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/quaternion.h"
#include "utility/reflection/corvel_types.h"

namespace BikePlacementTests {

using namespace Corvel::Brolt;
using Engine::Quaternion;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

// A bike root under a stand, with what placement looks for added by each test.
class BikePlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        stand.set_position({5, 1, 2});
        root.SetParent(&stand, false);
        root.set_localPosition({0.3f, 0.4f, 0.5f});
    }

    template <typename T>
    T& Child(const std::string& name, const Vector3& position) {
        SceneNode& node = SceneNode::Create(name);
        node.transform().SetParent(&root, false);
        node.transform().set_localPosition(position);
        return node.AddComponent<T>();
    }

    Engine::TestPlayer player;
    Transform& stand = SceneNode::Create("Stand").transform();
    Transform& root = SceneNode::Create("Bike").transform();
};

// The front contact is 0.2 higher than the rear over 1.5: the bike pitches by atan(0.2 / 1.5)
// about X, front down, and stands on the midpoint of the contacts.
TEST_F(BikePlacementTest, TheBikeStandsLevelOnItsWheels) {
    root.set_rotation(Quaternion::Euler(0, 30, 0));
    Child<BikeWheelModel>("@RearWheelModel", {0, 0.3f, -0.75f}).radius = 0.3f;
    Child<BikeWheelModel>("@FrontWheelModel", {0, 0.6f, 0.75f}).radius = 0.4f;
    ASSERT_TRUE(BikeUtils::ResetBikeLocalPositionByWheels(root));
    ExpectNear(root.localPosition(), {0, -0.1f, 0});
    float angle = 0;
    Vector3 axis;
    root.localRotation().ToAngleAxis(angle, axis);
    const float expected = std::atan2(0.2f, 1.5f) * 180.0f / 3.14159265f;
    EXPECT_NEAR(expected, 7.595f, 0.01f);
    EXPECT_NEAR(angle, expected, 0.01f);
    ExpectNear(axis, {1, 0, 0});
    // Front down: the front contact, turned with the bike, is as high as the rear one.
    const Vector3 rear = root.TransformPoint({0, 0, -0.75f});
    const Vector3 front = root.TransformPoint({0, 0.2f, 0.75f});
    EXPECT_NEAR(front.y, rear.y, 1e-4f);
}

TEST_F(BikePlacementTest, WithoutWheelsBothAreReportedAndTheRotationStays) {
    const Quaternion turned = Quaternion::Euler(0, 30, 10);
    root.set_rotation(turned);
    EXPECT_FALSE(BikeUtils::ResetBikeLocalPositionByWheels(root));
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 2u);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Warning, "No wheel"));
    EXPECT_LT(Quaternion::Angle(root.rotation(), turned), 0.01f);
    ExpectNear(root.localPosition(), {0.3f, 0.4f, 0.5f});

    // One wheel is not enough either.
    Child<BikeWheelModel>("@FrontWheelModel", {0, 0.3f, 0.7f});
    player.log().Clear();
    EXPECT_FALSE(BikeUtils::ResetBikeLocalPositionByWheels(root));
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1u);
    EXPECT_LT(Quaternion::Angle(root.rotation(), turned), 0.01f);
}

TEST_F(BikePlacementTest, WheelPointsAreTheContactsBelowTheCentres) {
    const BikeWheelModel& wheel = Child<BikeWheelModel>("@RearWheelModel", {1, 0.5f, -0.5f});
    const_cast<BikeWheelModel&>(wheel).radius = 0.25f;
    Vector3 point{9, 9, 9};
    EXPECT_TRUE(BikeUtils::GetWheelPoint(root, &wheel, point));
    ExpectNear(point, {1, 0.25f, -0.5f});
    EXPECT_FALSE(BikeUtils::GetWheelPoint(root, nullptr, point));
    ExpectNear(point, Vector3::zero);
    ExpectNear(BikeUtils::GetBottomPoint({0, 0, -1}, {0, 0.4f, 1}), {0, -0.2f, 0});
    // Contacts on one spot give no direction and no turn.
    EXPECT_LT(Quaternion::Angle(BikeUtils::GetBottomRotation({1, 1, 1}, {1, 1, 1}), Quaternion::identity), 0.01f);
}

// The engine model ends where the root was put, at the stand's origin.
TEST_F(BikePlacementTest, TheBikeCentresOnItsEngine) {
    Child<BikePartModel>("@Engine", {0.5f, 0.2f, -0.1f});
    EXPECT_TRUE(BikeUtils::ResetBikeLocalPositionByEngine(root));
    ExpectNear(root.Find("@Engine")->position(), stand.position());
    ExpectNear(root.localPosition(), {-0.5f, -0.2f, 0.1f});

    SceneNode& bare = SceneNode::Create("Bare");
    bare.transform().SetParent(&stand, false);
    bare.transform().set_localPosition({1, 1, 1});
    EXPECT_TRUE(BikeUtils::ResetBikeLocalPositionByEngine(bare.transform()));
    ExpectNear(bare.transform().localPosition(), Vector3::zero);
}

}  // namespace BikePlacementTests

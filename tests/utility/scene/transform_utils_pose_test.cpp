/*
 * Exercises the pose helpers of TransformUtils on two small nodes, a parent at (10, 0, 0) with
 * scale 2 and a root node with a pose of its own. The fixture builds both afresh for each test, so
 * the changes made in one test don't reach the next. A test calls a helper on a transform and then
 * reads back its local and world values, which tells apart helpers that copy world values from
 * those that copy local ones. The numbers are chosen so that the two kinds differ once the
 * parent's offset and scale come in. Object destruction is deferred, so the last test has to step
 * the player before it can see the old child gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "scene_fixture.h"
#include "utility/scene/transform_utils.h"

namespace TransformUtilsPoseTests {

using Corvel::Utils::TransformUtils;
using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;
using SceneTest::ChildOf;

// Compares axis by axis with an absolute tolerance, because rotations and parent scales leave
// rounding in the values. Angles are compared as plain numbers, so 0 and 360 would count as
// different here.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformUtilsPoses : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the player exists before the two
    // nodes below are created. Keep it first.
    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::Create("Parent");
    SceneNode& node = SceneNode::Create("Node");
    void SetUp() override {
        parent.transform().set_position({10, 0, 0});
        parent.transform().set_localScale({2, 2, 2});
        // The node has no parent at this point, so these local values are its world values too.
        node.transform().set_localPosition({1, 2, 3});
        node.transform().set_localEulerAngles({0, 90, 0});
        node.transform().set_localScale({3, 3, 3});
    }
};

TEST_F(TransformUtilsPoses, ResetUnderAParentKeepsOrDropsTheScale) {
    Transform& t = node.transform();
    // The helper hands back the very transform it was given, hence the comparison of addresses.
    EXPECT_EQ(&TransformUtils::ResetPR(t, &parent.transform()), &t);
    EXPECT_EQ(t.parent(), &parent.transform());
    ExpectNear(t.localPosition(), Vector3::zero);
    ExpectNear(t.localEulerAngles(), Vector3::zero);
    ExpectNear(t.localScale(), {3, 3, 3});
    // A local position of zero puts the node on its parent, so the world position is the parent's.
    ExpectNear(t.position(), {10, 0, 0});

    // A null parent makes the node a root, and the reset pose is then the world's origin.
    TransformUtils::ResetPRS(t, nullptr);
    EXPECT_EQ(t.parent(), nullptr);
    ExpectNear(t.localScale(), Vector3::one);
    ExpectNear(t.position(), Vector3::zero);
}

TEST_F(TransformUtilsPoses, AssignmentsCopyWorldOrLocalValues) {
    SceneNode& from = ChildOf(parent, "From");
    // In the world this is x = 10 + 2 * 1 = 12, since the parent's scale of 2 stretches the local
    // offset.
    from.transform().set_localPosition({1, 0, 0});
    from.transform().set_localEulerAngles({0, 0, 30});
    from.transform().set_localScale({5, 5, 5});
    Transform& t = node.transform();

    // The world pose is taken over without the parent, and the target's own scale of 3 has to
    // survive.
    TransformUtils::AssignPRFrom(t, from.transform());
    ExpectNear(t.position(), {12, 0, 0});
    ExpectNear(t.eulerAngles(), {0, 0, 30});
    ExpectNear(t.localScale(), {3, 3, 3});

    TransformUtils::AssignPRSFrom(t, from.transform());
    // The source's local scale is copied as it stands. Its world scale would be 2 * 5 = 10.
    ExpectNear(t.localScale(), {5, 5, 5});

    // The same source now gives x = 1 and not 12, because its local numbers are applied to a
    // target that is still a root.
    TransformUtils::AssignLocalPRSFrom(t, from.transform());
    ExpectNear(t.localPosition(), {1, 0, 0});
    EXPECT_EQ(t.parent(), nullptr);

    // This one takes over the parent as well, so the local x of 1 means 12 in the world again.
    TransformUtils::AssignFrom(t, from.transform());
    EXPECT_EQ(t.parent(), &parent.transform());
    ExpectNear(t.position(), {12, 0, 0});
    ExpectNear(t.localScale(), {5, 5, 5});
}

TEST_F(TransformUtilsPoses, InverseScaleGivesZeroForAnAxisOfZeroScale) {
    node.transform().set_localScale({2, 0, 4});
    // Each axis is divided by the scale: 1 / 2 = 0.5 and 1 / 4 = 0.25. The axis with scale 0 must
    // give 0, not infinity.
    ExpectNear(TransformUtils::InverseTransformScale(node.transform(), Vector3::one), {0.5f, 0, 0.25f});
}

TEST_F(TransformUtilsPoses, InverseRotationUndoesTheWorldRotation) {
    Transform& t = node.transform();
    const Quaternion world = t.rotation();
    ExpectNear(TransformUtils::InverseRotation(t, world).eulerAngles(), Vector3::zero);
    // The node is turned 90 degrees about y, so 120 degrees in the world is 120 - 90 = 30 relative
    // to it.
    ExpectNear(TransformUtils::InverseTransformEulerAngles(t, {0, 120, 0}), {0, 30, 0});
}

TEST_F(TransformUtilsPoses, CopyLossyScaleMatchesTheWorldScale) {
    SceneNode& source = ChildOf(parent, "Source");
    source.transform().set_localScale({1, 2, 3});
    Transform& t = node.transform();
    // The source's world scale is 2 * (1, 2, 3) = (2, 4, 6). The target is a root, so its local
    // scale has to carry the full amount.
    TransformUtils::CopyLossyScale(t, source.transform());
    ExpectNear(t.localScale(), {2, 4, 6});

    SceneNode& child = ChildOf(parent, "Child");
    // Under the same parent the factor 2 is already supplied, so the local scale comes out as (2,
    // 4, 6) / 2 = (1, 2, 3).
    TransformUtils::CopyLossyScale(child.transform(), source.transform());
    ExpectNear(child.transform().localScale(), {1, 2, 3});
    ExpectNear(child.transform().lossyScale(), source.transform().lossyScale());
}

TEST_F(TransformUtilsPoses, GuardedChangesFollowAChangeOnAnyAxis) {
    Transform& t = node.transform();
    t.set_position({1, 1, 1});
    // A difference of 0.0005 is below the default threshold, so the call reports no change.
    EXPECT_FALSE(TransformUtils::ChangePosition(t, {1.0005f, 1, 1}));
    // Opposite changes on two axes are a real move.
    EXPECT_TRUE(TransformUtils::ChangePosition(t, {2, 0, 1}));
    ExpectNear(t.position(), {2, 0, 1});
    // A move of 0.4 is within the threshold of 0.5 and is refused. The position stays at x = 2, so
    // the next call measures 2.6 - 2 = 0.6 and goes through.
    EXPECT_FALSE(TransformUtils::ChangePosition(t, {2.4f, 0, 1}, 0.5f));
    EXPECT_TRUE(TransformUtils::ChangePosition(t, {2.6f, 0, 1}, 0.5f));

    EXPECT_FALSE(TransformUtils::ChangeLocalPosition(t, t.localPosition()));
    EXPECT_TRUE(TransformUtils::ChangeLocalPosition(t, {0, 0, 7}));
    ExpectNear(t.localPosition(), {0, 0, 7});

    t.set_eulerAngles({0, 90, 0});
    EXPECT_FALSE(TransformUtils::ChangeAngles(t, t.eulerAngles()));
    EXPECT_TRUE(TransformUtils::ChangeAngles(t, {10, 80, 0}));
    ExpectNear(t.eulerAngles(), {10, 80, 0});
    EXPECT_TRUE(TransformUtils::ChangeLocalAngles(t, {0, 45, 0}));
    EXPECT_FALSE(TransformUtils::ChangeLocalAngles(t, t.localEulerAngles()));

    EXPECT_TRUE(TransformUtils::ChangeLocalScale(t, {1, 2, 1}));
    // Compares with the scale set one line earlier: 0.0001 is below the default threshold, and the
    // 0.2 in the next call is below its explicit 0.25.
    EXPECT_FALSE(TransformUtils::ChangeLocalScale(t, {1, 2.0001f, 1}));
    EXPECT_FALSE(TransformUtils::ChangeLocalScale(t, {1.2f, 2, 1}, 0.25f));
}

TEST_F(TransformUtilsPoses, RecreateChildTakesTheOldNameOrNamesItChild) {
    Ref<Transform> child(&ChildOf(parent, "Wheel").transform());
    child->set_localPosition({4, 4, 4});
    // RecreateChild points `child` at the new transform, so a second reference is needed to follow
    // the old one to its destruction.
    const Ref<Transform> old = child;
    Transform& fresh = TransformUtils::RecreateChild(parent.transform(), child);
    EXPECT_EQ(child.get(), &fresh);
    EXPECT_EQ(fresh.name(), "Wheel");
    EXPECT_EQ(fresh.parent(), &parent.transform());
    ExpectNear(fresh.localPosition(), Vector3::zero);
    ExpectNear(fresh.localScale(), Vector3::one);
    EXPECT_EQ(parent.childCount(), 1);  // the old one left at once
    // Destruction is completed by the step. Until then the old transform is detached but not yet
    // reported as destroyed.
    player.Step();
    EXPECT_TRUE(old.IsDestroyed());

    // With an empty reference there is no old name to take over, so the fallback "child" is used
    // unless the caller passes a name.
    Ref<Transform> none;
    EXPECT_EQ(TransformUtils::RecreateChild(parent.transform(), none).name(), "child");
    Ref<Transform> named;
    EXPECT_EQ(TransformUtils::RecreateChild(parent.transform(), named, "Given").name(), "Given");
}

}  // namespace TransformUtilsPoseTests

#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "probe.h"

namespace TransformTests {

using Engine::Quaternion;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    // A parent at (1, 2, 3), turned 90 degrees about Y, scaled 2.
    Transform& MakeParent() {
        Transform& t = SceneNode::Create("parent").transform();
        t.set_position(Vector3(1, 2, 3));
        t.set_rotation(Quaternion::Euler(0, 90, 0));
        t.set_localScale(Vector3(2, 2, 2));
        return t;
    }
    Engine::TestPlayer player;
};

TEST_F(TransformTest, PointsDirectionsAndVectorsBothWays) {
    Transform& parent = MakeParent();
    ExpectNear(parent.forward(), Vector3(1, 0, 0), "forward");
    ExpectNear(parent.right(), Vector3(0, 0, -1), "right");
    ExpectNear(parent.up(), Vector3(0, 1, 0), "up");
    ExpectNear(parent.TransformPoint(Vector3(0, 0, 1)), Vector3(3, 2, 3), "point");
    ExpectNear(parent.TransformDirection(Vector3(0, 0, 1)), Vector3(1, 0, 0), "direction");
    ExpectNear(parent.TransformVector(Vector3(0, 0, 1)), Vector3(2, 0, 0), "vector");
    ExpectNear(parent.InverseTransformPoint(Vector3(3, 2, 3)), Vector3(0, 0, 1), "inverse point");
    ExpectNear(parent.InverseTransformDirection(Vector3(1, 0, 0)), Vector3(0, 0, 1), "inverse direction");
    ExpectNear(parent.InverseTransformVector(Vector3(2, 0, 0)), Vector3(0, 0, 1), "inverse vector");
    ExpectNear(parent.localToWorldMatrix().MultiplyPoint(Vector3(0, 0, 1)), Vector3(3, 2, 3), "matrix");
    ExpectNear(parent.worldToLocalMatrix().MultiplyPoint(Vector3(3, 2, 3)), Vector3(0, 0, 1), "inverse matrix");
    ExpectNear(parent.eulerAngles(), Vector3(0, 90, 0), "euler");
}

TEST_F(TransformTest, SetParentKeepingWorldOrLocalPose) {
    struct Case {
        bool worldPositionStays;
        Vector3 local;
        Vector3 world;
    };
    const Case cases[] = {
        // Keeping the world pose: the child stays at (5, 0, 0), its local values change.
        {true, Vector3(1.5f, -1.0f, 2.0f), Vector3(5, 0, 0)},
        // Keeping the local pose: (5, 0, 0) is now relative to the parent.
        {false, Vector3(5, 0, 0), Vector3(1, 2, -7)},
    };
    for (const auto& c : cases) {
        Engine::TestPlayer local;
        Transform& parent = MakeParent();
        Transform& child = SceneNode::Create("child").transform();
        child.set_position(Vector3(5, 0, 0));
        child.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(child.parent(), &parent);
        ExpectNear(child.localPosition(), c.local, c.worldPositionStays ? "keep world: local" : "keep local: local");
        ExpectNear(child.position(), c.world, c.worldPositionStays ? "keep world: world" : "keep local: world");
        ExpectNear(child.lossyScale(), c.worldPositionStays ? Vector3(1, 1, 1) : Vector3(2, 2, 2), "scale");
        EXPECT_TRUE(child.rotation() == (c.worldPositionStays ? Quaternion::identity : parent.rotation()));
        // And back out to the root, keeping the world pose.
        const Vector3 world = child.position();
        child.SetParent(nullptr);
        EXPECT_EQ(child.parent(), nullptr);
        ExpectNear(child.localPosition(), world, "back at root");
    }
}

TEST_F(TransformTest, NestedPoseAndLossyScale) {
    Transform& a = SceneNode::Create("a").transform();
    Transform& b = SceneNode::Create("b").transform();
    b.SetParent(&a);
    a.set_localScale(Vector3(2, 3, 4));
    b.set_localScale(Vector3(0.5f, 1, 2));
    b.set_localPosition(Vector3(1, 1, 1));
    ExpectNear(b.lossyScale(), Vector3(1, 3, 8));
    ExpectNear(b.position(), Vector3(2, 3, 4));
    b.set_position(Vector3(0, 0, 0));
    ExpectNear(b.localPosition(), Vector3(0, 0, 0));
    a.set_localRotation(Quaternion::Euler(0, 0, 90));
    b.set_rotation(Quaternion::identity);
    EXPECT_TRUE(b.localRotation() == Quaternion::Euler(0, 0, -90));
    ExpectNear(b.localEulerAngles(), Vector3(0, 0, 270));
    a.set_localScale(Vector3(0, 1, 1));
    ExpectNear(b.InverseTransformPoint(Vector3(0, 1, 0)), Vector3(0, 0, 0));  // a zero scale maps to 0
}

TEST_F(TransformTest, TranslateRotateLookAt) {
    Transform& t = SceneNode::Create().transform();
    t.set_rotation(Quaternion::Euler(0, 90, 0));
    t.Translate(Vector3(0, 0, 2));
    ExpectNear(t.position(), Vector3(2, 0, 0), "self");
    t.Translate(Vector3(0, 0, 2), Engine::Space::World);
    ExpectNear(t.position(), Vector3(2, 0, 2), "world");
    t.Rotate(Vector3(0, 90, 0));
    ExpectNear(t.forward(), Vector3(0, 0, -1), "rotated");
    t.LookAt(Vector3(2, 5, 2));
    ExpectNear(t.forward(), Vector3(0, 1, 0), "look up");
}

TEST_F(TransformTest, SiblingsPathsAndAncestry) {
    Transform& root = SceneNode::Create("root").transform();
    Transform& a = SceneNode::Create("a").transform();
    Transform& b = SceneNode::Create("b").transform();
    Transform& c = SceneNode::Create("c").transform();
    for (Transform* t : {&a, &b, &c}) {
        t->SetParent(&root);
    }
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    c.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &c);
    c.SetAsLastSibling();
    a.SetSiblingIndex(99);  // clamped to the last place
    EXPECT_EQ(&root.GetChild(0), &b);
    EXPECT_EQ(&root.GetChild(1), &c);
    EXPECT_EQ(&root.GetChild(2), &a);
    EXPECT_THROW(root.GetChild(3), Engine::ArgumentOutOfRangeException);

    Transform& d = SceneNode::Create("d").transform();
    d.SetParent(&b);
    EXPECT_EQ(root.Find("b/d"), &d);
    EXPECT_EQ(root.Find("b/x"), nullptr);
    EXPECT_EQ(&d.root(), &root);
    EXPECT_TRUE(d.IsChildOf(root));
    EXPECT_TRUE(d.IsChildOf(d));
    EXPECT_FALSE(root.IsChildOf(d));

    // Roots have sibling indexes among their scene's roots.
    Transform& other = SceneNode::Create("other").transform();
    EXPECT_EQ(other.GetSiblingIndex(), 1);
    other.SetAsFirstSibling();
    EXPECT_EQ(other.GetSiblingIndex(), 0);
}

TEST_F(TransformTest, RefusesCyclesAndDestroyedParents) {
    Transform& a = SceneNode::Create("a").transform();
    Transform& b = SceneNode::Create("b").transform();
    b.SetParent(&a);
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 2u);
}

TEST_F(TransformTest, ReparentingChangesActivation) {
    CoreTest::Calls().clear();
    SceneNode& off = SceneNode::Create("off");
    off.SetActive(false);
    SceneNode& child = SceneNode::Create("child");
    child.AddComponent<CoreTest::Probe>();
    CoreTest::TakeCalls();
    child.transform().SetParent(&off.transform());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(CoreTest::TakeCalls(), "child.ParentChanged child.OnDisable");
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(CoreTest::TakeCalls(), "child.ParentChanged child.OnEnable");
}

}  // namespace TransformTests

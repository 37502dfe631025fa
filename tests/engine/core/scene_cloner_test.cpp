/*
 * Checks cloning of templates and live nodes through Object::Instantiate: when a copy's lifecycle
 * calls run, which flags and settings it carries over, where it is placed, and what a beforeAwake
 * hook can change. The fixture builds a three-node template tree before each test, and the probes
 * on its nodes write their calls to a shared log. Reading that log with TakeCalls also empties it,
 * so each expectation covers just what happened since the previous read.
 */
#include "engine/core/scene_cloner.h"

#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "probe.h"

namespace SceneClonerTests {

using CoreTest::Probe;
using CoreTest::TakeCalls;
using Engine::CloneOptions;
using Engine::Object;
using Engine::Quaternion;
using Engine::SceneNode;
using Engine::Vector3;

// Compares each axis within 1e-4, because rotated and scaled poses go through float arithmetic
// that need not land on exact values. `what` names the case when a check fails.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class SceneClonerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives a single test, so leftovers from an earlier one would otherwise turn up
        // in the first TakeCalls.
        CoreTest::Calls().clear();
        // A template: root R (layer 5, tag "Bike", at (1, 0, 0)) with a probe, a child C
        // with a disabled probe and an inactive grandchild G with a probe.
        root = &SceneNode::CreateTemplate("R");
        root->set_layer(5);
        root->set_tag("Bike");
        root->transform().set_localPosition(Vector3(1, 0, 0));
        root->AddComponent<Probe>();
        SceneNode& child = SceneNode::CreateTemplate("C");
        child.transform().SetParent(&root->transform());
        child.transform().set_localPosition(Vector3(0, 2, 0));
        // A disabled probe on an active node still gets Awake but no OnEnable, hence the lone
        // C.Awake in the expected logs.
        child.AddComponent<Probe>().set_enabled(false);
        SceneNode& grandchild = SceneNode::CreateTemplate("G");
        grandchild.transform().SetParent(&child.transform());
        grandchild.SetActive(false);
        grandchild.AddComponent<Probe>();
    }
    // A member is constructed before SetUp runs, so the player already exists when the template
    // tree is built.
    Engine::TestPlayer player;
    SceneNode* root = nullptr;
};

TEST_F(SceneClonerTest, ATemplateIsInertAndUnseen) {
    player.Frames(2);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_TRUE(root->isTemplate());
    EXPECT_FALSE(root->activeInHierarchy());
    // The template's own flag stays on although it is not active in the hierarchy; a clone takes
    // over this own flag.
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(Engine::SceneManager::FindObjectsOfType<Probe>(true).empty());
    // Searches on the template itself follow its own flags.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    // The third probe sits on G, whose own flag is off, so it is found only when inactive nodes
    // are included.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 3u);
}

TEST_F(SceneClonerTest, ACloneWakesInsideTheCallAfterTheHook) {
    CloneOptions options;
    std::string seenByHook;
    options.beforeAwake = [&](SceneNode& clone) {
        // The empty part before the bar shows that nothing has woken yet, and the 3 shows that the
        // whole tree is already copied when the hook runs.
        seenByHook = TakeCalls() + "|" + std::to_string(clone.GetComponentsInChildren<Probe>(true).size());
        clone.name();
    };
    SceneNode& clone = Object::Instantiate(*root, options);
    EXPECT_EQ(seenByHook, "|3");
    // The parent wakes before its child. G is inactive, so its probe is not woken at all.
    EXPECT_EQ(TakeCalls(), "R.Awake R.OnEnable C.Awake");
    EXPECT_FALSE(clone.isTemplate());
    EXPECT_TRUE(clone.activeInHierarchy());
    EXPECT_EQ(clone.layer(), 5);
    EXPECT_EQ(clone.tag(), "Bike");
    EXPECT_EQ(clone.name(), "R");
    EXPECT_FALSE(clone.transform().GetChild(0).GetComponent<Probe>()->enabled());
    EXPECT_FALSE(clone.transform().GetChild(0).GetChild(0).sceneNode().activeSelf());
    // Counts the clone's probes on R and C: a disabled component is still found, G is skipped as
    // inactive, and the template's own probes stay hidden.
    EXPECT_EQ(Engine::SceneManager::FindObjectsOfType<Probe>().size(), 2u);
    player.Step();
    EXPECT_EQ(TakeCalls(), "R.Start R.Update R.LateUpdate");
    EXPECT_NE(&clone, root);
    EXPECT_TRUE(root->isTemplate());
}

TEST_F(SceneClonerTest, ACloneOfAnInactiveTemplateStaysAsleep) {
    root->SetActive(false);
    SceneNode& clone = Object::Instantiate(*root);
    EXPECT_FALSE(clone.activeSelf());
    EXPECT_EQ(TakeCalls(), "");
    // Switching the copy on later runs the wake calls that Instantiate held back, in the same
    // order as for an active clone.
    clone.SetActive(true);
    EXPECT_EQ(TakeCalls(), "R.Awake R.OnEnable C.Awake");
}

TEST_F(SceneClonerTest, TheHookMayChangeTheFlagsBeforeAnythingWakes) {
    CloneOptions options;
    options.beforeAwake = [](SceneNode& clone) { clone.SetActive(false); };
    SceneNode& clone = Object::Instantiate(*root, options);
    EXPECT_FALSE(clone.activeInHierarchy());
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(SceneClonerTest, PlacesTheCloneAtTheAskedPose) {
    Engine::Transform& parent = SceneNode::Create("P").transform();
    parent.set_position(Vector3(0, 0, 10));
    parent.set_localScale(Vector3(2, 2, 2));

    SceneNode& top = Object::Instantiate(*root);
    EXPECT_EQ(top.transform().parent(), nullptr);
    EXPECT_EQ(top.scene(), Engine::SceneManager::GetActiveScene());
    ExpectNear(top.transform().position(), Vector3(1, 0, 0), "top level");
    ExpectNear(top.transform().GetChild(0).position(), Vector3(1, 2, 0), "top level child");

    SceneNode& posed = Object::Instantiate(*root, Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0));
    ExpectNear(posed.transform().position(), Vector3(0, 5, 0), "posed");
    ExpectNear(posed.transform().forward(), Vector3(1, 0, 0), "posed forward");

    SceneNode& local = Object::Instantiate(*root, &parent);
    EXPECT_EQ(local.transform().parent(), &parent);
    ExpectNear(local.transform().localPosition(), Vector3(1, 0, 0), "local kept");
    // The kept local position goes through the parent's scale and offset: (1 * 2, 0, 0 + 10) gives
    // (2, 0, 10).
    ExpectNear(local.transform().position(), Vector3(2, 0, 10), "local kept, world");

    // With true the world pose is kept instead, so the local values must make up for the parent:
    // position (0.5, 0, -5) and scale 0.5 give (1, 0, 0) and 1 in the world.
    SceneNode& world = Object::Instantiate(*root, &parent, true);
    ExpectNear(world.transform().position(), Vector3(1, 0, 0), "world kept");
    ExpectNear(world.transform().lossyScale(), Vector3(1, 1, 1), "world kept, scale");
    EXPECT_EQ(parent.childCount(), 2);
}

TEST_F(SceneClonerTest, CloningAComponentReturnsItsCopy) {
    Probe& original = *root->transform().GetChild(0).GetComponent<Probe>();
    Probe& copy = Object::Instantiate(original);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.sceneNode().name(), "C");
    EXPECT_EQ(copy.transform().parent(), nullptr);  // the component's node, cloned to the top
    EXPECT_FALSE(copy.enabled());
    // The subtree below the component's node comes along, here G, while the parent R above it does
    // not.
    EXPECT_EQ(copy.transform().childCount(), 1);
}

TEST_F(SceneClonerTest, ALiveNodeClonesToo) {
    SceneNode& live = Object::Instantiate(*root);
    // Drops the first clone's wake calls, so the next read holds those of the second alone.
    TakeCalls();
    SceneNode& second = Object::Instantiate(live);
    EXPECT_EQ(TakeCalls(), "R.Awake R.OnEnable C.Awake");
    EXPECT_NE(&second, &live);
}

TEST_F(SceneClonerTest, AHookThatDestroysTheCloneIsReported) {
    CloneOptions options;
    // With the copy gone there is no node to return a reference to, so Instantiate throws. The log
    // stays empty: a node that never woke gets no OnDestroy either.
    options.beforeAwake = [](SceneNode& clone) { Object::DestroyImmediate(Engine::Ref<Object>(&clone)); };
    EXPECT_THROW(Object::Instantiate(*root, options), Engine::InvalidOperationException);
    EXPECT_EQ(TakeCalls(), "");
}

}  // namespace SceneClonerTests

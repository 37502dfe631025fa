/*
 * Drives a TestPlayer frame by frame and checks when scene objects die, in what order their
 * callbacks run and what handles to them read afterwards. Many tests put Probe components on
 * nodes; these append entries such as "C.Update" to one list shared by the whole process.
 * TakeCalls returns that list as a single string and empties it, so a test drains the setup
 * entries before the step it wants to look at. Destroy is checked against the end of a frame,
 * DestroyImmediate against the return of the call itself.
 */
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_time.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "probe.h"

namespace ObjectTests {

using CoreTest::Probe;
using CoreTest::TakeCalls;
using Engine::Object;
using Engine::Ref;
using Engine::SceneNode;

// The call list is static and outlives a test, so SetUp empties it; otherwise entries from an
// earlier test would lead the next string compared.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { CoreTest::Calls().clear(); }
    Engine::TestPlayer player;
};

// Plain pointers, valid only while the nodes live. Tests wrap what they destroy in a Ref, which
// can still be asked about a dead object.
struct Tree {
    SceneNode* parent;
    SceneNode* child;
    SceneNode* grandchild;
    Probe* parentProbe;
    Probe* childProbe;
    Probe* grandchildProbe;
};

// Builds the chain P, C, G, each the parent of the next, with one Probe per node. The probes are
// added after the parenting, so SetParent leaves no ParentChanged or ChildrenChanged entries; the
// waking calls of the probes are still in the list on return.
Tree MakeTree() {
    Tree t{};
    t.parent = &SceneNode::Create("P");
    t.child = &SceneNode::Create("C");
    t.grandchild = &SceneNode::Create("G");
    t.child->transform().SetParent(&t.parent->transform());
    t.grandchild->transform().SetParent(&t.child->transform());
    t.parentProbe = &t.parent->AddComponent<Probe>();
    t.childProbe = &t.child->AddComponent<Probe>();
    t.grandchildProbe = &t.grandchild->AddComponent<Probe>();
    return t;
}

TEST_F(ObjectTest, DeferredDestroyWaitsForTheEndOfTheFrame) {
    Tree t = MakeTree();
    Ref<SceneNode> child(t.child);
    Ref<Probe> grandchildProbe(t.grandchildProbe);
    // This first frame gets Start out of the way, and TakeCalls then drops the setup entries, so
    // the next string holds one plain frame.
    player.Step();
    TakeCalls();

    // Requests the destruction in the middle of the Update pass. G.Update and the whole LateUpdate
    // pass still run for the doomed nodes. The teardown entries follow: OnDisable down the branch,
    // then OnDestroy down the branch, then ChildrenChanged on the surviving parent.
    t.childProbe->act = [&](Probe&, const std::string& callback) {
        if (callback == "Update") {
            Object::Destroy(child);
            Object::Destroy(child);  // a second request changes nothing
        }
    };
    player.Step();
    EXPECT_EQ(TakeCalls(),
              "P.Update C.Update G.Update P.LateUpdate C.LateUpdate G.LateUpdate "
              "C.OnDisable G.OnDisable C.OnDestroy G.OnDestroy P.ChildrenChanged");
    EXPECT_EQ(t.parent->transform().childCount(), 0);
    // A destroyed handle is false just like an empty one; IsDestroyed tells the two apart. The
    // grandchild's probe dies although only its ancestor was named.
    EXPECT_FALSE(child);
    EXPECT_TRUE(child.IsDestroyed());
    EXPECT_TRUE(grandchildProbe.IsDestroyed());
    player.Step();
    EXPECT_EQ(TakeCalls(), "P.Update P.LateUpdate");
}

TEST_F(ObjectTest, ARequestedObjectStaysAliveAndListedUntilThen) {
    Tree t = MakeTree();
    Ref<SceneNode> child(t.child);
    Object::Destroy(child);
    EXPECT_TRUE(child.IsAlive());
    // The request only marks the node: it is still listed as a child, and the search still finds 3
    // probes (P, C and G).
    EXPECT_TRUE(child->destroyRequested());
    EXPECT_EQ(t.parent->transform().childCount(), 1);
    EXPECT_EQ(t.parent->GetComponentsInChildren<Probe>().size(), 3u);
    player.Step();
    EXPECT_FALSE(child);
    EXPECT_EQ(t.parent->transform().childCount(), 0);
}

TEST_F(ObjectTest, ImmediateDestroyHappensInsideTheCall) {
    Tree t = MakeTree();
    TakeCalls();
    Ref<SceneNode> child(t.child);
    Object::DestroyImmediate(child);
    EXPECT_EQ(TakeCalls(), "C.OnDisable G.OnDisable C.OnDestroy G.OnDestroy P.ChildrenChanged");
    EXPECT_FALSE(child);
    EXPECT_EQ(t.parent->transform().childCount(), 0);
    // P has not been stepped before, so its Start falls in this frame, ahead of its first Update.
    // C and G died before a frame ran and never get a Start.
    player.Step();
    EXPECT_EQ(TakeCalls(), "P.Start P.Update P.LateUpdate");
}

TEST_F(ObjectTest, DestroyAfterSecondsOfGameTime) {
    SceneNode& node = SceneNode::Create("N");
    Ref<SceneNode> ref(&node);
    Object::Destroy(ref, 0.5f);
    // Four frames of 0.1 s make 0.4 s, short of the 0.5 s delay; the fifth reaches it, and the
    // node is gone when that step returns.
    player.Frames(4, 0.1f);
    EXPECT_TRUE(ref);
    player.Step(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyAfterSecondsWaitsWhileTimeIsStopped) {
    Ref<SceneNode> ref(&SceneNode::Create("N"));
    Object::Destroy(ref, 0.5f);
    // The delay counts scaled time. At scale 0 the 20 frames, 2 s in all, add nothing to it, so
    // the node stays.
    player.context().time().set_timeScale(0.0);
    player.Frames(20, 0.1f);
    EXPECT_TRUE(ref);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesItsNode) {
    SceneNode& node = SceneNode::Create("N");
    Probe& probe = node.AddComponent<Probe>();
    Ref<Probe> ref(&probe);
    player.Step();
    TakeCalls();
    Object::Destroy(ref);
    // The count is 2 because the transform is a component too. The probe stays counted until the
    // step ends, which leaves the transform alone.
    EXPECT_EQ(node.componentCount(), 2);
    player.Step();
    EXPECT_EQ(TakeCalls(), "N.Update N.LateUpdate N.OnDisable N.OnDestroy");
    EXPECT_EQ(node.componentCount(), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(node.GetComponent<Probe>(), nullptr);
}

TEST_F(ObjectTest, TheTransformCannotBeDestroyedAlone) {
    SceneNode& node = SceneNode::Create("N");
    Ref<Engine::Transform> transform(&node.transform());
    // The request is refused rather than carried out: the handle stays alive and one error is
    // logged.
    Object::DestroyImmediate(transform);
    EXPECT_TRUE(transform);
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 1u);
}

TEST_F(ObjectTest, OnDestroyOnlyForComponentsThatWoke) {
    SceneNode& node = SceneNode::Create("N");
    // Inactive before the probe is added, so the probe never gets Awake. Without an Awake there is
    // no OnDisable or OnDestroy to match it, and the list stays empty throughout.
    node.SetActive(false);
    node.AddComponent<Probe>();
    Object::DestroyImmediate(Ref<SceneNode>(&node));
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(ObjectTest, ACallbackDestroyingAnAncestorAtOnceIsSafe) {
    Tree t = MakeTree();
    TakeCalls();
    Ref<SceneNode> parent(t.parent);
    // Runs while C's branch is being torn down: G's OnDisable asks for P, the root above that
    // branch, to be destroyed at once. The inner call meets nodes already on their way out and
    // must not tell them again.
    t.grandchildProbe->act = [&](Probe&, const std::string& callback) {
        if (callback == "OnDisable") {
            Object::DestroyImmediate(parent);
        }
    };
    Object::DestroyImmediate(Ref<SceneNode>(t.child));
    EXPECT_FALSE(parent);
    const std::string calls = TakeCalls();
    // Every behaviour is told once, whoever's destruction reached it first.
    for (const char* name : {"P.OnDestroy", "C.OnDestroy", "G.OnDestroy"}) {
        // The second search starts one character past the first hit, so it can find only a
        // repeated entry.
        const auto first = calls.find(name);
        EXPECT_NE(first, std::string::npos) << name << " in " << calls;
        EXPECT_EQ(calls.find(name, first + 1), std::string::npos) << name << " in " << calls;
    }
}

// Destroys, at once, what `target` names from its Awake: its node, its parent, or itself.
struct SelfDestroyer : Engine::Behaviour {
    // Static because Awake runs inside the creating call, before the test could set a field on the
    // new instance.
    static inline std::string target;
    int value = 7;
    void Awake() override {
        if (target == "node") Object::DestroyImmediate(Ref<Object>(&sceneNode()));
        if (target == "parent") Object::DestroyImmediate(Ref<Object>(sceneNode().parentNode()));
        if (target == "self") Object::DestroyImmediate(Ref<Object>(this));
    }
};

// A creating call returns a reference after the Awake it ran: an immediate destruction
// asked for there waits for the end of the frame, so that reference stays usable.
TEST_F(ObjectTest, AnAwakeDestroyingItsNodeAtOnceLeavesTheCreatedReferenceValid) {
    struct Case {
        std::string target;
        std::string via;
    };
    const std::vector<Case> cases = {{"node", "AddComponent"},
                                     {"self", "AddComponent"},
                                     {"parent", "AddComponent"},
                                     {"node", "Instantiate"},
                                     {"self", "Instantiate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " via " + c.via);
        SelfDestroyer::target.clear();
        SceneNode& parent = SceneNode::Create("parent");
        SceneNode& node = SceneNode::Create("node");
        node.transform().SetParent(&parent.transform());
        SelfDestroyer::target = c.target;
        SelfDestroyer* made = nullptr;
        if (c.via == "AddComponent") {
            made = &node.AddComponent<SelfDestroyer>();
        } else {
            SceneNode& prototype = SceneNode::CreateTemplate("template");
            // The prototype gets its component with no target set, so that only the clone's Awake
            // finds one to act on.
            SelfDestroyer::target.clear();
            prototype.AddComponent<SelfDestroyer>();
            SelfDestroyer::target = c.target;
            made = &Object::Instantiate(*prototype.GetComponent<SelfDestroyer>(), &parent.transform(), false);
        }
        const Ref<SelfDestroyer> watch(made);
        EXPECT_EQ(made->value, 7);  // a freed component would fault here under the sanitizer
        EXPECT_TRUE(watch.IsAlive());
        // Which of the three carries the request depends on the target: the component for "self",
        // its node for "node", the node above for "parent".
        EXPECT_TRUE(made->destroyRequested() || made->sceneNode().destroyRequested() ||
                    made->sceneNode().parentNode()->destroyRequested());
        player.Step();
        // Destroying the node or its parent takes the component along, so one check covers the
        // three targets.
        EXPECT_TRUE(watch.IsDestroyed());
        SelfDestroyer::target.clear();
    }
}

TEST_F(ObjectTest, DestroyAndDontDestroyOnLoadIgnoreNone) {
    Object::Destroy(Ref<Object>());
    Object::DestroyImmediate(Ref<Object>());
    Object::DontDestroyOnLoad(Ref<Object>());
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(ObjectTest, KeptAcrossLoadsMovesTheWholeTree) {
    Tree t = MakeTree();
    EXPECT_FALSE(t.child->keptAcrossLoads());
    // The handle names a component in the middle of the tree, yet the root and the grandchild are
    // kept as well: the move starts from the root and disables nothing on the way.
    Object::DontDestroyOnLoad(Ref<Object>(t.childProbe));
    EXPECT_TRUE(t.parent->keptAcrossLoads());
    EXPECT_TRUE(t.grandchild->keptAcrossLoads());
    EXPECT_TRUE(t.parent->activeInHierarchy());
    EXPECT_EQ(t.parent->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(TakeCalls().find("OnDisable"), std::string::npos);
}

TEST_F(ObjectTest, ToStringNamesTheType) {
    SceneNode& node = SceneNode::Create("Bike");
    EXPECT_EQ(node.ToString(), "Bike (SceneNode)");
    EXPECT_EQ(node.AddComponent<Probe>().ToString(), "Bike (Probe)");
}

TEST(PlayerContext, TearDownDestroysEverythingWithCallbacks) {
    CoreTest::Calls().clear();
    // Declared outside the block so that it can be read after the player is gone.
    Ref<SceneNode> kept;
    {
        Engine::TestPlayer player;
        SceneNode& node = SceneNode::Create("N");
        node.AddComponent<Probe>();
        kept = Ref<SceneNode>(&node);
        // The template's probe never woke, so it adds nothing to the teardown string; only N's
        // entries are expected there.
        Ref<SceneNode> templ(&SceneNode::CreateTemplate("T"));
        templ->AddComponent<Probe>();
        TakeCalls();
    }
    EXPECT_EQ(TakeCalls(), "N.OnDisable N.OnDestroy");
    EXPECT_TRUE(kept.IsDestroyed());
    EXPECT_EQ(Engine::PlayerContext::Current(), nullptr);
    EXPECT_THROW(Engine::PlayerContext::Require(), Engine::InvalidOperationException);
}

TEST(PlayerContext, NestedContextsRestoreTheOuterOne) {
    Engine::TestPlayer outer;
    {
        // While both live, the newer player's context is the current one; its end brings back the
        // outer one instead of leaving none.
        Engine::TestPlayer inner;
        EXPECT_EQ(Engine::PlayerContext::Current(), &inner.context());
    }
    EXPECT_EQ(Engine::PlayerContext::Current(), &outer.context());
}

}  // namespace ObjectTests

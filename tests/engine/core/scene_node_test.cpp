/*
 * Checks how a node stores its components, how searches by type walk the tree, and how activity,
 * layer, tag, messages and destruction behave. The search tests share a small tree of four nodes
 * with one inactive branch, and compare results as strings of owner names, so that both the
 * content and the order are checked. The last test follows the count of children that hold more
 * than a transform through a chain of changes, each made on the state left by the one before.
 */
#include "engine/core/scene_node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"

namespace SceneNodeTests {

using Engine::SceneNode;

// Not a component type itself, so a search for it can succeed only by looking at what a component
// also implements.
class Shape {
public:
    virtual ~Shape() = default;
    virtual std::string Kind() const = 0;
};

class Body : public Engine::Behaviour {};
// The virtual base rules out a static_cast from Shape back to Wheel, so the searches have to cope
// with a type that needs dynamic_cast.
class Wheel : public Body, public virtual Shape {
public:
    std::string Kind() const override { return "wheel"; }
};
class Frame : public Body {};

// a (Frame)
// ├─ b (Wheel) [inactive]
// │  └─ d (Wheel)
// └─ c (Wheel, Frame)
struct Rig {
    SceneNode* a;
    SceneNode* b;
    SceneNode* c;
    SceneNode* d;
};

Rig MakeRig() {
    Rig r{&SceneNode::Create("a"), &SceneNode::Create("b"), &SceneNode::Create("c"), &SceneNode::Create("d")};
    // The order of these calls sets the sibling order, b before c, which the expected search
    // results rely on.
    r.b->transform().SetParent(&r.a->transform());
    r.c->transform().SetParent(&r.a->transform());
    r.d->transform().SetParent(&r.b->transform());
    r.a->AddComponent<Frame>();
    r.b->AddComponent<Wheel>();
    r.c->AddComponent<Wheel>();
    r.c->AddComponent<Frame>();
    r.d->AddComponent<Wheel>();
    // Only b is switched off. d keeps its own flag on and is inactive just through its parent,
    // which the activity test depends on.
    r.b->SetActive(false);
    return r;
}

template <typename T>
std::string Owners(const std::vector<T*>& found) {
    std::string text;
    for (T* f : found) {
        // T may be Shape, which does not derive from Component, so a dynamic_cast across the
        // object is needed to reach the owning node.
        text += dynamic_cast<Engine::Component*>(f)->sceneNode().name();
    }
    return text;
}

TEST(SceneNode, TheTransformComesFirst) {
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    // The transform counts as a component and holds index 0, so the first one added gets index 1
    // and index 2 is out of range.
    EXPECT_EQ(node.componentCount(), 1);
    EXPECT_EQ(&node.GetComponentAtIndex(0), &node.transform());
    EXPECT_EQ(node.GetComponent<Engine::Transform>(), &node.transform());
    Wheel& wheel = node.AddComponent<Wheel>();
    EXPECT_EQ(node.GetComponentIndex(wheel), 1);
    EXPECT_EQ(wheel.name(), "n");
    // A component has no name of its own: reading and setting it both go to the node.
    wheel.set_name("renamed");
    EXPECT_EQ(node.name(), "renamed");
    EXPECT_THROW(node.GetComponentAtIndex(2), Engine::ArgumentOutOfRangeException);
}

TEST(SceneNode, SearchesByExactTypeBaseOrInterface) {
    Engine::TestPlayer player;
    Rig r = MakeRig();
    EXPECT_NE(r.c->GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(r.c->GetComponent<Body>(), r.c->GetComponent<Wheel>());  // first in order
    EXPECT_EQ(r.c->GetComponent<Shape>()->Kind(), "wheel");
    EXPECT_EQ(r.a->GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(r.c->GetComponents<Body>().size(), 2u);
    // Wheel, Frame and the transform all derive from Component, while the Body search above leaves
    // the transform out.
    EXPECT_EQ(r.c->GetComponents<Engine::Component>().size(), 3u);
}

TEST(SceneNode, ChildrenSearchesAreDepthFirstPreOrder) {
    Engine::TestPlayer player;
    Rig r = MakeRig();
    struct Case {
        bool includeInactive;
        const char* wheels;
    };
    // The full walk visits a, b, d, c, and the wheels among them give "bdc". Without inactive
    // nodes the walk loses b and d together, which leaves "c".
    const Case cases[] = {{false, "c"}, {true, "bdc"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Owners(r.a->GetComponentsInChildren<Wheel>(c.includeInactive)), c.wheels);
        EXPECT_EQ(Owners(r.a->GetComponentsInChildren<Shape>(c.includeInactive)), c.wheels);
    }
    EXPECT_EQ(r.a->GetComponentInChildren<Frame>(), r.a->GetComponent<Frame>());  // itself first
    EXPECT_EQ(r.a->GetComponentInChildren<Wheel>()->sceneNode().name(), "c");
    // With inactive nodes included b is reached before c, so the answer differs from the line
    // above.
    EXPECT_EQ(r.a->GetComponentInChildren<Wheel>(true)->sceneNode().name(), "b");
    EXPECT_EQ(r.b->GetComponentInChildren<Wheel>(), nullptr);  // inactive itself
}

TEST(SceneNode, ParentSearchesGoNearestFirst) {
    Engine::TestPlayer player;
    Rig r = MakeRig();
    EXPECT_EQ(r.d->GetComponentInParent<Wheel>(), nullptr);  // d, b are inactive
    EXPECT_EQ(r.d->GetComponentInParent<Wheel>(true)->sceneNode().name(), "d");
    // The search does not stop at the inactive d and b: it goes on upwards and finds the active a.
    EXPECT_EQ(r.d->GetComponentInParent<Frame>()->sceneNode().name(), "a");
    // Starts at the node itself and ends at the root. c is a sibling of b and not an ancestor of
    // d, so it does not appear.
    EXPECT_EQ(Owners(r.d->GetComponentsInParent<Body>(true)), "dba");
    EXPECT_EQ(Owners(r.d->GetComponentsInParent<Body>(false)), "a");
}

TEST(SceneNode, ActivityFlagsLayerAndTag) {
    Engine::TestPlayer player;
    Rig r = MakeRig();
    EXPECT_FALSE(r.d->activeInHierarchy());
    EXPECT_TRUE(r.d->activeSelf());
    // Switching b on is enough to make d active, since d's own flag was on all along.
    r.b->SetActive(true);
    EXPECT_TRUE(r.d->activeInHierarchy());
    r.a->SetActive(false);
    EXPECT_FALSE(r.c->activeInHierarchy());
    EXPECT_TRUE(r.c->activeSelf());
    EXPECT_EQ(r.a->layer(), 0);
    r.a->set_layer(31);
    EXPECT_EQ(r.a->layer(), 31);
    // Layers run from 0 to 31, so 32 and -1 are the nearest values refused on each side.
    EXPECT_THROW(r.a->set_layer(32), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(r.a->set_layer(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(r.a->tag(), "Untagged");
    r.a->set_tag("Player");
    // The tag belongs to the node, and a component compares against it.
    EXPECT_TRUE(r.a->GetComponent<Frame>()->CompareTag("Player"));
}

TEST(SceneNode, UnknownNamesAreLoggedNotRun) {
    Engine::TestPlayer player;
    SceneNode& node = SceneNode::Create("n");
    EXPECT_EQ(node.AddComponent("No.Such.Type,Engine"), nullptr);
    node.SendMessage("Nothing");
    node.SendMessage("Nothing", Engine::SendMessageOptions::DontRequireReceiver);
    // The unknown type and the first message log one error each; DontRequireReceiver keeps the
    // second message silent, so the total is 2 and not 3.
    EXPECT_EQ(player.log().Count(Engine::LogType::Error), 2u);
    EXPECT_TRUE(player.log().Has(Engine::LogType::Error, "SendMessage Nothing has no receiver!"));
}

TEST(SceneNode, AddingToANodeBeingDestroyedIsRefused) {
    Engine::TestPlayer player;
    // Tries to add a component from inside its own OnDestroy. The exception is caught right there,
    // so it does not leave the callback, and the outcome is kept in a flag.
    struct Adder : Engine::Behaviour {
        bool refused = false;
        void OnDestroy() override {
            try {
                sceneNode().AddComponent<Frame>();
            } catch (const Engine::InvalidOperationException&) {
                refused = true;
            }
        }
    };
    SceneNode& node = SceneNode::Create("n");
    Adder& adder = node.AddComponent<Adder>();
    bool refused = false;
    // Copies the adder's flag to a local of the test, since both components are gone once
    // DestroyImmediate returns. It is added second and relies on its OnDestroy running after the
    // adder's: run first, it would copy false.
    struct Watch : Engine::Behaviour {
        Adder* adder = nullptr;
        bool* refused = nullptr;
        void OnDestroy() override { *refused = adder->refused; }
    };
    Watch& watch = node.AddComponent<Watch>();
    watch.adder = &adder;
    watch.refused = &refused;
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&node));
    EXPECT_TRUE(refused);
}

// The count of children holding more than their transform follows every way a child comes,
// goes or changes: the canvas layout passes skip the children of a node that counts none, so
// a count left behind would hide a child's layout group.
TEST(SceneNodeChildrenWithComponentsTest, TheCountFollowsComponentsAndChildrenComingAndGoing) {
    Engine::TestPlayer player;
    SceneNode& parent = SceneNode::Create("parent");
    SceneNode& bare = SceneNode::Create("bare");
    bare.transform().SetParent(&parent.transform());
    SceneNode& held = SceneNode::Create("held");
    held.AddComponent<Frame>();
    Frame* frame = nullptr;
    Wheel* wheel = nullptr;
    SceneNode* copy = nullptr;
    // The steps form one sequence, so an added, removed or moved step shifts the expected count of
    // those after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t expected;
    };
    // The lambdas capture by reference because some steps fill frame, wheel and copy and later
    // ones read them. The count is of children, not components: bare adds 1 with its first
    // component and nothing with its second, and drops out only when the last is gone. With held
    // and its clone that gives 3, then 2, then 1.
    const std::vector<Step> steps = {
        {"a bare child", [] {}, 0},
        {"the bare child gains a component", [&] { frame = &bare.AddComponent<Frame>(); }, 1},
        {"and a second one", [&] { wheel = &bare.AddComponent<Wheel>(); }, 1},
        {"a child with a component comes", [&] { held.transform().SetParent(&parent.transform()); }, 2},
        {"it leaves for the root", [&] { held.transform().SetParent(nullptr); }, 1},
        {"it comes back", [&] { held.transform().SetParent(&parent.transform()); }, 2},
        {"re-ordering changes nothing", [&] { held.transform().SetSiblingIndex(0); }, 2},
        {"a clone of it is placed under", [&] { copy = &Engine::Object::Instantiate(held, &parent.transform()); }, 3},
        {"one of two components goes", [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(frame)); },
         3},
        {"the last one goes", [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(wheel)); }, 2},
        {"the clone is destroyed", [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(copy)); }, 1},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(parent.childrenWithComponents(), step.expected) << step.what;
    }
    // A clone of the whole tree counts its copied children as it builds them.
    SceneNode& tree = Engine::Object::Instantiate(parent);
    // After the steps held is the one child left with a component, as bare has lost both of its
    // own, so the copied tree counts 1.
    EXPECT_EQ(tree.childrenWithComponents(), 1);
    EXPECT_EQ(bare.childrenWithComponents(), 0);
}

}  // namespace SceneNodeTests

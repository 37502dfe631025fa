#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "scene_fixture.h"
#include "utility/scene/component_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace SceneNodeUtilsCloneTests {

using Corvel::Utils::ComponentUtils;
using Corvel::Utils::SceneNodeUtils;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;
using SceneTest::ChildOf;

std::string gTrace;

struct Waker : Engine::Behaviour {
    void Awake() override { gTrace += "Awake(" + name() + ") "; }
    void OnEnable() override { gTrace += "OnEnable(" + name() + ") "; }
    void OnDisable() override { gTrace += "OnDisable(" + name() + ") "; }
};

class SceneNodeUtilsClones : public ::testing::Test {
protected:
    void SetUp() override { gTrace.clear(); }
    Engine::TestPlayer player;
};

TEST_F(SceneNodeUtilsClones, TheHookRunsBeforeTheClonesStartUp) {
    SceneNode& prototype = SceneNode::CreateTemplate("Item");
    prototype.AddComponent<Waker>();
    SceneNode& clone = SceneNodeUtils::Instantiate(prototype, [](SceneNode& made) {
        gTrace += "hook(" + made.name() + (made.activeInHierarchy() ? ",awake" : ",asleep") + ") ";
    });
    EXPECT_EQ(gTrace, "hook(Item,asleep) Awake(Item) OnEnable(Item) ");
    EXPECT_TRUE(clone.activeSelf());
    EXPECT_TRUE(clone.activeInHierarchy());
    EXPECT_TRUE(prototype.activeSelf());
    EXPECT_NE(&clone, &prototype);
}

TEST_F(SceneNodeUtilsClones, AnInactiveTemplateGivesAnInactiveClone) {
    SceneNode& prototype = SceneNode::CreateTemplate("Item");
    prototype.AddComponent<Waker>();
    prototype.SetActive(false);
    bool hooked = false;
    SceneNode& clone = SceneNodeUtils::Instantiate(prototype, [&](SceneNode&) { hooked = true; });
    EXPECT_TRUE(hooked);
    EXPECT_FALSE(clone.activeSelf());
    EXPECT_FALSE(prototype.activeSelf());
    EXPECT_EQ(gTrace, "");
    SceneNodeUtils::Instantiate(prototype, nullptr);
    EXPECT_EQ(gTrace, "");
}

TEST_F(SceneNodeUtilsClones, AFailingHookStillRestoresTheTemplate) {
    SceneNode& prototype = SceneNode::Create("Live");
    prototype.AddComponent<Waker>();
    gTrace.clear();
    EXPECT_THROW(SceneNodeUtils::Instantiate(prototype, [](SceneNode&) { throw std::runtime_error("hook"); }),
                 std::runtime_error);
    EXPECT_TRUE(prototype.activeSelf());
    EXPECT_EQ(gTrace, "OnDisable(Live) OnEnable(Live) ");
}

TEST_F(SceneNodeUtilsClones, ComponentInstantiateHandsTheClonesComponentToTheHook) {
    SceneNode& prototype = SceneNode::CreateTemplate("Item");
    Waker& original = prototype.AddComponent<Waker>();
    Waker* seen = nullptr;
    Waker* result = ComponentUtils::Instantiate<Waker>(original, [&](Waker& made) {
        seen = &made;
        gTrace += "hook ";
    });
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, seen);
    EXPECT_NE(result, &original);
    EXPECT_EQ(gTrace, "hook Awake(Item) OnEnable(Item) ");
    EXPECT_NE(ComponentUtils::Instantiate(original), nullptr);
}

TEST_F(SceneNodeUtilsClones, CloneToKeepsTheLocalPose) {
    SceneNode& parent = SceneNode::Create("Parent");
    parent.transform().set_position({5, 0, 0});
    SceneNode& prototype = SceneNode::CreateTemplate("Item");
    prototype.transform().set_localPosition({1, 2, 3});
    SceneNode& clone = SceneNodeUtils::CloneTo(prototype, &parent.transform());
    EXPECT_EQ(clone.transform().parent(), &parent.transform());
    EXPECT_FLOAT_EQ(clone.transform().localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(clone.transform().position().x, 6.0f);
}

TEST_F(SceneNodeUtilsClones, CreateChildTakesTheParentsLayerAndAZeroPose) {
    SceneNode& parent = SceneNode::Create("Parent");
    parent.set_layer(4);
    parent.transform().set_localScale({2, 2, 2});
    SceneNode& child = SceneNodeUtils::CreateChild(parent, "Child");
    EXPECT_EQ(child.name(), "Child");
    EXPECT_EQ(child.layer(), 4);
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(child.transform().localScale().x, 1.0f);
}

TEST_F(SceneNodeUtilsClones, RecreateChildReplacesTheNodeOnTheParentsLayer) {
    SceneNode& parent = SceneNode::Create("Parent");
    parent.set_layer(6);
    Ref<SceneNode> child(&ChildOf(parent, "Old"));
    const Ref<SceneNode> old = child;
    SceneNode& fresh = SceneNodeUtils::RecreateChild(parent, child);
    EXPECT_EQ(child.get(), &fresh);
    EXPECT_EQ(fresh.name(), "Old");
    EXPECT_EQ(fresh.layer(), 6);
    EXPECT_EQ(SceneTest::ChildNames(parent), "Old");
    EXPECT_EQ(old->transform().parent(), nullptr);
    player.Step();
    EXPECT_TRUE(old.IsDestroyed());

    Ref<SceneNode> none;
    EXPECT_EQ(SceneNodeUtils::RecreateChild(parent, none).name(), "child");
}

}  // namespace SceneNodeUtilsCloneTests

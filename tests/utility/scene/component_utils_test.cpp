/*
 * Checks the helpers that destroy a component's node, search the node tree for components and copy
 * state between two components. Destruction is completed by a player step, so those tests look at
 * the tree both before and after it. The searches run on a three-level chain whose nodes are
 * switched off along the way. The copying tests register the scene types first, because copying
 * works from the registered fields and properties.
 */
#include "utility/scene/component_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scene_fixture.h"
#include "scene_test_types.h"

namespace ComponentUtilsTests {

using Corvel::Utils::ComponentUtils;
using Engine::Ref;
using Engine::SceneNode;
using SceneTest::ChildOf;

struct Mark : Engine::Behaviour {};

using SceneTest::Lamp;

class ComponentUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
};

TEST_F(ComponentUtilsTest, DestroySceneNodeDetachesFirstUnlessAskedNotTo) {
    SceneNode& parent = SceneNode::Create("P");
    Ref<SceneNode> detached(&ChildOf(parent, "D"));
    Ref<SceneNode> kept(&ChildOf(parent, "K"));
    ComponentUtils::DestroySceneNode(&detached->transform());
    ComponentUtils::DestroySceneNode(&kept->transform(), false);
    // Before the step only K is still a child: D was detached at once although its destruction is
    // pending.
    EXPECT_EQ(SceneTest::ChildNames(parent), "K");
    EXPECT_TRUE(detached.IsAlive());
    player.Step();
    EXPECT_TRUE(detached.IsDestroyed());
    EXPECT_TRUE(kept.IsDestroyed());
    EXPECT_EQ(parent.childCount(), 0);

    ComponentUtils::DestroySceneNode(Ref<Engine::Component>());  // none: nothing happens
}

TEST_F(ComponentUtilsTest, DestroySceneNodeRefClearsTheReference) {
    SceneNode& node = SceneNode::Create("N");
    Ref<Mark> mark(&node.AddComponent<Mark>());
    // A second handle is needed to watch the node, since the call below clears the one it is
    // given.
    Ref<SceneNode> watch(&node);
    ComponentUtils::DestroySceneNodeRef(mark);
    EXPECT_FALSE(mark.IsAssigned());
    player.Step();
    EXPECT_TRUE(watch.IsDestroyed());
}

TEST_F(ComponentUtilsTest, ComponentSearchesUpAndDown) {
    SceneNode& top = SceneNode::Create("Top");
    SceneNode& middle = ChildOf(top, "Middle");
    SceneNode& hiddenLeaf = ChildOf(middle, "Leaf");
    Mark& origin = middle.AddComponent<Mark>();
    Lamp& below = hiddenLeaf.AddComponent<Lamp>();
    // The leaf is inactive from here on, yet the downward search still has to find its Lamp.
    hiddenLeaf.SetActive(false);

    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Mark>(origin), &origin);
    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Lamp>(origin), &below);
    Lamp& above = top.AddComponent<Lamp>();
    // With a Lamp now both above and below Middle, the upper one wins: ancestors are searched
    // before descendants.
    EXPECT_EQ(ComponentUtils::GetComponentInHierarchy<Lamp>(origin), &above);

    EXPECT_EQ(ComponentUtils::GetRootComponent<Lamp>(below), &above);
    // Only the topmost node counts. Middle carries a Mark, but Top does not, so the answer is
    // null.
    EXPECT_EQ(ComponentUtils::GetRootComponent<Mark>(below), nullptr);
    EXPECT_EQ(ComponentUtils::GetRootComponent<Lamp>(above), &above);

    // The starting leaf is inactive, but Middle is active and holds the match, so it is found.
    // Once Middle is switched off, only the form that includes inactive nodes returns it.
    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, false), &origin);
    middle.SetActive(false);
    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, false), nullptr);
    EXPECT_EQ(ComponentUtils::GetComponentInParent<Mark>(below, true), &origin);
}

TEST_F(ComponentUtilsTest, CopyComponentFromCopiesPublicStateButNameTagAndIgnored) {
    SceneTest::RegisterSceneTestTypes();
    Lamp& from = SceneNode::Create("From").AddComponent<Lamp>();
    Lamp& to = SceneNode::Create("To").AddComponent<Lamp>();
    from.intensity = 2.5f;
    from.mode = 3;
    from.cookie = "stripes";
    from.hidden = 7;
    from.set_range(40.0f);
    from.readOnly_ = 9;
    from.set_label("source");
    from.set_enabled(false);  // a property of the base class

    // Names in the list are left out, so mode stays 0 although the source holds 3.
    ComponentUtils::CopyComponentFrom(to, from, false, {"mode"});
    EXPECT_FLOAT_EQ(to.intensity, 2.5f);
    EXPECT_EQ(to.mode, 0);
    EXPECT_EQ(to.cookie, "stripes");
    EXPECT_EQ(to.hidden, 0);
    EXPECT_FLOAT_EQ(to.range(), 40.0f);
    // Members that are not copied keep the target's own values: hidden and readOnly stay 0, label
    // stays lamp and the node keeps its name.
    EXPECT_EQ(to.readOnly(), 0);
    EXPECT_EQ(to.label(), "lamp");
    EXPECT_EQ(to.name(), "To");
    EXPECT_FALSE(to.enabled());
}

TEST_F(ComponentUtilsTest, CopyComponentFromLogsEachCopyWhenDebugging) {
    SceneTest::RegisterSceneTestTypes();
    Lamp& from = SceneNode::Create("From").AddComponent<Lamp>();
    Lamp& to = SceneNode::Create("To").AddComponent<Lamp>();
    from.mode = 4;
    // Ignoring these three leaves just mode and enabled to be copied, which accounts for the two
    // log lines.
    ComponentUtils::CopyComponentFrom(to, from, true, {"intensity", "cookie", "range"});
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Change field mode value from 0 to 4"));
    // The value is written and logged even when source and target already agree.
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Change property enabled value from True to True"));
    EXPECT_EQ(player.log().Count(Engine::LogType::Log), 2u);
}

// Mark is not registered: it copies what its nearest registered class (Behaviour) holds.
// The fixture's registry state is the binary's whole one: the engine types are registered
// here, whatever ran before.
TEST_F(ComponentUtilsTest, CopyComponentFromAnUnregisteredTypeCopiesItsRegisteredBase) {
    SceneTest::RegisterSceneTestTypes();
    Mark& from = SceneNode::Create("From").AddComponent<Mark>();
    Mark& to = SceneNode::Create("To").AddComponent<Mark>();
    from.set_enabled(false);
    ComponentUtils::CopyComponentFrom(to, from, true);
    EXPECT_FALSE(to.enabled());
    EXPECT_EQ(to.name(), "To");
    EXPECT_TRUE(player.log().Has(Engine::LogType::Log, "Change property enabled value from True to False"));
}

}  // namespace ComponentUtilsTests

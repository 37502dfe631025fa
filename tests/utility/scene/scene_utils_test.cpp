#include "utility/scene/scene_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"

namespace SceneUtilsTests {

using Corvel::SceneManagement::SceneUtils;
using Engine::SceneNode;

struct Marker : Engine::Behaviour {};

std::string Names(const Engine::Enumerable<SceneNode*>& nodes) {
    std::string text;
    for (SceneNode* node : nodes) {
        text += (text.empty() ? "" : " ") + node->name();
    }
    return text;
}

std::string Names(const Engine::Enumerable<Marker*>& markers) {
    std::string text;
    for (Marker* marker : markers) {
        text += (text.empty() ? "" : " ") + marker->name();
    }
    return text;
}

SceneNode& ChildOf(SceneNode& parent, std::string name) {
    SceneNode& child = SceneNode::Create(std::move(name));
    child.transform().SetParent(&parent.transform());
    return child;
}

class SceneUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
    Engine::SceneRegistry& scenes = player.context().scenes();
};

TEST(SceneUtils, WithoutAPlayerBothSequencesAreEmpty) {
    EXPECT_EQ(Names(SceneUtils::GetRootSceneNodes()), "");
    EXPECT_EQ(Names(SceneUtils::FindSceneComponents<Marker>()), "");
}

TEST_F(SceneUtilsTest, WithNoSceneLoadedBothSequencesAreEmpty) {
    scenes.Remove(scenes.activeScene().handle());
    ASSERT_TRUE(scenes.loadedScenes().empty());
    EXPECT_EQ(Names(SceneUtils::GetRootSceneNodes()), "");
    EXPECT_EQ(Names(SceneUtils::FindSceneComponents<Marker>()), "");
}

TEST_F(SceneUtilsTest, RootsComeSceneBySceneInTheirOrder) {
    SceneNode::Create("A1");
    ChildOf(SceneNode::Create("A2"), "A2child");
    const Engine::Scene second = scenes.CreateScene("Second");
    scenes.SetActiveScene(second);
    SceneNode::Create("B1");
    SceneNode::CreateTemplate("Template");  // in no scene: never found
    EXPECT_EQ(Names(SceneUtils::GetRootSceneNodes()), "A1 A2 B1");
}

TEST_F(SceneUtilsTest, ComponentsAreFoundUnderInactiveNodesInHierarchyOrder) {
    SceneNode& a = SceneNode::Create("A");
    SceneNode& hidden = ChildOf(a, "Hidden");
    SceneNode& deep = ChildOf(hidden, "Deep");
    SceneNode& b = SceneNode::Create("B");
    hidden.SetActive(false);
    deep.AddComponent<Marker>();
    b.AddComponent<Marker>();
    a.AddComponent<Marker>();
    hidden.AddComponent<Marker>();
    SceneNode::CreateTemplate("Template").AddComponent<Marker>();
    EXPECT_EQ(Names(SceneUtils::FindSceneComponents<Marker>()), "A Hidden Deep B");
}

TEST_F(SceneUtilsTest, EachWalkStartsOverAndAnAbandonedOneLeavesNoTrace) {
    SceneNode::Create("A");
    SceneNode::Create("B");
    const auto roots = SceneUtils::GetRootSceneNodes();
    {
        auto walk = roots.GetEnumerator();
        ASSERT_TRUE(walk.MoveNext());
        EXPECT_EQ(walk.Current()->name(), "A");
    }
    SceneNode::Create("C");  // made after the sequence: seen by the next walk
    EXPECT_EQ(Names(roots), "A B C");
}

TEST_F(SceneUtilsTest, NestedWalksEachKeepTheirOwnPlace) {
    SceneNode::Create("A").AddComponent<Marker>();
    SceneNode::Create("B").AddComponent<Marker>();
    std::vector<std::string> pairs;
    for (SceneNode* outer : SceneUtils::GetRootSceneNodes()) {
        for (Marker* inner : SceneUtils::FindSceneComponents<Marker>()) {
            pairs.push_back(outer->name() + inner->name());
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"AA", "AB", "BA", "BB"}));
}

TEST_F(SceneUtilsTest, AComponentDestroyedDuringTheWalkIsSkipped) {
    SceneNode& root = SceneNode::Create("Root");
    root.AddComponent<Marker>();
    SceneNode& doomed = ChildOf(root, "Doomed");
    doomed.AddComponent<Marker>();
    ChildOf(root, "Kept").AddComponent<Marker>();
    std::string seen;
    for (Marker* marker : SceneUtils::FindSceneComponents<Marker>()) {
        seen += marker->name() + " ";
        if (marker->name() == "Root") {
            Engine::Object::DestroyImmediate(&doomed);
        }
    }
    EXPECT_EQ(seen, "Root Kept ");
}

}  // namespace SceneUtilsTests

#include "utility/scene/hierarchy_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scene_fixture.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace HierarchyUtilsTests {

using Corvel::Utils::HierarchyUtils;
using Engine::SceneNode;
using SceneTest::ChildOf;

std::string gCalls;

struct Handler : Engine::Behaviour, Corvel::Utils::IHierarchyChangeHandler {
    Engine::Ref<Engine::SceneNode> destroyOnCall;
    void OnHierarchyChanged() override {
        gCalls += name() + " ";
        if (destroyOnCall) Engine::Object::DestroyImmediate(destroyOnCall);
    }
};
struct Bystander : Engine::Behaviour {};

TEST(HierarchyUtils, ReachesEveryHandlerInHierarchyOrderInactiveOnesToo) {
    Engine::TestPlayer player;
    gCalls.clear();
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& hidden = ChildOf(root, "Hidden");
    SceneNode& deep = ChildOf(hidden, "Deep");
    SceneNode& last = ChildOf(root, "Last");
    deep.AddComponent<Handler>();
    root.AddComponent<Bystander>();
    root.AddComponent<Handler>();
    last.AddComponent<Handler>();
    hidden.SetActive(false);
    HierarchyUtils::SendHierarchyChange(root);
    EXPECT_EQ(gCalls, "Root Deep Last ");
}

TEST(HierarchyUtils, AHandlerDestroyedByAnEarlierCallIsSkipped) {
    Engine::TestPlayer player;
    gCalls.clear();
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& doomed = ChildOf(root, "Doomed");
    root.AddComponent<Handler>().destroyOnCall = &doomed;
    doomed.AddComponent<Handler>();
    HierarchyUtils::SendHierarchyChange(root);
    EXPECT_EQ(gCalls, "Root ");
}

}  // namespace HierarchyUtilsTests

#include "utility/scene/scene_node_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scene_fixture.h"
#include "scene_test_types.h"

namespace SceneNodeUtilsTests {

using Corvel::Utils::SceneNodeUtils;
using Engine::Ref;
using Engine::SceneNode;
using SceneTest::ChildOf;

struct CloneMark : Engine::Behaviour {};
struct Other : Engine::Behaviour {};

class SceneNodeUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
};

TEST_F(SceneNodeUtilsTest, ChangeActiveReportsWhetherTheFlagChanged) {
    SceneNode& node = SceneNode::Create("N");
    EXPECT_FALSE(SceneNodeUtils::ChangeActive(node, true));
    EXPECT_TRUE(node.activeSelf());
    EXPECT_TRUE(SceneNodeUtils::ChangeActive(node, false));
    EXPECT_FALSE(node.activeSelf());
    EXPECT_FALSE(SceneNodeUtils::ChangeActive(node, false));
}

TEST_F(SceneNodeUtilsTest, GetActiveNeedsALiveNodeActiveInTheHierarchy) {
    SceneNode& parent = SceneNode::Create("P");
    SceneNode& child = ChildOf(parent, "C");
    Ref<SceneNode> childRef(&child);
    EXPECT_TRUE(SceneNodeUtils::GetActive(childRef));
    parent.SetActive(false);
    EXPECT_FALSE(SceneNodeUtils::GetActive(childRef));
    EXPECT_FALSE(SceneNodeUtils::GetActive(Ref<SceneNode>()));
    Engine::Object::DestroyImmediate(&parent);
    EXPECT_FALSE(SceneNodeUtils::GetActive(childRef));
    EXPECT_FALSE(SceneNodeUtils::GetActive(&SceneNode::CreateTemplate("T")));
}

TEST_F(SceneNodeUtilsTest, FindByNameIgnoresCaseAndSkipsMissingAndDestroyedNodes) {
    SceneNode& gone = SceneNode::Create("Target");
    SceneNode& target = SceneNode::Create("TARGET");
    std::vector<Ref<SceneNode>> nodes{Ref<SceneNode>(), Ref<SceneNode>(&gone), Ref<SceneNode>(&target)};
    Engine::Object::DestroyImmediate(&gone);
    EXPECT_EQ(SceneNodeUtils::FindByName(nodes, "target"), &target);
    EXPECT_EQ(SceneNodeUtils::FindByName(nodes, "other"), nullptr);
    std::vector<SceneNode*> pointers{nullptr, &target};
    EXPECT_EQ(SceneNodeUtils::FindByName(pointers, "Target"), &target);
}

TEST_F(SceneNodeUtilsTest, GetComponentAddsOnlyWhenAsked) {
    SceneNode& node = SceneNode::Create("N");
    EXPECT_EQ(SceneNodeUtils::GetComponent<CloneMark>(node, false), nullptr);
    CloneMark* added = SceneNodeUtils::GetComponent<CloneMark>(node, true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(SceneNodeUtils::GetComponent<CloneMark>(node, true), added);
    EXPECT_EQ(node.componentCount(), 2);
}

TEST_F(SceneNodeUtilsTest, ParentSearchesDifferInHowTheyTreatInactiveNodes) {
    SceneNode& top = SceneNode::Create("Top");
    SceneNode& middle = ChildOf(top, "Middle");
    SceneNode& leaf = ChildOf(middle, "Leaf");
    CloneMark& mark = top.AddComponent<CloneMark>();
    leaf.AddComponent<Other>();
    EXPECT_EQ(SceneNodeUtils::GetParentComponent<CloneMark>(leaf), &mark);
    EXPECT_EQ(SceneNodeUtils::GetParentComponent<Other>(leaf), leaf.GetComponent<Other>());
    EXPECT_EQ(SceneNodeUtils::GetParentComponent<CloneMark>(SceneNode::Create("Lone")), nullptr);

    top.SetActive(false);
    EXPECT_EQ(SceneNodeUtils::GetParentComponent<CloneMark>(leaf), &mark);
    EXPECT_EQ(SceneNodeUtils::GetComponentInParent<CloneMark>(leaf, false), nullptr);
    EXPECT_EQ(SceneNodeUtils::GetComponentInParent<CloneMark>(leaf, true), &mark);
}

// Until a component answers the message, the engine's complaint names the node it went to.
TEST_F(SceneNodeUtilsTest, SendToReceiverOrSelfPicksALiveReceiverElseTheNode) {
    SceneNode& self = SceneNode::Create("Self");
    SceneNode& receiver = SceneNode::Create("Receiver");
    const auto lastTarget = [&]() -> Engine::Object* { return player.log().entries().back().context.get(); };

    SceneNodeUtils::SendToReceiverOrSelf(self, &receiver, "OnPing");
    ASSERT_EQ(player.log().entries().size(), 1u);
    EXPECT_EQ(lastTarget(), &receiver);
    SceneNodeUtils::SendToReceiverOrSelf(self, Ref<SceneNode>(), "OnPing");
    EXPECT_EQ(lastTarget(), &self);
    SceneNodeUtils::SendToReceiverOrSelf(self, &receiver, "");
    EXPECT_EQ(player.log().entries().size(), 2u);

    Ref<SceneNode> gone(&receiver);
    Engine::Object::DestroyImmediate(&receiver);
    SceneNodeUtils::SendToReceiverOrSelf(self, gone, "OnPing");
    EXPECT_EQ(lastTarget(), &self);
}

TEST_F(SceneNodeUtilsTest, SendToReceiverOrSelfCallsTheMethodsOfThatName) {
    SceneTest::RegisterSceneTestTypes();
    auto& self = SceneNode::Create("Self").AddComponent<SceneTest::Pinger>();
    auto& receiver = SceneNode::Create("Receiver").AddComponent<SceneTest::Pinger>();
    SceneNodeUtils::SendToReceiverOrSelf(self.sceneNode(), &receiver.sceneNode(), "OnPing");
    SceneNodeUtils::SendToReceiverOrSelf(self.sceneNode(), &receiver.sceneNode(), "OnPing", Engine::Any(int32_t{7}));
    SceneNodeUtils::SendToReceiverOrSelf(self.sceneNode(), Ref<SceneNode>(), "OnPing", Engine::Any(int32_t{3}));
    SceneNodeUtils::SendToReceiverOrSelf(self.sceneNode(), Ref<SceneNode>(), "", Engine::Any(int32_t{4}));
    EXPECT_EQ(receiver.heard, "ping ping 7 ");
    EXPECT_EQ(self.heard, "ping 3 ");
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(SceneNodeUtilsTest, InLayerTestsTheLayersBit) {
    SceneNode& node = SceneNode::Create("N");
    node.set_layer(31);
    EXPECT_TRUE(SceneNodeUtils::InLayer(node, static_cast<int32_t>(0x80000000u)));
    EXPECT_FALSE(SceneNodeUtils::InLayer(node, 0x7FFFFFFF));
    node.set_layer(0);
    EXPECT_TRUE(SceneNodeUtils::InLayer(node, 1));
}

TEST_F(SceneNodeUtilsTest, ChangeLayerPassesOverInactiveSubtreesUnlessAsked) {
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& shown = ChildOf(root, "Shown");
    SceneNode& hidden = ChildOf(root, "Hidden");
    SceneNode& underHidden = ChildOf(hidden, "UnderHidden");
    SceneNode& otherLayer = ChildOf(root, "OtherLayer");
    for (SceneNode* node : {&root, &shown, &hidden, &underHidden}) node->set_layer(5);
    otherLayer.set_layer(6);
    hidden.SetActive(false);

    SceneNodeUtils::ChangeLayer(root, 5, 8);
    EXPECT_EQ(root.layer(), 8);
    EXPECT_EQ(shown.layer(), 8);
    EXPECT_EQ(hidden.layer(), 5);
    EXPECT_EQ(underHidden.layer(), 5);
    EXPECT_EQ(otherLayer.layer(), 6);

    SceneNodeUtils::ChangeLayer(root, 5, 9, true);
    EXPECT_EQ(hidden.layer(), 9);
    EXPECT_EQ(underHidden.layer(), 9);
    EXPECT_EQ(root.layer(), 8);

    // An inactive start node is itself passed over.
    SceneNodeUtils::ChangeLayer(hidden, 9, 1);
    EXPECT_EQ(hidden.layer(), 9);
}

TEST_F(SceneNodeUtilsTest, SetLayerInHierarchyReachesEveryDescendant) {
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& hidden = ChildOf(root, "Hidden");
    SceneNode& deep = ChildOf(hidden, "Deep");
    hidden.SetActive(false);
    deep.set_layer(3);
    SceneNodeUtils::SetLayerInHierarchy(root, 7);
    EXPECT_EQ(root.layer(), 7);
    EXPECT_EQ(hidden.layer(), 7);
    EXPECT_EQ(deep.layer(), 7);
}

TEST_F(SceneNodeUtilsTest, ClearComponentsLeavesOnlyTheTransformAfterTheFrame) {
    SceneNode& node = SceneNode::Create("N");
    node.AddComponent<CloneMark>();
    node.AddComponent<Other>();
    node.AddComponent<CloneMark>();
    SceneNodeUtils::ClearComponents(node);
    EXPECT_EQ(node.componentCount(), 4);
    player.Step();
    ASSERT_EQ(node.componentCount(), 1);
    EXPECT_EQ(&node.GetComponentAtIndex(0), &node.transform());
}

TEST_F(SceneNodeUtilsTest, DestroyChildrenDetachesAtOnce) {
    SceneNode& parent = SceneNode::Create("P");
    ChildOf(parent, "x");
    SceneNodeUtils::DestroyChildren(parent);
    EXPECT_EQ(parent.childCount(), 0);
}

}  // namespace SceneNodeUtilsTests

#include "core/pooling/scene_node_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/pooling/pool_utils.h"
#include "core/pooling/pooling_types.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace SceneNodePoolTests {

using Corvel::Pooling::PoolUtils;
using Corvel::Pooling::SceneNodePoolManager;
using Corvel::Pooling::Private::SceneNodePool;
using Corvel::Pooling::Private::SceneNodePoolComponent;
using Engine::LogType;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Transform;

class SceneNodePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        prototype.transform().set_localPosition({5, 5, 5});
        prototype.transform().set_localScale({2, 2, 2});
    }
    Engine::TestPlayer player;
    SceneNode& prototype = SceneNode::CreateTemplate("Item");
    SceneNode& holder = SceneNode::Create("Holder");
    SceneNode& poolRootNode = SceneNode::Create("Pool");
    SceneNodePoolManager manager{poolRootNode.transform()};
    Transform* root = &holder.transform();
};

TEST_F(SceneNodePoolTest, PopHandsOutTheLastRecycledFirst) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    SceneNode& a = *pool.Pop(root, true);
    SceneNode& b = *pool.Pop(root, true);
    a.set_name("A");
    b.set_name("B");
    EXPECT_TRUE(PoolUtils::Recycle(a));
    EXPECT_TRUE(PoolUtils::Recycle(b));
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.transform().parent(), &pool.transform());

    EXPECT_EQ(pool.Pop(root, false), &b);
    EXPECT_EQ(pool.Pop(root, false), &a);
    EXPECT_EQ(pool.Pop(root, false), nullptr);
    EXPECT_EQ(pool.totalCount(), 2);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_EQ(a.transform().parent(), root);
    EXPECT_FALSE(a.GetComponent<SceneNodePoolComponent>()->next.IsAssigned());
}

TEST_F(SceneNodePoolTest, PopOnAnEmptyPoolMakesAnInstanceUnderTheRoot) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    holder.transform().set_position({100, 0, 0});
    SceneNode& made = *pool.Pop(root, true);
    EXPECT_EQ(made.transform().parent(), root);
    EXPECT_FLOAT_EQ(made.transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(made.transform().localScale().x, 2.0f);
    EXPECT_TRUE(made.activeSelf());
    EXPECT_TRUE(made.activeInHierarchy());
    EXPECT_EQ(pool.totalCount(), 1);
    EXPECT_FALSE(pool.frees.IsAssigned());
    EXPECT_EQ(made.GetComponent<SceneNodePoolComponent>()->pool.get(), &pool);

    prototype.SetActive(false);
    EXPECT_FALSE(pool.Pop(root, true)->activeSelf());  // keeps the template's flag
}

TEST_F(SceneNodePoolTest, PopWithoutAParentLogsAndStillHandsTheInstanceOut) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    pool.FillElements(1, true);
    SceneNode* taken = pool.Pop(nullptr, false);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(player.log().Has(LogType::Error, "No parent for Item (SceneNodePoolComponent)"));
    EXPECT_TRUE(taken->activeSelf());
    EXPECT_EQ(taken->transform().parent(), &pool.transform());
}

TEST_F(SceneNodePoolTest, RecyclingANodeWithoutAPoolDestroysIt) {
    Ref<SceneNode> stray(&SceneNode::Create("Stray"));
    EXPECT_FALSE(PoolUtils::Recycle(*stray));
    EXPECT_TRUE(stray.IsAlive());
    player.Step();
    EXPECT_TRUE(stray.IsDestroyed());
}

TEST_F(SceneNodePoolTest, RecyclingAFreeInstanceAgainIsRefused) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    SceneNode& a = *pool.Pop(root, true);
    SceneNode& b = *pool.Pop(root, true);
    PoolUtils::Recycle(a);
    PoolUtils::Recycle(b);
    EXPECT_TRUE(PoolUtils::Recycle(a));
    EXPECT_EQ(player.log().Count(LogType::Warning), 1u);
    EXPECT_EQ(pool.Pop(root, false), &b);
    EXPECT_EQ(pool.Pop(root, false), &a);
    EXPECT_EQ(pool.Pop(root, false), nullptr);

    // A taken instance parked under the pool node and switched off is not free.
    SceneNode& parked = *pool.Pop(nullptr, true);
    parked.transform().SetParent(&pool.transform(), false);
    parked.SetActive(false);
    PoolUtils::Recycle(parked);
    EXPECT_EQ(player.log().Count(LogType::Warning), 1u);
    EXPECT_EQ(pool.Pop(root, false), &parked);
}

// A free instance that was tampered with and recycled again stays once in the list: it is
// handed out once, and the list walks (ClearCache) end.
TEST_F(SceneNodePoolTest, ATamperedFreeInstanceRecycledAgainIsHandedOutOnce) {
    const std::vector<std::pair<std::string, std::function<void(SceneNode&)>>> cases = {
        {"reactivated", [](SceneNode& node) { node.SetActive(true); }},
        {"moved", [this](SceneNode& node) { node.transform().SetParent(root, false); }},
        {"reactivated and moved",
         [this](SceneNode& node) {
             node.SetActive(true);
             node.transform().SetParent(root, false);
         }},
    };
    for (const auto& [name, tamper] : cases) {
        SCOPED_TRACE(name);
        SceneNodePool& pool = SceneNodePool::CreateLocalPool(prototype);
        SceneNode& a = *pool.Pop(root, true);
        SceneNode& b = *pool.Pop(root, true);
        PoolUtils::Recycle(a);
        PoolUtils::Recycle(b);  // the head
        for (SceneNode* node : {&a, &b}) {
            tamper(*node);
            EXPECT_TRUE(PoolUtils::Recycle(*node));
            EXPECT_FALSE(node->activeSelf());
            EXPECT_EQ(node->transform().parent(), &pool.transform());
        }
        EXPECT_EQ(pool.Pop(root, false), &b);
        EXPECT_EQ(pool.Pop(root, false), &a);
        EXPECT_EQ(pool.Pop(root, false), nullptr);
        PoolUtils::Recycle(a);
        tamper(a);
        PoolUtils::Recycle(a);
        pool.ClearCache();
        EXPECT_FALSE(pool.frees.IsAssigned());
    }
}

TEST_F(SceneNodePoolTest, AFreeInstanceDestroyedInTheListLeavesItWhole) {
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "at the end of the frame");
        SceneNodePool& pool = SceneNodePool::CreateLocalPool(prototype);
        SceneNode* made[3] = {pool.Pop(root, true), pool.Pop(root, true), pool.Pop(root, true)};
        for (SceneNode* node : made) PoolUtils::Recycle(*node);
        const Ref<SceneNode> middle(made[1]);
        if (immediate) {
            Engine::Object::DestroyImmediate(middle);
        } else {
            Engine::Object::Destroy(middle);
            player.Step();
        }
        ASSERT_TRUE(middle.IsDestroyed());
        EXPECT_EQ(pool.Pop(root, false), made[2]);
        EXPECT_EQ(pool.Pop(root, false), made[0]);
        EXPECT_EQ(pool.Pop(root, false), nullptr);
    }
}

TEST_F(SceneNodePoolTest, CacheCountsEveryInstanceMadeTakenOrFree) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    pool.Pop(root, true);
    pool.FillElements(2, true);
    ASSERT_EQ(pool.totalCount(), 3);
    manager.Cache(prototype, 5);
    EXPECT_EQ(pool.totalCount(), 5);
    EXPECT_EQ(pool.transform().childCount(), 4);
    manager.Cache(prototype, 5);
    manager.Cache(prototype, 2);
    EXPECT_EQ(pool.totalCount(), 5);
}

TEST_F(SceneNodePoolTest, ClearCacheDestroysTheFreeInstancesButKeepsTheCount) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    SceneNode& taken = *pool.Pop(root, true);
    pool.FillElements(2, true);
    Ref<SceneNode> free(&pool.transform().GetChild(0).sceneNode());
    pool.ClearCache();
    EXPECT_EQ(pool.transform().childCount(), 0);
    EXPECT_FALSE(pool.frees.IsAssigned());
    EXPECT_EQ(pool.totalCount(), 3);
    manager.Cache(prototype, 3);
    EXPECT_EQ(pool.totalCount(), 3);
    player.Step();
    EXPECT_TRUE(free.IsDestroyed());

    EXPECT_TRUE(PoolUtils::Recycle(taken));
    EXPECT_EQ(pool.Pop(root, false), &taken);
}

TEST_F(SceneNodePoolTest, PreloadRebuildsTheFreeList) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    SceneNode& taken = *pool.Pop(root, true);
    pool.FillElements(2, true);
    pool.startCount = 3;
    pool.Preload();
    EXPECT_EQ(pool.totalCount(), 6);
    EXPECT_EQ(pool.transform().childCount(), 3);
    EXPECT_EQ(taken.transform().parent(), root);
    for (int i = 0; i < 3; ++i) EXPECT_NE(pool.Pop(root, false), nullptr);
    EXPECT_EQ(pool.Pop(root, false), nullptr);
}

TEST_F(SceneNodePoolTest, TheTimedFillMakesOneInstancePerFrame) {
    SceneNodePool& pool = SceneNodePool::CreateLocalPool(prototype);
    EXPECT_EQ(pool.sceneNode().name(), "@LocalPool#Item");
    EXPECT_TRUE(pool.sceneNode().activeSelf());
    pool.FillElements(3, false);
    EXPECT_EQ(pool.totalCount(), 1);
    player.Step();
    EXPECT_EQ(pool.totalCount(), 2);
    player.Step();
    EXPECT_EQ(pool.totalCount(), 3);
    player.Step();
    EXPECT_EQ(pool.totalCount(), 3);
    EXPECT_EQ(pool.transform().childCount(), 3);
    EXPECT_FALSE(pool.transform().GetChild(0).sceneNode().activeSelf());
}

TEST_F(SceneNodePoolTest, CreatePoolPlacesAnInactivePoolUnderTheRoot) {
    poolRootNode.transform().set_position({0, 50, 0});
    SceneNodePool& pool = manager.CreatePool(prototype);
    EXPECT_FALSE(pool.sceneNode().activeSelf());
    EXPECT_EQ(pool.transform().parent(), &poolRootNode.transform());
    EXPECT_FLOAT_EQ(pool.transform().localPosition().y, 0.0f);
    EXPECT_EQ(manager.GetPool(prototype, false), &pool);
    EXPECT_EQ(manager.pools().Count(), 1);
    EXPECT_EQ(pool.prototype().get(), &prototype);
}

TEST_F(SceneNodePoolTest, ADestroyedPoolIsReplacedAndItsInstancesAreDestroyedOnRecycle) {
    SceneNodePool& pool = manager.CreatePool(prototype);
    Ref<SceneNode> taken(pool.Pop(root, true));
    Engine::Object::DestroyImmediate(&pool.sceneNode());
    EXPECT_EQ(manager.GetPool(prototype, false), nullptr);
    EXPECT_FALSE(PoolUtils::Recycle(*taken));
    SceneNodePool* fresh = manager.GetPool(prototype, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(manager.pools().Count(), 1);
    player.Step();
    EXPECT_TRUE(taken.IsDestroyed());
}

TEST_F(SceneNodePoolTest, ReloadKeepsTheLaterPoolForATemplate) {
    SceneNodePool& first = manager.CreatePool(prototype);
    SceneNodePool& second = SceneNodePool::CreateLocalPool(prototype);
    second.transform().SetParent(&poolRootNode.transform());
    SceneNode::Create("Plain").transform().SetParent(&poolRootNode.transform());
    SceneNodePoolManager reloaded(poolRootNode.transform());
    EXPECT_EQ(reloaded.GetPool(prototype, false), &second);
    EXPECT_EQ(reloaded.pools().Count(), 1);
    EXPECT_NE(&first, &second);
}

TEST_F(SceneNodePoolTest, PoolCloneWithoutAPoolGivesAPlainClone) {
    holder.transform().set_position({10, 0, 0});
    SceneNode& clone = manager.PoolClone(prototype, root, false);
    EXPECT_EQ(clone.transform().parent(), root);
    EXPECT_FLOAT_EQ(clone.transform().localPosition().x, 5.0f);  // the template's own pose
    EXPECT_EQ(clone.GetComponent<SceneNodePoolComponent>(), nullptr);
    EXPECT_EQ(manager.pools().Count(), 0);
    Ref<SceneNode> watch(&clone);
    EXPECT_FALSE(PoolUtils::Recycle(clone));
    player.Step();
    EXPECT_TRUE(watch.IsDestroyed());

    SceneNode& pooled = manager.PoolClone(prototype, root);
    EXPECT_NE(pooled.GetComponent<SceneNodePoolComponent>(), nullptr);
    EXPECT_EQ(manager.pools().Count(), 1);
    EXPECT_EQ(manager.PoolClone(prototype, nullptr, false).transform().parent(), nullptr);
}

}  // namespace SceneNodePoolTests

namespace SceneNodePoolTests {

TEST_F(SceneNodePoolTest, AClonedPoolStartsWithItsFreeInstancesLinked) {
    Corvel::Pooling::RegisterPoolingTypes();
    SceneNodePool& pool = SceneNodePool::CreateLocalPool(prototype);
    pool.FillElements(2, true);
    pool.startCount = 4;

    SceneNodePool& copy = *Engine::Object::Instantiate(pool.sceneNode()).GetComponent<SceneNodePool>();
    EXPECT_EQ(copy.prototype().get(), &prototype);
    EXPECT_EQ(copy.startCount, 4);
    EXPECT_EQ(copy.totalCount(), 0);  // not stored
    ASSERT_TRUE(copy.frees);
    EXPECT_EQ(&copy.frees->sceneNode().transform().parent()->sceneNode(), &copy.sceneNode());
    EXPECT_EQ(copy.frees->pool.get(), &copy);

    SceneNode* first = copy.Pop(root, false);
    SceneNode* second = copy.Pop(root, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(copy.Pop(root, false), nullptr);
    EXPECT_EQ(pool.transform().childCount(), 2);  // the original's instances stay put
}

TEST_F(SceneNodePoolTest, AnInstanceClonedFromAPooledOneKeepsOneMarker) {
    Corvel::Pooling::RegisterPoolingTypes();
    SceneNodePool& first = manager.CreatePool(prototype);
    SceneNode& instance = *first.Pop(root, true);
    SceneNodePool& second = manager.CreatePool(instance);
    SceneNode& clone = *second.Pop(root, true);
    EXPECT_EQ(clone.GetComponents<SceneNodePoolComponent>().size(), 1u);
    EXPECT_EQ(clone.GetComponent<SceneNodePoolComponent>()->pool.get(), &second);
    EXPECT_TRUE(PoolUtils::Recycle(clone));
    EXPECT_EQ(clone.transform().parent(), &second.transform());
}

}  // namespace SceneNodePoolTests

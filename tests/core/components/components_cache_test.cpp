/*
 * Gathers Effect components from a two-node tree into a ComponentsCache and checks what the cache
 * holds, how it is indexed and how it behaves when it grows or its components die. Gathering
 * appends, so a test that needs a fresh start has to call Clear.
 */
#include "core/components/components_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"

namespace ComponentsCacheTests {

using Engine::SceneNode;

struct Effect : Engine::Behaviour {};

class ComponentsCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.AddComponent<Effect>();
        hidden.transform().SetParent(&root.transform());
        hidden.AddComponent<Effect>();
        // An inactive child separates the two gathering modes: true finds both effects, false only
        // the one on the root.
        hidden.SetActive(false);
    }
    // Declared before the nodes because members are initialised in declaration order.
    Engine::TestPlayer player;
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& hidden = SceneNode::Create("Hidden");
    Corvel::ComponentsCache<Effect> cache;
};

TEST_F(ComponentsCacheTest, GatheringTwiceStoresEverythingTwice) {
    cache.GetMoreComponentsInChildren(root, true);
    cache.GetMoreComponentsInChildren(*root.GetComponent<Effect>(), true);
    ASSERT_EQ(cache.Count(), 4);
    EXPECT_EQ(cache[0]->name(), "Root");
    EXPECT_EQ(cache[1]->name(), "Hidden");
    EXPECT_EQ(cache[2]->name(), "Root");
    // With four items the valid indices are 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(cache[4], Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(cache[-1], Engine::ArgumentOutOfRangeException);

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    cache.GetMoreComponentsInChildren(root, false);
    EXPECT_EQ(cache.Count(), 1);
}

TEST_F(ComponentsCacheTest, EnumerationReachesItemsGatheredDuringIt) {
    cache.GetMoreComponentsInChildren(root, false);
    std::string seen;
    for (const auto& effect : cache) {
        seen += effect->name() + " ";
        // Gathers only while one item is stored; the second pass sees a count of 2 and adds
        // nothing, so the loop ends.
        if (cache.Count() == 1) {
            cache.GetMoreComponentsInChildren(hidden, true);
        }
    }
    EXPECT_EQ(seen, "Root Hidden ");
}

TEST_F(ComponentsCacheTest, ADestroyedComponentReadsAsNone) {
    cache.GetMoreComponentsInChildren(root, true);
    Engine::Object::DestroyImmediate(&hidden);
    // Destroying the node does not shrink the cache: the slot stays and reads as empty.
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_TRUE(cache[0]);
    EXPECT_FALSE(cache[1]);
    EXPECT_TRUE(cache[1].IsDestroyed());
}

}  // namespace ComponentsCacheTests

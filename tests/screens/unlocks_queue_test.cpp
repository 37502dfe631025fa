#include <gtest/gtest.h>

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/any.h"
#include "screens/flow/unlocks_queue.h"

namespace UnlocksQueueTests {

TEST(UnlocksQueue, GivesUnlocksBackInArrivalOrderAndAnEmptyHeadAsNone) {
    Engine::TestPlayer player;
    auto& queue = Engine::SceneNode::Create("Unlocks").AddComponent<Corvel::Brolt::UnlocksQueue>();
    EXPECT_FALSE(queue.hasUnlocks());
    EXPECT_TRUE(queue.GetCurrentUnlock().item.IsNull());
    queue.ClearCurrentUnlock();
    EXPECT_FALSE(queue.hasUnlocks());

    queue.AddUnlock({{}, Engine::Any(std::string("first"))});
    queue.AddUnlock({{}, Engine::Any(std::string("second"))});
    EXPECT_TRUE(queue.hasUnlocks());
    EXPECT_EQ(queue.GetCurrentUnlock().item.As<std::string>(), "first");
    EXPECT_EQ(queue.GetCurrentUnlock().item.As<std::string>(), "first") << "reading does not remove";
    queue.ClearCurrentUnlock();
    EXPECT_EQ(queue.GetCurrentUnlock().item.As<std::string>(), "second");
    queue.ClearCurrentUnlock();
    EXPECT_FALSE(queue.hasUnlocks());
}

}  // namespace UnlocksQueueTests

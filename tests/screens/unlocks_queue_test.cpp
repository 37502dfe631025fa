/*
 * Checks a first-in, first-out queue of unlocks, first by itself and then as part of the shipped
 * data. Reading the head leaves it in place, and a separate clear call removes it, so a consumer
 * reads, shows and then clears. The second half loads the module item and looks for the queue on
 * its template.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/db/app/app_module_info.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/any.h"
#include "engine/resources/resource_store.h"
#include "screens/flow/unlocks_queue.h"
#include "support/item_data_test.h"

namespace UnlocksQueueTests {

TEST(UnlocksQueue, GivesUnlocksBackInArrivalOrderAndAnEmptyHeadAsNone) {
    Engine::TestPlayer player;
    auto& queue = Engine::SceneNode::Create("Unlocks").AddComponent<Corvel::Brolt::UnlocksQueue>();
    EXPECT_FALSE(queue.hasUnlocks());
    // An empty queue answers with an unlock whose item is null, and clearing it changes nothing.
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

namespace UnlocksQueueTests {

class ShippedUnlocksTest : public TestSupport::ItemDataTest {};

// The shipped module item makes the queue.
TEST_F(ShippedUnlocksTest, TheUnlocksModuleHoldsTheQueue) {
    // Replaces the fixture's data root with the default one. The item list is emptied afterwards,
    // so that the lookup reads from the new root and not from items already listed.
    player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
    Corvel::DB::DBList::Clear();
    const auto info = Corvel::DB::DBList::GetItem<Corvel::DB::App::AppModuleInfo>("Unlocks");
    ASSERT_NE(info.get(), nullptr);
    const Engine::Ref<Engine::SceneNode> prefab = Corvel::DB::DBUtils::LoadTemplate(info.get());
    ASSERT_NE(prefab.get(), nullptr);
    EXPECT_NE(prefab->GetComponent<Corvel::Brolt::UnlocksQueue>(), nullptr);
}

}  // namespace UnlocksQueueTests

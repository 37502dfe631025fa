#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/resources/resource_store.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_emitters.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/composite_steps.h"
#include "screens/flow/wait_steps.h"
#include "support/item_data_test.h"

namespace ShippedFlowsTests {

namespace Brolt = Corvel::Brolt;

class ShippedFlowsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
        Corvel::DB::DBList::Clear();
    }
    void TearDown() override {
        Brolt::AppActionsManager::Reset();
        ItemDataTest::TearDown();
    }
};

// Every flow of the shipped data clones; every step finds its root, every emitter binds its
// event and every bound property binds.
TEST_F(ShippedFlowsTest, EveryFlowClonesAndEveryStepAndBindingResolves) {
    const std::vector<Engine::Ref<Brolt::AppActionInfo>> items = Corvel::DB::DBList::GetItems<Brolt::AppActionInfo>();
    ASSERT_FALSE(items.empty());
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Brolt::AppActionsManager>();
    for (const Engine::Ref<Brolt::AppActionInfo>& item : items) {
        SCOPED_TRACE(item->name());
        const Engine::Ref<Brolt::AppActionRoot> root = manager.GetAction(item.get());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->info.get(), item.get());
        EXPECT_TRUE(root->_action) << "a step on the root node";
        for (Brolt::AppAction* step : root->sceneNode().GetComponentsInChildren<Brolt::AppAction>(true)) {
            SCOPED_TRACE(step->sceneNode().name());
            step->CheckInitialization();
            EXPECT_EQ(step->root().get(), root.get());
            EXPECT_EQ(step->debug(), &manager);
            if (auto* guard = dynamic_cast<Brolt::Actions::AppActionWithBoolProperty*>(step)) {
                EXPECT_TRUE(guard->property.isInitialized());
            }
            if (auto* table = dynamic_cast<Brolt::Actions::AppActionTable*>(step)) {
                for (const auto& element : table->elements) EXPECT_TRUE(element.property.isInitialized());
            }
        }
        for (const auto* emitter :
             root->sceneNode().GetComponentsInChildren<Brolt::AppActionStaticEventEmitter>(true)) {
            EXPECT_TRUE(emitter->eventDelagate.isInitialized());
        }
    }
}

// The start-up flow as shipped: started at the game's start, a queue of the reconnect, the
// login wait, the settings wipe and the command wait, in that order.
TEST_F(ShippedFlowsTest, StartupFlowRunsTheConnectStepsInOrder) {
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Brolt::AppActionsManager>();
    const Engine::Ref<Brolt::AppActionInfo> startup = Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("Startup");
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->priority, 0);
    const Engine::Ref<Brolt::AppActionRoot> root = manager.GetAction(startup.get());
    ASSERT_TRUE(root);
    auto* queue = root->sceneNode().GetComponent<Brolt::Actions::ActionsQueue>();
    ASSERT_NE(queue, nullptr);
    std::vector<std::string> order;
    for (const Engine::Ref<Brolt::AppAction>& step : queue->_actions) order.push_back(step->path());
    EXPECT_EQ(order, (std::vector<std::string>{"01_Reconnect", "02_WaitLogin", "03_ClearPrefs", "04_WaitCommands"}));
    const auto* emitter = root->sceneNode().GetComponent<Brolt::AppActionStaticEventEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->eventDelagate.GetMemberName(), "gameStart");
}

}  // namespace ShippedFlowsTests

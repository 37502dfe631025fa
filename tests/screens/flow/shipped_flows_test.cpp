/*
 * Builds flows from the default data root and checks that they are wired up. The fixture points
 * the resource store there and clears the item list; each test then makes an AppActionsManager on
 * a fresh node and asks it for flows by their AppActionInfo. GetAction gives an AppActionRoot,
 * whose node or children hold the steps and the event emitters. One test walks every flow item,
 * the others compare step paths, event names and step settings with literals, so an intended
 * change of that data has to be repeated here.
 */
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
#include "screens/flow/race/race_check_steps.h"
#include "screens/flow/screen_steps.h"
#include "screens/flow/wait_steps.h"
#include "support/item_data_test.h"

namespace ShippedFlowsTests {

namespace Brolt = Corvel::Brolt;

// Item tests normally set up their own data; this fixture swaps the data root after the base
// set-up has run, so the tests read the default data.
class ShippedFlowsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        player.context().resources().set_dataRoot(Engine::ResourceStore::DefaultDataRoot());
        // The list is cleared after the root has changed, so lookups in a test start from the new
        // root and not from items gathered before.
        Corvel::DB::DBList::Clear();
    }
    void TearDown() override {
        // The manager's shared state goes first, while the base fixture is still up; the base
        // tears down after it.
        Brolt::AppActionsManager::Reset();
        ItemDataTest::TearDown();
    }
};

// Every flow of the shipped data clones; every step finds its root, every emitter binds its
// event and every bound property binds.
TEST_F(ShippedFlowsTest, EveryFlowClonesAndEveryStepAndBindingResolves) {
    const std::vector<Engine::Ref<Brolt::AppActionInfo>> items = Corvel::DB::DBList::GetItems<Brolt::AppActionInfo>();
    // Without this check an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(items.empty());
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Brolt::AppActionsManager>();
    for (const Engine::Ref<Brolt::AppActionInfo>& item : items) {
        // The trace adds the flow's name to a failure message, and the inner trace adds the step's
        // node; without them a failed check in these loops would not tell which flow broke.
        SCOPED_TRACE(item->name());
        const Engine::Ref<Brolt::AppActionRoot> root = manager.GetAction(item.get());
        // A flow without a root ends the whole test, because the lines below dereference it. The
        // EXPECT checks further down let the loop go on to the next step or flow.
        ASSERT_TRUE(root);
        EXPECT_EQ(root->info.get(), item.get());
        EXPECT_TRUE(root->_action) << "a step on the root node";
        for (Brolt::AppAction* step : root->sceneNode().GetComponentsInChildren<Brolt::AppAction>(true)) {
            SCOPED_TRACE(step->sceneNode().name());
            // No frame is stepped in this test, so the initialization is asked for by hand before
            // the root, the debug link and the bound properties are read.
            step->CheckInitialization();
            // A step must find the root it was cloned under and not the root of another flow
            // cloned earlier in the loop.
            EXPECT_EQ(step->root().get(), root.get());
            EXPECT_EQ(step->debug(), &manager);
            // The cast gives null for steps of another kind, so just the steps with a bool
            // property are held to having it bound. The table check below works the same way,
            // element by element.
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
// login wait, the settings wipe, the command wait, the terms, the main menu, the daily bonus
// (linked to its own flow) and the next tutorial level, in that order.
TEST_F(ShippedFlowsTest, StartupFlowRunsTheConnectStepsInOrder) {
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Brolt::AppActionsManager>();
    const Engine::Ref<Brolt::AppActionInfo> startup = Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("Startup");
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->priority, 0);
    const Engine::Ref<Brolt::AppActionRoot> root = manager.GetAction(startup.get());
    ASSERT_TRUE(root);
    auto* queue = root->sceneNode().GetComponent<Brolt::Actions::ActionsQueue>();
    ASSERT_NE(queue, nullptr);
    // The paths are collected into one vector and compared as a whole, so a missing step, an extra
    // one and two swapped ones each fail, and the message prints both lists.
    std::vector<std::string> order;
    for (const Engine::Ref<Brolt::AppAction>& step : queue->_actions) order.push_back(step->path());
    // The order expected here is the order of the queue's _actions. The numbers in the names have
    // gaps (12, 15, 20), so a position in the queue can't be worked out from a name.
    EXPECT_EQ(order,
              (std::vector<std::string>{"01_Reconnect", "02_WaitLogin", "03_ClearPrefs", "04_WaitCommands", "05_Terms",
                                        "06_MainMenu", "07_Seasons", "08_LoadRewards", "09_ServerRewards", "10_Queue",
                                        "11_Shop", "12_Offers", "15_DailyBonus", "20_Tutorial"}));
    // The emitter is looked up on the root's own node, beside the queue, not among its children.
    // Its bound member is the event that starts the flow.
    const auto* emitter = root->sceneNode().GetComponent<Brolt::AppActionStaticEventEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->eventDelagate.GetMemberName(), "gameStart");
}

// The flows around a race as shipped: each a queue of its steps in order, started by its event;
// the steps that start another start the one under them.
TEST_F(ShippedFlowsTest, RaceAndMenuFlowsRunTheirStepsInOrderFromTheirEvents) {
    auto& manager = Engine::SceneNode::Create("Actions").AddComponent<Brolt::AppActionsManager>();
    // One row is one flow: the item's name, the event member its emitter must be bound to, and its
    // queue's step paths in order.
    struct Case {
        const char* flow;
        const char* event;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"BackToMenu", "mainMenuLoaded", {"01_MainMenu", "02_Ads", "03_RateUs"}},
        {"RaceFinished", "localPlayerFinished", {"01_Finish", "02_Rewards"}},
        {"RaceContinue", "continuePressed", {"01_Rewards", "02_Level", "03_Rank", "04_Exit"}},
    };
    // The ASSERT checks inside also protect the code after the loop, which fetches the same three
    // flows again to look into single steps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        const Engine::Ref<Brolt::AppActionRoot> root =
            manager.GetAction(Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>(c.flow).get());
        ASSERT_TRUE(root);
        auto* queue = root->sceneNode().GetComponent<Brolt::Actions::ActionsQueue>();
        ASSERT_NE(queue, nullptr);
        std::vector<std::string> order;
        for (const Engine::Ref<Brolt::AppAction>& step : queue->_actions) order.push_back(step->path());
        // For RaceFinished the queue must give exactly 01_Finish and then 02_Rewards; a third step
        // in the data would fail here even if these two stayed in place.
        EXPECT_EQ(order, c.steps);
        const auto* emitter = root->sceneNode().GetComponent<Brolt::AppActionStaticEventEmitter>();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->eventDelagate.GetMemberName(), c.event);
    }
    const Engine::Ref<Brolt::AppActionRoot> finished =
        manager.GetAction(Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("RaceFinished").get());
    // Searches below the root because the step that shows the frame sits on a child node, unlike
    // the queue and the emitter.
    auto* show = finished->sceneNode().GetComponentInChildren<Brolt::Actions::AppActionShowGUIFrame>(true);
    ASSERT_NE(show, nullptr);
    // The frame reference is asserted before its name is read, since an unresolved reference would
    // be null.
    ASSERT_TRUE(show->frameInfo);
    EXPECT_EQ(show->frameInfo->name(), "RideFinish");
    const Engine::Ref<Brolt::AppActionRoot> continued =
        manager.GetAction(Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("RaceContinue").get());
    ASSERT_TRUE(continued);
    auto* level = continued->sceneNode().GetComponentInChildren<Brolt::Actions::RideActionCheckLevel>(true);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->targetAction);
    // A path is counted from the flow's root, so a step nested under another one has two parts:
    // LevelUp is a child of the queue step 02_Level. The queue lists 02_Level alone, and the
    // nested step runs as its target.
    EXPECT_EQ(level->targetAction->path(), "02_Level/LevelUp");
    ASSERT_TRUE(level->counterInfo);
    EXPECT_EQ(level->counterInfo->name(), "PlayerLevel");
    // Both flows wait for rewards, in 02_Rewards of the first and 01_Rewards of the second, and
    // both must carry the same limit of 5 attempts.
    for (const Engine::Ref<Brolt::AppActionRoot>& root : {finished, continued}) {
        auto* rewards = root->sceneNode().GetComponentInChildren<Brolt::Actions::RideActionWaitForRewards>(true);
        ASSERT_NE(rewards, nullptr);
        EXPECT_EQ(rewards->maxAttempts, 5);
    }
    const Engine::Ref<Brolt::AppActionRoot> menu =
        manager.GetAction(Corvel::DB::DBList::GetItem<Brolt::AppActionInfo>("BackToMenu").get());
    auto* rate = menu->sceneNode().GetComponentInChildren<Brolt::Actions::AppActionRateUs>(true);
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->targetAcion);
    // The same nesting as with the level check: the queue step 03_RateUs starts the RateUs node
    // below it.
    EXPECT_EQ(rate->targetAcion->path(), "03_RateUs/RateUs");
}

}  // namespace ShippedFlowsTests

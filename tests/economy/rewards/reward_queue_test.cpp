/*
 * Runs Rewards and RewardQueue together, from a reward or a finished server command to the popups
 * that show it. Rewards passes requests to the queue, which opens the case popup and then the
 * items popup through GUIFormManager and watches the state of their records. StepLayer stands in
 * for the popup layer and StepJob for the jobs around a reward, so a test decides when a popup
 * becomes ready or closes and when a job ends. After each such change the test runs frames to let
 * the queue react. Without a layer the queue drains by itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/jobs/async_job.h"
#include "core/json/hash.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_layer_form_state.h"
#include "forms/gui_popup_info.h"
#include "forms/i_gui_layer.h"
#include "server/server_command.h"
#include "support/item_data_test.h"

namespace RewardQueueTests {

namespace Forms = Corvel::Forms;
using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Corvel::Json::Hash;

// A popup layer whose states the test moves: an open makes the form's record Showing and keeps
// its arguments, nothing else changes by itself.
class StepLayer : public Engine::Behaviour, public Forms::IGUILayer {
public:
    // Set by AddLayer before the layer is registered, since layerInfo hands out this value.
    Engine::Ref<Forms::IGUIFormLayerInfo> info;
    // "<form> <item kind>" per open, in order.
    std::vector<std::string> opened;

    Engine::Ref<Forms::IGUIFormLayerInfo> layerInfo() const override { return info; }
    // Keeps one record per form: opening a form again reuses its record, replaces the arguments
    // and puts the state back to Showing. Find and Arg therefore speak of the latest open.
    void OpenForm(const Forms::OpenGUIFormParams& params, OpenCallback callback) override {
        std::shared_ptr<Forms::GUIFormRecord> record = Find(params.formInfo.get());
        if (record == nullptr) {
            record = std::make_shared<Forms::GUIFormRecord>();
            // The size before the push gives ids 0, 1 and so on in the order in which forms are
            // first opened.
            record->id_ = static_cast<int32_t>(records_.size());
            record->formInfo_ = params.formInfo;
            records_.push_back(record);
        }
        record->argArray_ = params.argArray;
        record->formState_ = Forms::GUILayerFormState::Showing;
        // An open without arguments yields an empty Any, which matches neither kind below and is
        // noted as "other".
        const Engine::Any item = params.argArray ? params.argArray->Get("item") : Engine::Any();
        opened.push_back(params.formInfo->name() + (item.Is<std::shared_ptr<RewardData>>() ? " reward"
                                                    : item.Is<Engine::Ref<GameCaseInfo>>() ? " case"
                                                                                           : " other"));
        // The open is reported as done within the call itself, while the record stays Showing
        // until the test moves it.
        if (callback) callback({});
    }
    // Reports back at once but leaves the record alone; a popup counts as closed here when the
    // test sets its state to None.
    void CloseForm(const Forms::CloseGUIFormParams&, CloseCallback callback) override {
        if (callback) callback({});
    }
    void GetRecords(std::vector<Forms::GUIFormRecordPtr>& records) const override {
        // Replaces whatever the caller's vector held.
        records.assign(records_.begin(), records_.end());
    }
    void CloseAllForms() override {}

    // Gives null for a form that was never opened, which OpenForm uses to decide whether to add a
    // record.
    std::shared_ptr<Forms::GUIFormRecord> Find(const Forms::IGUIFormInfo* form) const {
        for (const auto& record : records_) {
            if (record->formInfo_.get() == form) return record;
        }
        return nullptr;
    }
    // Arg and Set use the record without a null check, so the form must have been opened first.
    Engine::Any Arg(const Forms::IGUIFormInfo* form) const { return Find(form)->argArray_->Get("item"); }
    void Set(const Forms::IGUIFormInfo* form, Forms::GUILayerFormState state) { Find(form)->formState_ = state; }

private:
    std::vector<std::shared_ptr<Forms::GUIFormRecord>> records_;
};

// A job the test ends; its start can be refused.
class StepJob : public Corvel::Jobs::AsyncJob {
public:
    // The journal is held by reference and has to outlive the job; several jobs share one to show
    // their order.
    explicit StepJob(std::vector<std::string>& journal, std::string name, bool refuse = false)
        : journal_(journal), name_(std::move(name)), refuse_(refuse) {}
    // Lets the test end the job at a moment of its choosing.
    void Finish() { OnCompleted(); }

protected:
    bool StartJob() override {
        // Noted before the answer is given, so a refused start also shows up in the journal.
        journal_.push_back(name_);
        return !refuse_;
    }

private:
    std::vector<std::string>& journal_;
    std::string name_;
    bool refuse_;
};

class RewardQueueTest : public TestSupport::ItemDataTest {
protected:
    // Writes a small item base: the shipped reward kinds, one currency, one case, a popup layer
    // and two popups that name that layer.
    void SetUp() override {
        ItemDataTest::SetUp();
        // The serializer and the form manager are reached through static calls, so both are
        // cleared here and again in TearDown.
        Rewards::ResetSerializer();
        Forms::GUIFormManager::Reset();
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // Leaves SetUp here if the variable is unset, because building a std::string from a null
        // pointer is undefined.
        ASSERT_NE(source, nullptr);
        std::ifstream file(std::string(source) + "/data/DB/Economy/Factory/RewardItems.json");
        std::stringstream text;
        text << file.rdbuf();
        // The kinds file is copied from the source tree, so "Currency" in the replies below is
        // decoded by the shipped definition.
        Write("Kinds/RewardItems.json", text.str());
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins");
        WriteItem("Items/Crate", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "Crate");
        WriteItem("Items/Popups", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Popups");
        WriteItem("Items/ItemsPopup", "Corvel.GUIPopupInfo,Corvel.Brolt", "ItemsPopup", R"({"layer": "Items/Popups"})");
        WriteItem("Items/CasePopup", "Corvel.GUIPopupInfo,Corvel.Brolt", "CasePopup", R"({"layer": "Items/Popups"})");
        WriteLoader(R"([{"name": "RewardItems", "path": "Kinds/RewardItems", "guid": "k0"},
                        {"name": "Coins", "path": "Items/Coins", "guid": "g1"},
                        {"name": "Crate", "path": "Items/Crate", "guid": "g2"},
                        {"name": "Popups", "path": "Items/Popups", "guid": "g3"},
                        {"name": "ItemsPopup", "path": "Items/ItemsPopup", "guid": "g4"},
                        {"name": "CasePopup", "path": "Items/CasePopup", "guid": "g5"}])");
        Engine::SceneNode& node = Engine::SceneNode::Create("Rewards");
        queue_ = &node.AddComponent<RewardQueue>();
        // Both popups are in place before Rewards joins the same node and before a test adds a
        // reward.
        queue_->rewardItemsPopup = DBList::GetItem<Forms::GUIFormInfo>("ItemsPopup");
        queue_->rewardCasePopup = DBList::GetItem<Forms::GUIFormInfo>("CasePopup");
        rewards_ = &node.AddComponent<Rewards>();
    }
    void TearDown() override {
        Forms::GUIFormManager::Reset();
        Rewards::ResetSerializer();
        ItemDataTest::TearDown();
    }

    // Not part of SetUp, because some tests need to run with no layer at all. The layer registers
    // under the same Popups item that both popups name.
    StepLayer& AddLayer() {
        layer_ = &Engine::SceneNode::Create("Layer").AddComponent<StepLayer>();
        layer_->info = DBList::GetItem<Forms::GUILayerInfo>("Popups");
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
        EXPECT_TRUE(Forms::GUIFormManager::AddLayer(layer_->info, Engine::Ref<Forms::IGUILayer>(layer_)));
        return *layer_;
    }
    const Forms::IGUIFormInfo* Items() const { return queue_->rewardItemsPopup.get(); }
    const Forms::IGUIFormInfo* Case() const { return queue_->rewardCasePopup.get(); }
    // Builds a command that already has its reply, without sending anything.
    static std::shared_ptr<Corvel::Server::ServerCommand> Finished(const std::string& reply) {
        auto command = std::make_shared<Corvel::Server::ServerCommand>();
        command->result = Hash::FromString(reply);
        return command;
    }
    // Decodes a reward of one Currency item from JSON, as a reply would carry it, with the case
    // key added on request.
    static std::shared_ptr<RewardData> Coins(int32_t count, bool withCase = false) {
        return Rewards::DecodeRewardData(Hash::FromString(
            std::string("{") + (withCase ? R"("gameCase": "Crate", )" : "") +
            R"("rewardItems": [{"type": "Currency", "item": "Coins", "count": )" + std::to_string(count) + "}]}"));
    }

    RewardQueue* queue_ = nullptr;
    Rewards* rewards_ = nullptr;
    StepLayer* layer_ = nullptr;
};

// Follows a reward that has both a case and items through its two popups.
TEST_F(RewardQueueTest, ACasePopupUntilReadyThenTheItemsPopupUntilItCloses) {
    StepLayer& layer = AddLayer();
    const std::shared_ptr<RewardData> reward = Coins(5, true);
    rewards_->AddRewardToQueue(reward);
    // True as soon as the reward is added, before a frame has run.
    EXPECT_TRUE(rewards_->showingRewards());
    EXPECT_EQ(Rewards::instance(), rewards_);
    // Three frames with the case popup still Showing: it is opened once and the items popup stays
    // back.
    player.Frames(3);
    EXPECT_EQ(layer.opened, std::vector<std::string>{"CasePopup case"});
    EXPECT_EQ(layer.Arg(Case()).As<Engine::Ref<GameCaseInfo>>(), reward->gameCaseInfo);
    // Ready on the case popup is the signal that lets the items popup open.
    layer.Set(Case(), Forms::GUILayerFormState::Ready);
    player.Frames(2);
    EXPECT_EQ(layer.opened, (std::vector<std::string>{"CasePopup case", "ItemsPopup reward"}));
    // Comparing shared pointers checks that the popup gets the very same reward object and not a
    // copy.
    EXPECT_EQ(layer.Arg(Items()).As<std::shared_ptr<RewardData>>(), reward);
    layer.Set(Items(), Forms::GUILayerFormState::Ready);
    player.Frames(2);
    // For the items popup Ready is not the end: the queue stays busy until the state goes to None.
    EXPECT_TRUE(queue_->releasing());
    layer.Set(Items(), Forms::GUILayerFormState::None);
    player.Frames(2);
    EXPECT_FALSE(queue_->releasing());
    EXPECT_FALSE(rewards_->showingRewards());
}

// Four commands finish before any frame runs. Only the counts 1 and 2 reach a popup; 99, 3 and the
// case without items do not.
TEST_F(RewardQueueTest, CommandsFinishingTogetherAreShownOneAfterTheOther) {
    StepLayer& layer = AddLayer();
    // A reply with both keys shows only its list; a false result and an empty reward show nothing.
    rewards_->ShowRewardDataFromCommand(Finished(
        R"({"result": true, "rewardList": [{"rewardItems": [{"type": "Currency", "item": "Coins", "count": 1}]}],
            "reward": {"rewardItems": [{"type": "Currency", "item": "Coins", "count": 99}]}})"));
    rewards_->ShowRewardDataFromCommand(Finished(
        R"({"result": true, "reward": {"rewardItems": [{"type": "Currency", "item": "Coins", "count": 2}]}})"));
    rewards_->ShowRewardDataFromCommand(Finished(
        R"({"result": false, "reward": {"rewardItems": [{"type": "Currency", "item": "Coins", "count": 3}]}})"));
    rewards_->ShowRewardDataFromCommand(Finished(R"({"result": true, "reward": {"gameCase": "Crate"}})"));
    player.Frames(2);
    // Stops here on a wrong number of popups, since the argument is read from the record right
    // after.
    ASSERT_EQ(layer.opened.size(), 1u);
    EXPECT_EQ(layer.Arg(Items()).As<std::shared_ptr<RewardData>>()->items[0]->count(), 1);
    // The second reward is still waiting while the first is on screen.
    EXPECT_TRUE(queue_->hasRewards());
    // Takes the popup through Ready to None, after which the queue opens it again for the second
    // reward.
    layer.Set(Items(), Forms::GUILayerFormState::Ready);
    player.Frames(1);
    layer.Set(Items(), Forms::GUILayerFormState::None);
    player.Frames(2);
    ASSERT_EQ(layer.opened.size(), 2u);
    EXPECT_EQ(layer.Arg(Items()).As<std::shared_ptr<RewardData>>()->items[0]->count(), 2);
    // A reward leaves the queue when its popup opens, so nothing is waiting although the queue is
    // still releasing.
    EXPECT_FALSE(queue_->hasRewards());
    EXPECT_TRUE(queue_->releasing());
    layer.Set(Items(), Forms::GUILayerFormState::Ready);
    player.Frames(1);
    layer.Set(Items(), Forms::GUILayerFormState::None);
    player.Frames(2);
    // Still two opens after the second close: nothing came of the last two commands.
    EXPECT_EQ(layer.opened.size(), 2u);
    EXPECT_FALSE(queue_->releasing());
}

TEST_F(RewardQueueTest, JobsRunAroundARewardWithoutItemsAndARefusedJobWaitsOneFrame) {
    std::vector<std::string> journal;
    auto pre = std::make_shared<StepJob>(journal, "pre");
    auto post = std::make_shared<StepJob>(journal, "post", true);
    // The reward is empty and no layer is added, so what is seen here comes from the two jobs
    // alone.
    rewards_->AddRewardToQueue(RewardShowRequest{std::make_shared<RewardData>(), pre, post});
    player.Frames(2);
    // The pre job has started but not finished, and the post job waits for it.
    EXPECT_EQ(journal, std::vector<std::string>{"pre"});
    EXPECT_TRUE(queue_->releasing());
    pre->Finish();
    // A single step after the pre job ends is enough to reach the post job.
    player.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"pre", "post"}));
    EXPECT_EQ(Count(Engine::LogType::Warning, "Null"), 1);
    // The post job refused to start and will never report an end, yet the queue becomes free
    // within these frames.
    player.Frames(2);
    EXPECT_FALSE(queue_->releasing());
}

TEST_F(RewardQueueTest, HeadlessTheQueueDrainsInTheFrameItIsReleasedAndItemsOpenOnce) {
    rewards_->AddRewardToQueue(Coins(1, true));
    rewards_->AddRewardToQueue(Coins(2));
    // No frame has run since the two calls, so with no layer to show popups both rewards were
    // worked off inside them.
    EXPECT_FALSE(queue_->hasRewards());
    EXPECT_FALSE(rewards_->showingRewards());

    const std::shared_ptr<RewardData> reward = Coins(3);
    int32_t raised = 0;
    // itemOpened is static and the handler captures locals by reference, so it is removed before
    // the test ends.
    const auto handler = Rewards::itemOpened.Add([&](const std::shared_ptr<RewardItemData>& item) {
        EXPECT_EQ(item, reward->items[0]);
        ++raised;
    });
    rewards_->OpenRewardItem(reward->items[0]);
    // Opening the same item again raises nothing, which leaves the count at 1.
    rewards_->OpenRewardItem(reward->items[0]);
    Rewards::itemOpened.Remove(handler);
    EXPECT_EQ(raised, 1);
    // The reward has a single item, so opening that one makes the whole reward opened.
    EXPECT_TRUE(reward->opened());

    // rewards_ must not be used after this; the step and TearDown do not touch it.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(rewards_));
    player.Step();
    EXPECT_EQ(Rewards::instance(), nullptr);
}

}  // namespace RewardQueueTests

// The case slot view against the embedded local game server: each slot's state, timer and
// price as the server's slots change, and its buttons' commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/cases/game_cases.h"
#include "economy/rewards/rewards.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/lang/time_span.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/views/economy/gui_item_view_game_case_info_model.h"
#include "screens/views/economy/gui_item_view_game_case_slot_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace CaseSlotViewsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameCases;
using Corvel::Brolt::GameCaseSlotInfo;
using Corvel::Brolt::GUIItemViewGameCaseSlotInfo;
using Json = Tools::GameServer::Json;

// Drives case slot views against a server that runs inside the test, with `host_` as the server's
// side and `player` as the game's, both from the base fixture. Cases are won and balances set
// straight through the server's dispatch, so the tests call Reconnect() before they read the
// change in a view. Time is not waited for: the host's clock is moved forward, and a Reconnect()
// follows there too. The buttons' commands go through Run(), which ties one view action to one
// server route and steps the game until the answer is in.
class CaseSlotViewsTest : public ServerTests::GameStartTest {
protected:
    // The data folder is looked for under CORVEL_SOURCE_DIR, or under the working directory when
    // the variable is not set.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // The tests expect WoodenCase by name from a race, so the server's random draws start from
        // the same seed in every run.
        config.randomSeed = 3;
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // A route for tests that writes each key of the body into the reply as a profile change,
        // so {"Gems@count": 40} sets the gem balance to 40 without earning it.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    // A fatal failure in here makes gtest skip the test's body, so a body can count on a started,
    // connected game.
    void SetUp() override {
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_NE(AppModules::GetInstance<GameCases>(), nullptr);
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp has failed, so `host_` may still be null. The offset
        // goes back to zero before the base takes its part down.
        if (host_) host_->SetClockOffset(std::chrono::seconds(0));
        GameStartTest::TearDown();
    }
    std::string LocalId() { return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(); }
    // A won race of the local player, straight through the server's dispatch: its case goes
    // to the first empty slot.
    std::string Race() {
        // The ride is started before it is finished, for the same level. The result is the name of
        // the case won; without a reply it is an empty string, which fails the caller's comparison
        // with a case name.
        const std::string id = LocalId();
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
        const std::optional<std::string> reply =
            host_->DispatchAs(id, "ride.rideHandler.finishRide", R"({"item": "TestLevel", "position": 1, "time": 60})");
        return reply ? Json::parse(*reply, nullptr, false).value("gameCase", "") : "";
    }
    // The slot's name serves twice, as the name of the new node and as the key of the slot's
    // database item. The reference returned belongs to that node, and later reads through it
    // follow the server's changes without another SetItem.
    static GUIItemViewGameCaseSlotInfo& View(const char* slot) {
        auto& view = Engine::SceneNode::Create(slot).AddComponent<GUIItemViewGameCaseSlotInfo>();
        view.Show();
        view.SetItem(
            Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<GameCaseSlotInfo>(slot))));
        return view;
    }
    // Runs `act`, then steps until the command of `item` has been answered and has ended.
    bool Run(const char* item, const std::string& route, const std::function<void()>& act) {
        // True means the command was answered and has ended, not that the server agreed: a refused
        // start returns true as well. An unknown command name gives false before `act` is run.
        const auto info = Corvel::DB::DBList::GetItem<Corvel::Brolt::GameServerCommandInfo>(item);
        if (!info) return false;
        // Counted before `act`, so that requests sent earlier to the same route are not taken for
        // this one.
        const uint64_t before = host_->requestsCount(route);
        act();
        const bool done = StepUntil([&] {
            // Both halves are needed. The count rises once the server has the request, while the
            // command may still be waiting for its reply on the game's side.
            return host_->requestsCount(route) > before &&
                   !Corvel::Brolt::GameServer::instance()->IsCommandExecuted(*info);
        });
        // A few more frames let the views take up what the reply changed before the caller reads
        // them.
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return done;
    }
    int32_t Gems() {
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32("Gems@count");
    }
    // The main menu, opened and ready; none when it does not get there.
    Engine::Ref<Corvel::Forms::GUIForm> OpenMenu() {
        const Engine::Ref<Corvel::Forms::IGUIFormInfo> menuInfo =
            Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("MainMenu");
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(menuInfo, true);
        const bool ready = StepUntil([&] {
            // There is no record until the form manager has taken the form in, so null means "not
            // yet" here and the stepping goes on.
            const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(menuInfo);
            return record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready;
        });
        return ready ? Corvel::Forms::GUIFormManagerUtils::FindFormInstance(menuInfo)
                     : Engine::Ref<Corvel::Forms::GUIForm>();
    }
    // The view's row as the screen reads it.
    struct Row {
        bool hasCase;
        // The slot's whole unlocking time in seconds, not what is left of it: it stays 900 when
        // half of it has passed.
        float freeUnlockTimer;
        float unlockProgress;
        // The price at this moment, which falls as the timer runs; 0 for an empty slot.
        int price;
        // The resource's name, or "none" when the price has no resource, as in an empty slot.
        const char* currency;
        bool canStartUnlock;
    };
    static void ExpectRow(const GUIItemViewGameCaseSlotInfo& view, const Row& row) {
        EXPECT_EQ(view.hasCase(), row.hasCase);
        EXPECT_EQ(static_cast<bool>(view.caseInfo()), row.hasCase);
        EXPECT_FLOAT_EQ(view.freeUnlockTimer(), row.freeUnlockTimer);
        // The tolerance leaves room for the real time the test itself takes: 0.01 of a 900 s timer
        // is 9 s.
        EXPECT_NEAR(view.unlockProgress(), row.unlockProgress, 0.01f);
        EXPECT_EQ(view.unlockPrice().count, row.price);
        const auto& currency = view.unlockPrice().gameResource;
        EXPECT_EQ(currency ? currency->name() : std::string("none"), row.currency);
        EXPECT_EQ(view.canStartUnlock(), row.canStartUnlock);
    }
};

// One pass through a slot's life, where each part starts from the state the part before it left:
// empty, locked, unlocking, unlocked, claimed and paid. The order of the blocks therefore matters.
TEST_F(CaseSlotViewsTest, EachSlotReadsItsStateTimerAndPriceAsTheServerChangesIt) {
    // Two wins fill the first and second slots and leave the third one empty.
    ASSERT_EQ(Race(), "WoodenCase");
    ASSERT_EQ(Race(), "WoodenCase");
    ASSERT_TRUE(Reconnect());
    auto& first = View("CaseSlot1");
    auto& second = View("CaseSlot2");
    auto& empty = View("CaseSlot3");
    {
        SCOPED_TRACE("empty");
        ExpectRow(empty, {false, 0, 0, 0, "none", false});
        EXPECT_FALSE(empty.gameCaseData());
    }
    {
        SCOPED_TRACE("locked, no slot unlocking");
        // Nothing is unlocking yet, so the full price of 30 applies and the slot may be started.
        ExpectRow(first, {true, 900, 0, 30, "Gems", true});
        ASSERT_TRUE(first.gameCaseData());
        EXPECT_EQ(first.gameCaseData()->info.get(), first.caseInfo().get());
    }
    ASSERT_TRUE(Run("startFreeUnlock", "cases.casesHandler.startFreeUnlock", [&] { first.StartUnlockSlot(); }));
    EXPECT_TRUE(first.unlocking());
    {
        SCOPED_TRACE("locked, another slot unlocking");
        // Timer and price are those of any locked slot; canStartUnlock alone turns false, because
        // one slot unlocks at a time.
        ExpectRow(second, {true, 900, 0, 30, "Gems", false});
    }
    // A second start is refused by the server and changes nothing.
    const uint64_t refusedBefore = host_->requestsCount("cases.casesHandler.startFreeUnlock");
    // The view sends the command although its canStartUnlock is false, which is why the request
    // count must grow.
    ASSERT_TRUE(Run("startFreeUnlock", "cases.casesHandler.startFreeUnlock", [&] { second.StartUnlockSlot(); }));
    EXPECT_GT(host_->requestsCount("cases.casesHandler.startFreeUnlock"), refusedBefore);
    EXPECT_FALSE(second.unlocking());
    EXPECT_TRUE(first.unlocking());

    host_->SetClockOffset(std::chrono::seconds(450));
    ASSERT_TRUE(Reconnect());
    {
        SCOPED_TRACE("unlocking, started 450 s ago");
        // 450 of 900 s have passed, so the progress is 0.5 and the price has fallen with it from
        // 30 to 15.
        ExpectRow(first, {true, 900, 0.5f, 15, "Gems", false});
        EXPECT_NEAR(first.unlockTimeLeft(), 450.0f, 10.0f);
        EXPECT_FALSE(first.unlocked());
    }

    // Past the timer: unlocked, and Claim opens the case through the reward queue.
    host_->SetClockOffset(std::chrono::seconds(901));
    ASSERT_TRUE(Reconnect());
    // 901 s is one second past the timer, and the time left stops at zero instead of going
    // negative.
    EXPECT_TRUE(first.unlocked());
    EXPECT_FLOAT_EQ(first.unlockTimeLeft(), 0.0f);
    Corvel::Brolt::Rewards* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_NE(rewards->queue(), nullptr);
    // This job occupies the reward queue, so the claimed case's reward stays in requests() where
    // it can be looked at.
    auto hold = std::make_shared<ServerTests::HoldJob>();
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    ASSERT_TRUE(Run("claimSlot", "cases.casesHandler.claimSlot", [&] { first.ClaimSlotReward(); }));
    // The holding job is not among the waiting requests; the single entry is the one the claim
    // added.
    ASSERT_EQ(rewards->queue()->requests().size(), 1u);
    const auto& shown = rewards->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->gameCaseInfo);
    EXPECT_EQ(shown->gameCaseInfo->name(), "WoodenCase");
    // Released after the checks, because `shown` refers to a request that is still in the queue.
    hold->Finish();
    EXPECT_FALSE(first.hasCase());

    // Pay spends the current price and opens the case.
    ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", R"({"Gems@count": 40})"));
    ASSERT_TRUE(Reconnect());
    // The second slot was never started, so the moved clock has not lowered its price.
    ASSERT_EQ(second.unlockPrice().count, 30);
    ASSERT_TRUE(Run("unlockSlot", "cases.casesHandler.unlockSlot", [&] { second.PayAndUnlockSlot(); }));
    // 40 gems less the price of 30.
    EXPECT_EQ(Gems(), 10);
    EXPECT_FALSE(second.hasCase());
}

// The main scene's stand of the first slot: the slot's case on show, "Open" at the menu's
// Claim, and the model gone with the case.
TEST_F(CaseSlotViewsTest, TheFirstStandShowsTheSlotsCaseAndOpensItAtTheMenusClaim) {
    // Stands share one component type, so the right one is told apart by the name of its parent
    // node.
    Corvel::Brolt::GUIItemViewGameCaseInfoModel* stand = nullptr;
    for (auto* model : Engine::SceneManager::FindObjectsOfType<Corvel::Brolt::GUIItemViewGameCaseInfoModel>()) {
        if (model->transform().parent() != nullptr && model->transform().parent()->sceneNode().name() == "CaseStand1")
            stand = model;
    }
    ASSERT_NE(stand, nullptr);
    EXPECT_FALSE(stand->currentModel());
    ASSERT_EQ(Race(), "WoodenCase");
    ASSERT_TRUE(Reconnect());
    // The model is not there at once after the reconnect, so the test steps until it appears.
    ASSERT_TRUE(StepUntil([stand] { return static_cast<bool>(stand->currentModel()); }));
    EXPECT_EQ(stand->info()->name(), "WoodenCase");
    ASSERT_TRUE(stand->animator());
    auto& first = View("CaseSlot1");
    ASSERT_TRUE(Run("startFreeUnlock", "cases.casesHandler.startFreeUnlock", [&] { first.StartUnlockSlot(); }));
    host_->SetClockOffset(std::chrono::seconds(901));
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(first.unlocked());
    for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
    const Engine::Ref<Corvel::Forms::GUIForm> menu = OpenMenu();
    ASSERT_TRUE(menu);
    Engine::Transform* hit = menu->transform().Find("CaseSlots/Slot1/Full/Unlocking/Ready/Claim/ClaimCaseSlot1");
    ASSERT_NE(hit, nullptr);
    // The Claim button lies under the slot's Ready node; its being active shows that the menu,
    // too, takes the slot as unlocked.
    ASSERT_TRUE(hit->sceneNode().activeInHierarchy());
    ASSERT_TRUE(Run("claimSlot", "cases.casesHandler.claimSlot", [&] {
        // A click as the widget camera reports one: the button and the stand both hear it.
        Engine::WidgetCamera::onClick.Invoke(&hit->sceneNode());
        EXPECT_TRUE(stand->opened());
        // Read straight after the click, before another frame runs, since an animator may use up
        // its trigger when it updates.
        EXPECT_TRUE(stand->animator()->IsTriggerSet("Open"));
    }));
    EXPECT_FALSE(first.hasCase());
    EXPECT_TRUE(StepUntil([stand] { return !stand->currentModel(); }));
    EXPECT_FALSE(stand->opened());
}

// The menu's countdown is read once a frame: on every frame its label shows the whole seconds
// left at that frame, so it never lags behind the clock.
TEST_F(CaseSlotViewsTest, TheMenusSlotTimerShowsTheTimeLeftOnEveryFrame) {
    ASSERT_EQ(Race(), "WoodenCase");
    ASSERT_TRUE(Reconnect());
    auto& first = View("CaseSlot1");
    ASSERT_TRUE(Run("startFreeUnlock", "cases.casesHandler.startFreeUnlock", [&] { first.StartUnlockSlot(); }));
    ASSERT_TRUE(first.unlocking());
    const Engine::Ref<Corvel::Forms::GUIForm> menu = OpenMenu();
    ASSERT_TRUE(menu);
    Engine::Transform* timer = menu->transform().Find("CaseSlots/Slot1/Full/Unlocking/Waiting/Clock/Timer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->sceneNode().activeInHierarchy());
    auto* label = timer->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    std::vector<std::string> shown;
    // Three seconds in frames of a sixtieth: the label changes on the very frame the count does.
    for (int frame = 0; frame < 180; ++frame) {
        player.Step(1.0f / 60.0f);
        // The cast drops the fraction: 899.98 s left counts as 899.
        const auto left = static_cast<int64_t>(Engine::TimeSpan::FromSeconds(first.unlockTimeLeft()).TotalSeconds());
        // Worked through for 899: 899 / 3600 is 0, 899 / 60 % 60 is 14 and 899 % 60 is 59, so the
        // label must read 00:14:59.
        const std::string expected = Engine::Format("{0:00}:{1:00}:{2:00}", left / 3600, left / 60 % 60, left % 60);
        ASSERT_EQ(label->text(), expected) << "frame " << frame;
        // Texts are kept when they differ from the one before, so the list holds one entry for
        // each count shown.
        if (shown.empty() || shown.back() != expected) shown.push_back(expected);
    }
    // Three seconds of frames must pass through at least three counts. Without this, a label and a
    // timer that both stood still would satisfy the loop.
    EXPECT_GE(shown.size(), 3u);
}

}  // namespace CaseSlotViewsTests

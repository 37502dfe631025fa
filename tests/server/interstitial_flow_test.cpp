// Interstitials and the advert buttons of the cases and the daily bonus, in the game against
// the embedded local game server: the shipped settings, the placeholder adverts of the local
// advert service over the server's advert network, and the server's grants.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/cases/game_cases.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/rewards/rewards.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_services.h"
#include "engine/device/local_advert_service.h"
#include "engine/lang/event.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "race/ride.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/screen_steps.h"
#include "screens/views/economy/gui_item_view_daily_bonus_info.h"
#include "screens/views/economy/gui_item_view_game_case_info.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "server/support/server_test_support.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"
#include "services/ads/server_ads_setting_loader.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace InterstitialFlowTests {

namespace Ads = Corvel::Brolt::Ads;
using Corvel::Brolt::AppModules;
using Json = Tools::GameServer::Json;

using ServerTests::HoldJob;

// The shipped data; views of the server's network complete at once; "test.set" writes
// profile keys (the test's control).
class InterstitialFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // The data folder is found from the environment variable, or from the working directory if
        // it isn't set.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.adsMinViewSeconds = 0;
        // A fixed seed makes the host's random draws repeat from run to run; the skip timer test
        // expects its race to give a WoodenCase.
        config.randomSeed = 3;
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Each key of the request body becomes a change of the calling profile, so {"iapCount": 1}
        // sets that one key. The tests reach it through DispatchAs(), past the client, and
        // reconnect so that the client sees the new value.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        // The base class comes first, since the steps below use the host and the player. A fatal
        // failure here makes gtest skip the test body but still run TearDown().
        GameStartTest::SetUp();
        StartGame();
        ASSERT_TRUE(Reconnect());
        auto* adverts = dynamic_cast<Engine::LocalAdvertService*>(&player.context().device().advertService());
        ASSERT_NE(adverts, nullptr);
        // Points the local advert service at the embedded host's own port, so the adverts' views
        // go through the server the test is counting on.
        adverts->set_viewSource(
            std::make_unique<Engine::HttpAdViewSource>("http://127.0.0.1:" + std::to_string(host_->httpPort())));
        ads_ = Ads::GameAds::instance();
        ASSERT_NE(ads_, nullptr);
    }
    void TearDown() override {
        // Undoes the clock shift of the daily bonus test. The host may be missing if SetUp()
        // failed early, hence the check.
        if (host_) host_->SetClockOffset(std::chrono::seconds(0));
        // The static events are cleared before the base class takes the game down, so handlers
        // added during one test don't reach the next.
        Ads::AdsModule::ResetEvents();
        Ads::GameAds::ResetEvents();
        GameStartTest::TearDown();
    }
    std::string LocalId() { return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->serverId(); }
    int32_t Profile(const char* key) {
        // Reads the client's copy of the profile. A change made on the server shows up here once
        // the client has received it, so tests step or reconnect first.
        return AppModules::GetInstance<Corvel::Brolt::ServerProfile>()->profileData().GetInt32(key);
    }
    // The interstitial step of the flow back to the menu.
    Corvel::Brolt::Actions::AppActionShowInterstitialAds* MenuAdsStep() {
        const auto root = Corvel::Brolt::AppActionsManager::FindAction(
            Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>("BackToMenu").get());
        // Both a missing flow and a flow without such a step give null, which callers check.
        if (!root) return nullptr;
        const auto steps =
            root->sceneNode().GetComponentsInChildren<Corvel::Brolt::Actions::AppActionShowInterstitialAds>(true);
        return steps.empty() ? nullptr : steps.front();
    }
    // The race finishes the advert trigger counts.
    static void Races(int count) {
        // Raises the client's event with no race played and no word to the server; Race() does the
        // opposite and leaves the client out.
        for (int i = 0; i < count; ++i) Corvel::Brolt::Ride::rideFinish.Invoke();
    }
    // Runs the menu flow's interstitial step to its end.
    bool RunMenuAdsStep() {
        auto* step = MenuAdsStep();
        // False means that the step is missing, would not start or never finished. True says
        // nothing about an advert: a step with nothing due also runs to its end, so tests look at
        // "interstitialsShown" as well.
        if (step == nullptr || !step->StartAction()) return false;
        return StepUntil([step] { return !step->executing(); });
    }
    // A won race of the local player, straight through the server's dispatch.
    Json Race() {
        // The start goes before the finish, as in a real race, both under the player's own id. The
        // reply names the case won; the client knows nothing of it until it reconnects.
        const std::string id = LocalId();
        EXPECT_TRUE(host_->DispatchAs(id, "ride.rideHandler.startRide", R"({"item": "TestLevel"})"));
        const std::optional<std::string> reply =
            host_->DispatchAs(id, "ride.rideHandler.finishRide", R"({"item": "TestLevel", "position": 1, "time": 60})");
        // The last argument turns off exceptions, so a malformed reply gives a discarded value
        // instead of a throw; no reply gives a null one.
        return reply ? Json::parse(*reply, nullptr, false) : Json();
    }
    // What the interstitial switch reads, for a failure's message.
    std::string State() {
        // Every read goes through a null check, because the text is wanted exactly when something
        // did not load.
        const auto* loader = AppModules::GetInstance<Ads::ServerAdsSettingLoader>();
        return std::string("settings module ") + (loader != nullptr ? "yes" : "no") + ", settings " +
               (loader != nullptr && loader->hasSettings ? "yes" : "no") + ", on " +
               (loader != nullptr && loader->interstitialAdsEnabled ? "yes" : "no") + ", lock " +
               (loader != nullptr && Ads::ServerAdsSettingLoader::IsUnlocked(loader->interstitialAdsLock) ? "open"
                                                                                                          : "shut") +
               ", interstitial provider " + (ads_->adsManager()->hasInterstitialAdsModule() ? "yes" : "no");
    }
    bool WaitForAdvert() {
        // True once no advert is showing, which is also the case if none was started; tests
        // therefore check showing() before they call it.
        return StepUntil([this] { return !ads_->showing(); });
    }

    // Borrowed from GameAds::instance() in SetUp(), not owned.
    Ads::GameAds* ads_ = nullptr;
};

TEST_F(InterstitialFlowTest, ThreeRacesMakeTheInterstitialDueAndTheMenuFlowShowsIt) {
    // The provider's first interstitial is ready a frame after its load.
    ASSERT_TRUE(StepUntil([this] { return ads_->interstitialAdsEnabled(); })) << State();
    ASSERT_NE(MenuAdsStep(), nullptr);
    // One short of the three that make an interstitial due. The step is run anyway, to show that
    // it ends by itself and the count stays 0.
    Races(2);
    EXPECT_FALSE(ads_->needInterstitialAds());
    ASSERT_TRUE(RunMenuAdsStep());
    EXPECT_EQ(Profile("interstitialsShown"), 0) << "not due: nothing shown";

    Races(1);
    ASSERT_TRUE(ads_->needInterstitialAds());
    // Due is not the same as ready: a provider must also have an advert to show, or the step would
    // have nothing to run.
    ASSERT_TRUE(StepUntil([this] {
        for (const auto& provider : ads_->adsManager()->modules())
            if (provider && provider->canShowInterstitialAds()) return true;
        return false;
    }));
    ASSERT_TRUE(RunMenuAdsStep());
    // The count is in the profile and changes some frames after the advert, so it is waited for
    // and not read at once.
    EXPECT_TRUE(StepUntil([this] { return Profile("interstitialsShown") == 1; }));
    // Showing the advert starts the count of races afresh.
    EXPECT_FALSE(ads_->needInterstitialAds());
    EXPECT_FALSE(ads_->showing());
}

TEST_F(InterstitialFlowTest, APlayerWhoHasBoughtSeesNoInterstitial) {
    ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", R"({"iapCount": 1})"));
    ASSERT_TRUE(Reconnect());
    // Some frames for the advert switch to take in the purchase count that came with the
    // reconnect.
    for (int i = 0; i < 10; ++i) player.Step();
    EXPECT_FALSE(ads_->interstitialAdsEnabled());
    Races(3);
    EXPECT_TRUE(ads_->needInterstitialAds()) << "the count goes on; the step does not show";
    ASSERT_TRUE(RunMenuAdsStep());
    for (int i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(Profile("interstitialsShown"), 0);
    // The profile count alone could miss a request that the server refused; this shows that none
    // was sent.
    EXPECT_EQ(host_->requestsCount("ads.adsHandler.interstitialShowed"), 0u);
}

TEST_F(InterstitialFlowTest, TheSkipTimerAdvertOpensAWoodenCaseAndQueuesItsRewards) {
    auto* cases = AppModules::GetInstance<Corvel::Brolt::GameCases>();
    ASSERT_NE(cases, nullptr);
    const auto slot = [](const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCaseSlotInfo>(name);
    };
    const auto caseItem = [](const char* name) {
        return Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCaseInfo>(name);
    };
    // The balance names the advert of WoodenCase only, as a case's view reads it.
    auto& caseView = Engine::SceneNode::Create("CaseView").AddComponent<Corvel::Brolt::GUIItemViewGameCaseInfo>();
    // One case with an advert and one without, put through the same view in turn, so the second
    // also shows that nothing of the first is left behind.
    const struct {
        const char* name;
        const char* target;
    } caseAdverts[] = {{"WoodenCase", "CaseSkipAds"}, {"SilverCase", nullptr}};
    for (const auto& c : caseAdverts) {
        SCOPED_TRACE(c.name);
        caseView.SetItem(Engine::Any(caseItem(c.name)));
        ASSERT_NE(caseView.gameCaseData(), nullptr);
        EXPECT_EQ(caseView.hasSkipTimerAds(), c.target != nullptr);
        EXPECT_EQ(caseView.skipTimerAds(), c.target != nullptr
                                               ? Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>(c.target)
                                               : Engine::Ref<Ads::AdsTargetInfo>());
    }

    // Taken before the two calls that must be refused, so the single extra request expected at the
    // end proves that neither of them reached the server.
    const uint64_t sentBefore = host_->requestsCount("cases.casesHandler.skipTimerByAds");
    // Slot 1 is still empty: the call logs an error and ends there.
    cases->UseSkipTimerAds(slot("CaseSlot1"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No case in slot"), 1);
    // Slot 2 gets its SilverCase by a direct write to the profile, as a case without an advert is
    // needed; the race below then wins the WoodenCase for slot 1.
    ASSERT_TRUE(host_->DispatchAs(LocalId(), "test.set", R"({"CaseSlot2@case": "SilverCase"})"));
    ASSERT_EQ(Race().value("gameCase", ""), "WoodenCase");
    // Both cases exist on the server alone until this reconnect.
    ASSERT_TRUE(Reconnect());
    cases->UseSkipTimerAds(slot("CaseSlot2"));
    EXPECT_EQ(Count(Engine::LogType::Error, "No skip timer ads in case"), 1);
    EXPECT_FALSE(ads_->showing());

    Corvel::Brolt::Rewards* rewards = AppModules::GetInstance<Corvel::Brolt::Rewards>();
    ASSERT_NE(rewards, nullptr);
    auto hold = std::make_shared<HoldJob>();
    // The held job occupies the reward queue, so the reward of the case stays waiting in
    // requests() where it can be inspected. Without it the queue could show the reward and remove
    // it before the checks.
    rewards->AddRewardToQueue(Corvel::Brolt::RewardShowRequest{nullptr, hold, nullptr});
    // Kept across the advert: the same entry is asked again afterwards and must then report that
    // its case is gone.
    Corvel::Brolt::GameCaseSlotEntry* first = cases->GetSlotEntry(slot("CaseSlot1").get()).get();
    ASSERT_TRUE(first->hasCase());
    cases->UseSkipTimerAds(slot("CaseSlot1"));
    ASSERT_TRUE(ads_->showing());
    ASSERT_TRUE(WaitForAdvert());
    EXPECT_EQ(host_->requestsCount("cases.casesHandler.skipTimerByAds"), sentBefore + 1);
    EXPECT_FALSE(first->hasCase());
    // The held request is already being shown and is not among the waiting ones, so this one is
    // the case's reward.
    ASSERT_EQ(rewards->queue()->requests().size(), 1u);
    const auto& shown = rewards->queue()->requests().front().rewardData;
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->gameCaseInfo);
    EXPECT_EQ(shown->gameCaseInfo->name(), "WoodenCase");
    // Lets the queue move on from the held job once the checks are done.
    hold->Finish();
}

TEST_F(InterstitialFlowTest, TheAdvertBonusGrantsOnceAfterAClaim) {
    auto* bonus = AppModules::GetInstance<Corvel::Brolt::DailyBonus>();
    ASSERT_NE(bonus, nullptr);
    const auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::DailyBonusInfo>("DailyBonus");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->bonusAds);
    // The claim runs as a routine over several frames; its end is awaited before the coins are
    // read.
    const Engine::RoutineHandle claim = bonus->ClaimDailyBonus(item);
    ASSERT_TRUE(StepUntil([&] { return !claim.isRunning(); }));
    // Read after the claim, so the 50 coins of the claim itself are already in it and the later
    // difference is the advert's alone.
    const int32_t coins = Profile("Coins@count");

    // The popup, opened again during the cooldown, offers the advert; its button watches it.
    const auto popup = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("DailyBonusPopup");
    ASSERT_TRUE(popup);
    auto args = std::make_shared<Corvel::Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(item));
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(popup, false, args);
    // The record may not exist in the first frames after opening, so it is tested for null before
    // its state is read.
    ASSERT_TRUE(StepUntil([&popup] {
        const Corvel::Forms::GUIFormRecordPtr record = Corvel::Forms::GUIFormManagerUtils::FindRecord(popup);
        return record != nullptr && record->formState() == Corvel::Forms::GUILayerFormState::Ready;
    }));
    const Engine::Ref<Corvel::Forms::GUIForm> form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(popup);
    ASSERT_TRUE(form);
    // The parent carries the button component and its child is the node that gets clicked, so both
    // are needed.
    Engine::Transform* watch = form->transform().Find("AdsBonus/Watch");
    Engine::Transform* hit = form->transform().Find("AdsBonus/Watch/Button");
    ASSERT_TRUE(watch != nullptr && hit != nullptr);
    ASSERT_TRUE(hit->sceneNode().activeInHierarchy()) << "shown while the bonus cools down";
    auto* button = watch->sceneNode().GetComponent<Corvel::Brolt::WidgetChildButton>();
    ASSERT_NE(button, nullptr);
    // Hands the click to the button as if the child had been hit, which takes the same path as a
    // player's press without pointer input.
    button->OnGlobalClick(hit->sceneNode());
    ASSERT_TRUE(ads_->showing());
    ASSERT_TRUE(WaitForAdvert());
    EXPECT_EQ(Profile("Coins@count"), coins + 50) << "the claimed slot's 50 Coins once more";
    EXPECT_EQ(host_->requestsCount("dailyBonus.dailyBonusHandler.claimAdsBonus"), 1u);
    Corvel::Forms::GUIFormManagerUtils::SimpleClose(popup, true);

    // After the attempt's cooldown the advert runs again, and the server has no bonus left.
    host_->SetClockOffset(std::chrono::seconds(31));
    ASSERT_TRUE(Reconnect());
    auto& view = Engine::SceneNode::Create("BonusView").AddComponent<Corvel::Brolt::GUIItemViewDailyBonusInfo>();
    view.SetItem(Engine::Any(item));
    // Goes through a view of its own, not the popup closed above, and calls the action directly.
    view.UseAdsBonus();
    ASSERT_TRUE(ads_->showing());
    ASSERT_TRUE(WaitForAdvert());
    // The second request did go out, so the refusal comes from the server and not from a check in
    // the client.
    EXPECT_EQ(host_->requestsCount("dailyBonus.dailyBonusHandler.claimAdsBonus"), 2u);
    // The server's 409 "No advert bonus now": the pipeline logs its code.
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Log, "Server error code: 409"));
    // With 150 coins after the claim, the first advert makes 200 and the refused one leaves 200.
    EXPECT_EQ(Profile("Coins@count"), coins + 50);
}

}  // namespace InterstitialFlowTests

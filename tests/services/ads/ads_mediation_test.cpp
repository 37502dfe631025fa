/*
 * Checks the mediation provider against a scripted advert service: what it sends to the service on
 * start, how it turns the service's events into results, and how it retries loads. The fixture
 * puts the service into the player's device, writes the items, and clones and initialises a
 * provider on demand; the tests then raise service events by hand and step the game clock.
 * Evidence comes from two sides: the service's call list shows what went out, and listeners on the
 * static AdsModule events collect what came back. Since such state is static, the fixture resets
 * it before and after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/settings/setting_info.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/advert_service.h"
#include "engine/device/device_services.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_module_mediation.h"
#include "services/ads/ads_types.h"
#include "services/analytics/data_consent_utils.h"
#include "services/service_keys.h"
#include "support/item_data_test.h"

namespace AdsMediationTests {

namespace Ads = Corvel::Brolt::Ads;
using Engine::LogType;
using Texts = std::vector<std::string>;

constexpr const char* kToken = "00112233445566778899aabbccddeeff";

// An advert service whose answers the test sets and whose events the test raises.
class ScriptedAdvertService : public Engine::AdvertService {
public:
    // The commands share one list as text, so comparing it checks their order and arguments
    // together; the two readiness queries leave no entry.
    Texts calls;
    bool rewardedAvailable = true;
    bool interstitialReady = false;

    void SetConsent(bool consent) override {
        calls.push_back(std::string("SetConsent ") + (consent ? "true" : "false"));
    }
    void Start(const std::string& appKey, const std::vector<Unit>& units) override {
        std::string text = "Start " + appKey;
        // Units are appended in the order given, so the expected text fixes that order too:
        // RewardedVideo before Interstitial for the item Both.
        for (Unit unit : units) text += unit == Unit::RewardedVideo ? " RewardedVideo" : " Interstitial";
        calls.push_back(text);
    }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool isInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    bool isRewardedVideoAvailable() const override { return rewardedAvailable; }
    // Recording is the whole effect: the advert stays open until the test invokes a closed or
    // failed event.
    void ShowRewardedVideo(const std::string& placement) override { calls.push_back("ShowRewardedVideo " + placement); }

    // Compares whole entries, so a call recorded with arguments is found only if the text includes
    // them.
    int32_t Count(const std::string& call) const {
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
    }
};

// One mediation provider item over the scripted service, the consent setting (off) and the
// target AdsCoins; the results and interstitial ends the providers report.
class AdsMediationTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Reset();
        auto service = std::make_unique<ScriptedAdvertService>();
        // The next line moves ownership to the device and leaves the unique_ptr empty, so the raw
        // pointer has to be taken first.
        service_ = service.get();
        player.context().device().set_advertService(std::move(service));
        Add("Local", "Corvel.DB.DBStore", R"({"_isDefault": true})");
        Add("DataConsent", "Corvel.Brolt.SettingInfo", R"({"_defaultValue": 0})");
        Add("AdsCoins", "Corvel.Brolt.Ads.AdsTargetInfo");
        const std::string mediation =
            R"({"type": "Corvel.Brolt.Ads.AdsModuleMediation,Corvel.Brolt", "fields": {"appId": "app-1"}})";
        // The three items share one component template and differ just in name and flags, so a
        // difference in the units started comes from the item.
        Add("Both", kProvider, R"({"rewardedAds": true, "interstitialAds": true})", mediation);
        Add("InterstitialOnly", kProvider, R"({"interstitialAds": true})", mediation);
        Add("RewardedOnly", kProvider, R"({"rewardedAds": true})", mediation);
        // The lambdas capture the fixture while the events are static, so they must be gone before
        // the fixture is; TearDown resets the events.
        Ads::AdsModule::adsShowed.Add([this](const Ads::AdsResult& result) { results_.push_back(result); });
        Ads::AdsModule::interstitialAdsShowed.Add([this] { ++interstitials_; });
    }
    void TearDown() override {
        Reset();
        ItemDataTest::TearDown();
    }
    void Reset() {
        Corvel::Brolt::AppModules::Reset();
        Ads::AdsModule::ResetEvents();
        Corvel::Brolt::SettingInfo::settingChanged.Clear();
        Corvel::Brolt::ServiceKeys::Reset();
    }
    void Add(const std::string& name, const std::string& type, const std::string& fields = "{}",
             const std::string& component = "") {
        WriteItem("Items/" + name, type + ",Corvel.Brolt", name, fields);
        // Settings and targets have no component and get no prefab. Otherwise the template node
        // carries a DBResource naming the item, next to the component itself.
        if (!component.empty()) {
            Write("Items/" + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": [)"
                  R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                      name + R"(", "itemGuid": ""}}}, )" + component + "]}]");
        }
        // Make turns these names into the loader list on its first call, so an item has to be
        // added before that.
        names_.push_back(name);
    }
    // A provider cloned from an item's template and initialised, as the manager does; the
    // items are "Both", "InterstitialOnly" and "RewardedOnly", their templates' appId "app-1".
    Ads::AdsModuleMediation& Make(const std::string& name = "Both") {
        // Written once per fixture: a test may call Make repeatedly, and later calls reuse the
        // list.
        if (!loaderWritten_) {
            std::string list = "[";
            for (const std::string& item : names_) {
                // Before the first entry the text is just "[", of size 1, so no comma is added;
                // from the second entry on there is one.
                if (list.size() > 1) list += ",";
                list += R"({"name": ")" + item + R"(", "path": "Items/)" + item + R"(", "guid": "g)" + item + "\"}";
            }
            WriteLoader(list + "]");
            loaderWritten_ = true;
        }
        const auto item = Corvel::DB::DBList::GetItem<Ads::AdsModuleInfo>(name);
        const Engine::Ref<Ads::AdsModuleMediation> provider =
            Corvel::DB::DBUtils::InstantiateTemplate<Ads::AdsModuleMediation>(item.get(), nullptr);
        EXPECT_TRUE(provider);
        // Cloning alone must not start the provider; the explicit call below does, and it produces
        // the service calls that the tests compare.
        EXPECT_FALSE(provider->isInitialized());
        provider->Initialize();
        return *provider;
    }
    static Engine::Ref<Ads::AdsTargetInfo> Target() {
        return Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>("AdsCoins");
    }

    static constexpr const char* kProvider = "Corvel.Brolt.Ads.AdsModuleInfo";

    ScriptedAdvertService* service_ = nullptr;
    bool loaderWritten_ = false;
    Texts names_;
    std::vector<Ads::AdsResult> results_;
    int interstitials_ = 0;
};

// The item's flags pick both the units and the first load: RewardedOnly starts one unit and asks
// for no interstitial.
TEST_F(AdsMediationTest, TheServiceStartsWithTheUnitsOfItsItemAfterThePlayersConsent) {
    struct Case {
        const char* item;
        std::optional<std::string> environmentKey;
        Texts calls;
    };
    const Case cases[] = {
        {"Both", std::nullopt, {"SetConsent false", "Start app-1 RewardedVideo Interstitial", "LoadInterstitial"}},
        {"InterstitialOnly", std::nullopt, {"SetConsent false", "Start app-1 Interstitial", "LoadInterstitial"}},
        // The key from the environment wins over the field.
        {"RewardedOnly", "env-key", {"SetConsent false", "Start env-key RewardedVideo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The cases share one service, so the calls made for the previous provider are dropped
        // first.
        service_->calls.clear();
        // Has to precede Make, which initialises the provider and thereby sends the key. With
        // nullopt the template's appId, "app-1", is the one expected.
        Corvel::Brolt::ServiceKeys::SetAdsAppKey(c.environmentKey);
        Ads::AdsModuleMediation& provider = Make(c.item);
        EXPECT_EQ(service_->calls, c.calls);
        EXPECT_TRUE(provider.isInitialized());
    }
    // The player's choice is declared again when it changes.
    Corvel::DB::DBList::GetItem<Corvel::Brolt::SettingInfo>(Corvel::Brolt::DataConsentUtils::kSettingName)
        ->set_boolean(true);
    // Three providers now share the service, so the check looks at the last call and leaves open
    // how many of them declared the change.
    EXPECT_EQ(service_->calls.back(), "SetConsent true");
}

// The wait after the end event lets a reward that arrives behind the close still count. The cases
// run on one provider, so state left over from one would show up in the next.
TEST_F(AdsMediationTest, ARewardedAdvertIsReportedOneSecondAfterItsEnd) {
    struct Case {
        const char* label;
        bool rewardedBefore;
        bool rewardedAfter;
        bool showFailed;
        bool success;
    };
    const Case cases[] = {
        {"rewarded before the close", true, false, false, true},
        {"rewarded within a second after the close", false, true, false, true},
        {"no reward", false, false, false, false},
        {"the show failed", false, false, true, false},
    };
    Ads::AdsModuleMediation& provider = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        results_.clear();
        provider.ShowAdsTarget(Target());
        EXPECT_EQ(service_->calls.back(), "ShowRewardedVideo AdsCoins");
        player.Step();
        if (c.rewardedBefore) service_->rewardedVideoRewarded.Invoke("AdsCoins", kToken);
        if (c.showFailed) {
            service_->rewardedVideoShowFailed.Invoke("No fill");
        } else {
            service_->rewardedVideoClosed.Invoke();
        }
        // A second end event of the same show changes nothing.
        service_->rewardedVideoShowFailed.Invoke("late");
        // Game time, in steps below the longest frame the clock takes whole.
        player.Step(0.25f);
        player.Step(0.25f);
        // Half a second after the close, inside the one-second wait.
        if (c.rewardedAfter) service_->rewardedVideoRewarded.Invoke("AdsCoins", kToken);
        player.Step(0.25f);
        player.Step(0.2f);
        // The steps since the close add up to 0.25 + 0.25 + 0.25 + 0.2 = 0.95 s, still short of
        // the second; the 0.1 s step below makes 1.05 s and brings the result.
        EXPECT_TRUE(results_.empty());
        EXPECT_TRUE(provider._showing);
        player.Step(0.1f);
        ASSERT_EQ(results_.size(), 1u);
        EXPECT_EQ(results_[0].success, c.success);
        EXPECT_EQ(results_[0].canceled, !c.success);
        EXPECT_EQ(results_[0].target, Target());
        // The token comes with the reward event, so a show that ended without one reports an empty
        // token.
        EXPECT_EQ(results_[0].viewToken, c.success ? kToken : "");
        EXPECT_FALSE(provider._showing);
        EXPECT_FALSE(provider._rewardReceived);
        // Another 0.75 s must pass without a second result for the same show.
        for (int i = 0; i < 3; ++i) player.Step(0.25f);
        EXPECT_EQ(results_.size(), 1u);
        // A reward event outside a show counts for no later advert.
        service_->rewardedVideoRewarded.Invoke("AdsCoins", kToken);
    }
}

// The first load plus two retries makes three loads, and the third failure in the run asks for
// nothing more.
TEST_F(AdsMediationTest, TwoFailedLoadsAreRetriedInARunAndNoMore) {
    Ads::AdsModuleMediation& provider = Make();
    ASSERT_EQ(service_->Count("LoadInterstitial"), 1);
    for (int i = 0; i < 3; ++i) service_->interstitialLoadFailed.Invoke("No fill");
    EXPECT_EQ(service_->Count("LoadInterstitial"), 3);
    // A closed interstitial asks for the next, but a failure after it is not retried.
    service_->interstitialReady = true;
    EXPECT_TRUE(provider.canShowInterstitialAds());
    provider.ShowInterstitialAds();
    EXPECT_EQ(service_->calls.back(), "ShowInterstitial");
    // Closing an interstitial is reported at once, without the wait of a rewarded advert, and the
    // request for the next one goes out within the same call.
    service_->interstitialClosed.Invoke();
    EXPECT_EQ(interstitials_, 1);
    EXPECT_FALSE(provider._showing);
    EXPECT_EQ(service_->Count("LoadInterstitial"), 4);
    service_->interstitialLoadFailed.Invoke("No fill");
    EXPECT_EQ(service_->Count("LoadInterstitial"), 4);
    // The count ran on across the closed interstitial instead of starting over, in line with the
    // retry that did not come.
    EXPECT_EQ(provider._tries, 4);
}

// With no advert available the caller is still answered, but a frame later and not inside the
// call, so code that follows the call runs before the result arrives.
TEST_F(AdsMediationTest, AShowWithNothingToShowEndsInTheNextFrame) {
    Ads::AdsModuleMediation& provider = Make();
    service_->rewardedAvailable = false;
    const Engine::RoutineHandle rewarded = provider.ShowAdsTarget(Target());
    EXPECT_EQ(Count(LogType::Log, "Reward based video ad is not ready yet"), 1);
    EXPECT_TRUE(results_.empty());
    player.Step();
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_[0].success);
    EXPECT_TRUE(results_[0].canceled);
    EXPECT_EQ(results_[0].target, Target());
    // The result came in the first frame; the handle is checked after one more, when the routine
    // must have run to its end.
    player.Step();
    EXPECT_FALSE(rewarded.isRunning());
    EXPECT_FALSE(provider._showing);

    const Engine::RoutineHandle interstitial = provider.ShowInterstitialAds();
    EXPECT_EQ(Count(LogType::Log, "Interstitial is not ready yet"), 1);
    // The interstitial path behaves alike: nothing inside the call, then one event in the next
    // frame although no advert was shown.
    EXPECT_EQ(interstitials_, 0);
    player.Step();
    EXPECT_EQ(interstitials_, 1);
    player.Step();
    EXPECT_FALSE(interstitial.isRunning());

    // The next advert is taken.
    service_->rewardedAvailable = true;
    provider.ShowAdsTarget(Target());
    EXPECT_EQ(service_->calls.back(), "ShowRewardedVideo AdsCoins");
}

}  // namespace AdsMediationTests

/*
 * Runs interstitial and rewarded adverts end to end against a scripted server and a scripted
 * provider, and checks what is enabled, shown, sent and counted. The fixture writes the item files
 * in SetUp; Start then builds the module tree and feeds it settings through a login result and
 * data through a profile. From there a test raises race, pause or resume events, ends shows by
 * hand on the provider and steps frames so that the routines move on. Provider calls, sent
 * commands and event handlers write to one shared trace, so their order can be compared as a
 * single list. Modules and events hold static state, so a test that calls Start twice must call
 * Stop in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/audio/music.h"
#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/counters/game_counters.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "race/ride.h"
#include "screens/app_action.h"
#include "screens/flow/app_actions_manager.h"
#include "screens/flow/screen_steps.h"
#include "screens/views/ads/gui_item_view_ads_target_info.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"
#include "server/server_command.h"
#include "server/server_profile.h"
#include "server/support/scripted_game_server.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"
#include "services/ads/race_ads_trigger.h"
#include "services/ads/server_ads_setting_loader.h"
#include "services/ads/show_context_ads_on_focus.h"
#include "support/item_data_test.h"

namespace InterstitialTests {

namespace Ads = Corvel::Brolt::Ads;
using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using Engine::LogType;
using ServerTests::ScriptedGameServer;
using Texts = std::vector<std::string>;

// SetUp syncs the server clock to this moment and Attempts counts back from it, so the cooldown
// figures in the tests come from one known time.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// The list is a function-local static, so the provider, the server hook and event lambdas can
// reach it without a fixture pointer. Reset empties it, which also means that Stop discards what
// earlier rows recorded.
Texts& Trace() {
    static Texts trace;
    return trace;
}

// A provider that serves both kinds when told, and ends a show when the test says so.
class ScriptedProvider : public Ads::AdsModule {
public:
    bool interstitialReady = true;
    bool rewardedReady = true;
    // Mutable because the readiness question is a const method. Nothing sets it back while a
    // provider lives, so a test compares the values before and after a call.
    mutable int readyAsked = 0;

    bool canShowInterstitialAds() const override { return interstitialReady; }
    // The target is ignored: one flag answers for whichever target is asked about.
    bool IsAdsTargetReady(const Ads::AdsTargetInfo*) const override {
        ++readyAsked;
        return rewardedReady;
    }
    // Opening a rewarded show just leaves a mark; the show stays open until the test calls
    // EndRewarded.
    void PlatformShowAds(const Engine::Ref<Ads::AdsTargetInfo>&) override { Trace().push_back("rewarded"); }
    void PlatformShowInterstitialAds() override {
        // The mute state is read at the moment of opening, which lets the trace prove that the
        // music was muted before the provider was called and not after.
        Trace().push_back(std::string("interstitial, music ") + (Corvel::Brolt::Music::mute() ? "muted" : "on"));
    }
    void EndInterstitial() {
        // The mark is written before the base class is told, so whatever the end sets off lands
        // behind it in the trace.
        Trace().push_back("provider end");
        OnInterstitialAdsShowed();
    }
    // Reports the end for the target held in _currentTarget, so a rewarded show has to be running
    // when a test calls this.
    void EndRewarded() { OnAdsShowed(Ads::AdsResult{_currentTarget, true, false, "0123456789abcdef0123456789abcdef"}); }
};

// A flow step that counts its starts.
class CountingStep : public Corvel::Brolt::AppAction {
public:
    // Static because the step is made from the Probe item's prefab and the tests hold no pointer
    // to it. Reset puts it back to 0.
    static inline int starts = 0;

protected:
    void OnStartAction() override { ++starts; }
};

// The Provider and Probe items name these two classes as strings in their prefab JSON, so both
// must be in the reflection registry before those prefabs are turned into components.
void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("interstitial tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("InterstitialTests");
        Engine::ComponentClass<ScriptedProvider>(module, "InterstitialTests.ScriptedProvider")
            .Base<Ads::AdsModule>()
            .Field("interstitialReady", &ScriptedProvider::interstitialReady)
            .Field("rewardedReady", &ScriptedProvider::rewardedReady);
        Engine::ComponentClass<CountingStep>(module, "InterstitialTests.CountingStep").Base<Corvel::Brolt::AppAction>();
    });
}

// With a start count of 1 the row for session 0 applies: the first interstitial falls due after 3
// races and each later one after 2 more. Both locks have no conditions and so are open.
constexpr const char* kSettings = R"({"interstitialAdsEnabled": true, "interstitialAdsLock": {"lockItems": []},
    "adsRaceSessions": [{"session": 0, "races": [3, 2]}], "raceAdsLock": {"lockItems": []}})";
// A condition of a kind no locker measures: never met.
constexpr const char* kUnmetLock = R"({"lockItems": [{"lock": "NoSuchLocker", "count": 1}]})";

// The advert module (manager, front, trigger and return handler on one node) beside the
// settings loader, the lockers, the counters, a profile and the actions manager, over a
// scripted server. The provider item Provider serves both kinds unless a test drops it;
// AdsCoins (5 attempts, 30 s apart) grants through ClaimAdsReward; the flow Probe counts
// its starts.
class InterstitialTest : public TestSupport::ItemDataTest {
protected:
    // Writes item files but makes no module, so a test can still change the provider item before
    // it calls Start.
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterTypes();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        Reset();
        Add("Coins", "Corvel.Brolt.GameCurrencyInfo", R"({"absoluteRatio": 1})");
        // The 30 here is the pause between two uses: an attempt used 10 s ago leaves 20 s to wait,
        // and one used 100 s ago leaves none. The view tests build on these numbers.
        Add("AdsAttempts", "Corvel.Brolt.RefreshableGameCounterInfo",
            R"({"max": 5, "usageCooldown": 30, "refreshCooldown": 3600})",
            R"({"type": "Corvel.Brolt.RefreshableGameCounter,Corvel.Brolt"})");
        Add("ClaimAdsReward", "Corvel.Brolt.GameServerCommandInfo", R"({"commandName": "claimAdsReward"})");
        Add("InterstitialShowed", "Corvel.Brolt.GameServerCommandInfo", R"({"commandName": "interstitialShowed"})");
        // Ties together the reward, the attempts counter and the claim command by their item
        // paths, so a rename of one of those items has to be repeated here.
        Add("AdsCoins", "Corvel.Brolt.Ads.AdsTargetInfo",
            R"({"rewardInfo": "Items/Coins", "attemptsInfo": "Items/AdsAttempts", "commandInfo": "Items/ClaimAdsReward"})");
        // A plain item that is no advert target, used to see what the view answers for one.
        Add("NoEntry", "Corvel.Brolt.DBItem");
        // Two components go into one prefab: the root that runs the flow, then the step that
        // counts. Starting the action therefore shows up as one more in CountingStep::starts.
        Add("Probe", "Corvel.Brolt.AppActionInfo", R"({"enabled": true})",
            R"({"type": "Corvel.Brolt.AppActionRoot,Corvel.Brolt"}, {"type": "InterstitialTests.CountingStep,InterstitialTests"})");
        Add("Provider", "Corvel.Brolt.Ads.AdsModuleInfo", R"({"rewardedAds": true, "interstitialAds": true})",
            R"({"type": "InterstitialTests.ScriptedProvider,InterstitialTests"})");
        // Builds the loader's list from the names that Add collected, so it must follow the last
        // Add. Coins, for example, becomes name "Coins", path "Items/Coins" and guid "gCoins". The
        // list starts as one bracket, so a size above 1 means that an entry is already there and a
        // comma is due.
        std::string list = "[";
        for (const std::string& name : names_) {
            if (list.size() > 1) list += ",";
            list += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + "\"}";
        }
        WriteLoader(list + "]");
    }
    void TearDown() override {
        // The modules go first, while the base fixture that supplies their items is still set up.
        Stop();
        ItemDataTest::TearDown();
    }
    // Ends the modules of Start, so that a table's next row begins anew.
    void Stop() {
        // The modules hang below root_ and the server has a node of its own, so two nodes are
        // destroyed. Both are null when Start has not run, as on the first row of a table. Nodes
        // that a test makes itself, such as a step or a view, are not below either and outlive
        // this.
        for (Engine::SceneNode* node : {root_, serverNode_}) {
            if (node != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(node));
        }
        // The other module pointers keep their old values, so they must not be used again until
        // the next Start has set them.
        root_ = serverNode_ = nullptr;
        Reset();
    }
    void Reset() {
        Corvel::Brolt::GameServer::Reset();
        AppModules::Reset();
        Corvel::Brolt::AppActionsManager::Reset();
        Corvel::Brolt::Profile::Reset();
        Ads::GameAds::ResetState();
        // Tests add handlers that capture their own local variables by reference. Such a handler
        // must be gone before a later test raises the event, when those variables no longer exist.
        Ads::GameAds::ResetEvents();
        Ads::AdsModule::ResetEvents();
        Corvel::Brolt::ServerProfile::ResetEvents();
        Corvel::Brolt::Ride::rideFinish.Clear();
        Corvel::Brolt::App::appPaused.Clear();
        Corvel::Brolt::App::appUnpaused.Clear();
        Corvel::Brolt::MusicUtils::ResetState();
        Corvel::Brolt::Music::ResetState();
        Corvel::Brolt::GameCountersUtils::ResetReported();
        Trace().clear();
        CountingStep::starts = 0;
    }
    // Writes the item's data and, when components are given, a prefab beside it. The components
    // text is pasted into a JSON array behind the DBResource entry, so it may hold several objects
    // parted by commas but must not end with one.
    void Add(const std::string& name, const std::string& type, const std::string& fields = "{}",
             const std::string& components = "") {
        WriteItem("Items/" + name, type + ",Corvel.Brolt", name, fields);
        if (!components.empty()) {
            // The DBResource entry names the item again, which links the prefab back to the item
            // it was written for.
            Write("Items/" + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": [)"
                  R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                      name + R"(", "itemGuid": ""}}}, )" + components + "]}]");
        }
        names_.push_back(name);
    }
    // The provider item, which the manager reads when it is made.
    static Ads::AdsModuleInfo& ProviderItem() { return *Corvel::DB::DBList::GetItem<Ads::AdsModuleInfo>("Provider"); }

    // Writes the loader and makes the modules; with `settings`, a login result carrying them,
    // and with `profile`, a profile change of that data.
    void Start(const char* settings = kSettings, const char* profile = "{}", int32_t starts = 1) {
        serverNode_ = &Engine::SceneNode::Create("Server");
        server_ = &serverNode_->AddComponent<ScriptedGameServer>();
        // Puts outgoing commands in the same trace as the provider's calls, so a test can see that
        // a command left after the show had ended.
        server_->onSend = [](const Corvel::Server::ServerCommand& command) {
            Trace().push_back("sent " + command.commandName);
        };
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root_ = &root;
        root.AddComponent<AppModules>();
        // Parenting each module node to the root is what lets Stop remove the whole set by
        // destroying one node.
        const auto child = [&root](const char* name) -> Engine::SceneNode& {
            Engine::SceneNode& node = Engine::SceneNode::Create(name);
            node.transform().SetParent(&root.transform());
            return node;
        };
        child("Lockers").AddComponent<Corvel::Brolt::ProfileLockers>();
        counters_ = &child("Counters").AddComponent<Corvel::Brolt::GameCounters>();
        profile_ = &child("Profile").AddComponent<Corvel::Brolt::Profile>();
        // The start count is what RaceAdsTrigger's table rows are matched against through their
        // "session" value.
        profile_->set_localSessionsCount(starts);
        loader_ = &child("Settings").AddComponent<Ads::ServerAdsSettingLoader>();
        child("Actions").AddComponent<Corvel::Brolt::AppActionsManager>();
        // These four components share one node, so destroying the node of ads_ takes the manager,
        // the trigger and the return handler with it.
        Engine::SceneNode& node = child("Ads");
        manager_ = &node.AddComponent<Ads::AdsManager>();
        ads_ = &node.AddComponent<Ads::GameAds>();
        ads_->interstitialAdsShowedCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("InterstitialShowed");
        trigger_ = &node.AddComponent<Ads::RaceAdsTrigger>();
        focus_ = &node.AddComponent<Ads::ShowContextAdsOnFocus>();
        // The return test steps time by 5 at once: 10 steps make 50 and stay below this cooldown,
        // 13 steps make 65 and pass it.
        focus_->focusCooldown = 60;
        focus_->showAdsAction = Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>("Probe");
        // The login is raised after the modules are added, because an event reaches just those
        // handlers that are already listening. With null settings there is no login at all, which
        // differs from a login that has no section.
        if (settings != nullptr) Login(std::string(R"({"adsSettings": )") + settings + "}");
        // A null profile still gives the counters and the manager an empty one. The difference is
        // that ads_ is not told, which leaves it in the state before any profile change.
        const auto data = Hash::FromString(profile != nullptr ? profile : "{}");
        counters_->Reload(true, ServerProfileData(data, "player"));
        manager_->Reload(false, ServerProfileData(data, "player"));
        if (profile != nullptr) ads_->ReadProfile(ServerProfileData(data, "player"));
    }
    void Login(const std::string& result) {
        Corvel::Brolt::ServerProfile::loggedInResult.Invoke(*Hash::FromString(result));
    }
    // The manager makes the provider from the Provider item, so it has to be looked up through the
    // manager. Gives null when the manager has no module, or when the first one is of another
    // class.
    ScriptedProvider* Provider() {
        const auto modules = manager_->modules();
        return modules.empty() ? nullptr : dynamic_cast<ScriptedProvider*>(modules.front().get());
    }
    static Engine::Ref<Ads::AdsTargetInfo> Target(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>(name);
    }
    // Makes a new command and does not send it. ShowAds takes it, and it goes out after the
    // rewarded show has ended.
    Corvel::Server::ServerCommandPtr Claim() {
        return server_->CreateCommand(*Corvel::DB::DBList::GetItem<GameServerCommandInfo>("ClaimAdsReward"));
    }
    // Raises just the finish event, with no ride behind it, since that event is what the trigger
    // counts.
    void Races(int count) {
        for (int i = 0; i < count; ++i) Corvel::Brolt::Ride::rideFinish.Invoke();
    }

    Texts names_;
    Engine::SceneNode* root_ = nullptr;
    Engine::SceneNode* serverNode_ = nullptr;
    ScriptedGameServer* server_ = nullptr;
    Corvel::Brolt::GameCounters* counters_ = nullptr;
    Corvel::Brolt::Profile* profile_ = nullptr;
    Ads::ServerAdsSettingLoader* loader_ = nullptr;
    Ads::AdsManager* manager_ = nullptr;
    Ads::GameAds* ads_ = nullptr;
    Ads::RaceAdsTrigger* trigger_ = nullptr;
    Ads::ShowContextAdsOnFocus* focus_ = nullptr;
};

TEST_F(InterstitialTest, TheLoaderTakesTheLatestSectionAndKeepsItThroughLoginsWithout) {
    Start(nullptr);
    Login(R"({"other": 1})");
    EXPECT_FALSE(loader_->hasSettings);

    // The rows 7 and "row" are no objects and drop out, which leaves two. In the first, "x" is
    // skipped and 2.0 is read as 2, so [4, "x", 2.0, 6] becomes 4, 2, 6. The last row has no
    // session and gets 0.
    Login(R"({"adsSettings": {"interstitialAdsEnabled": true, "raceAdsLock": )" + std::string(kUnmetLock) +
          R"(, "adsRaceSessions": [7, {"session": 5, "races": [4, "x", 2.0, 6]}, "row", {"races": [1]}]}})");
    ASSERT_TRUE(loader_->hasSettings);
    EXPECT_TRUE(loader_->interstitialAdsEnabled);
    // No "interstitialAdsLock": no conditions.
    EXPECT_TRUE(loader_->interstitialAdsLock.lockItems().empty());
    EXPECT_EQ(loader_->raceAdsLock.lockItems().size(), 1u);
    ASSERT_EQ(loader_->adsRaceSessions.size(), 2u) << "the rows that are objects, in the server's order";
    EXPECT_EQ(loader_->adsRaceSessions[0].session, 5);
    EXPECT_EQ(loader_->adsRaceSessions[0].races, (std::vector<int32_t>{4, 2, 6}));
    EXPECT_EQ(loader_->adsRaceSessions[1].session, 0);
    EXPECT_EQ(loader_->adsRaceSessions[1].races, (std::vector<int32_t>{1}));

    Login(R"({"other": 2})");
    // A login without the section must not wipe what an earlier one brought, so both rows are
    // still there.
    EXPECT_TRUE(loader_->hasSettings);
    EXPECT_EQ(loader_->adsRaceSessions.size(), 2u);

    // A section that is no object is warned about and changes nothing.
    Login(R"({"adsSettings": [1, 2]})");
    EXPECT_EQ(Count(LogType::Warning, "Bad adsSettings"), 1);
    EXPECT_TRUE(loader_->interstitialAdsEnabled);
    EXPECT_EQ(loader_->adsRaceSessions.size(), 2u);
}

TEST_F(InterstitialTest, InterstitialsAreEnabledOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* label;
        const char* settings;
        const char* profile;
        bool provider;
        bool enabled;
    };
    // The composed settings live in local strings because Case holds plain char pointers; these
    // strings must outlast the loop below.
    const std::string off = R"({"interstitialAdsEnabled": false})";
    const std::string locked =
        std::string(R"({"interstitialAdsEnabled": true, "interstitialAdsLock": )") + kUnmetLock + "}";
    // The first row meets every condition, and each later row breaks exactly one. A failure
    // therefore points at the condition named in its label.
    const Case cases[] = {
        {"none", kSettings, "{}", true, true},
        {"no settings", nullptr, "{}", true, false},
        {"interstitialAdsEnabled false", off.c_str(), "{}", true, false},
        {"lock conditions unmet", locked.c_str(), "{}", true, false},
        {"no profile change yet", kSettings, nullptr, true, false},
        {"iapCount 1", kSettings, R"({"iapCount": 1})", true, false},
        {"no interstitial provider", kSettings, "{}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stop();
        // Set between Stop and Start, because a manager that already exists has read the item and
        // would not notice the change.
        ProviderItem().interstitialAds = c.provider;
        Start(c.settings, c.profile);
        EXPECT_EQ(ads_->interstitialAdsEnabled(), c.enabled);
    }
}

TEST_F(InterstitialTest, AProfileChangeSwitchesInterstitialsByThePurchasesCount) {
    // With settings but no profile, interstitials stay off: the purchases count is not known yet,
    // and that must not be taken for zero.
    Start(kSettings, nullptr);
    EXPECT_FALSE(ads_->interstitialAdsEnabled());
    Engine::SceneNode& node = Engine::SceneNode::Create("ServerProfile");
    node.transform().SetParent(&AppModules::instance()->transform());
    // Here the profile comes in through the event that ads_ listens to, where other tests call
    // ReadProfile directly. The hasData flag is set before the event is raised, so the listener
    // finds a profile that counts as loaded.
    node.AddComponent<Corvel::Brolt::ServerProfile>().hasData = true;
    Corvel::Brolt::ServerProfile::profileChanged.Invoke();
    EXPECT_TRUE(ads_->interstitialAdsEnabled()) << "a profile without purchases";
    // The last profile decides: a count of 2 switches interstitials off and a later 0 switches
    // them on again, so the answer does not stick.
    ads_->ReadProfile(ServerProfileData(Hash::FromString(R"({"iapCount": 2})"), "player"));
    EXPECT_FALSE(ads_->interstitialAdsEnabled());
    ads_->ReadProfile(ServerProfileData(Hash::FromString(R"({"iapCount": 0})"), "player"));
    EXPECT_TRUE(ads_->interstitialAdsEnabled());
}

TEST_F(InterstitialTest, TheInterstitialRunsItsStepsInOrderAndWaitsForTheCommand) {
    Start();
    ScriptedGameServer::Script script;
    // An answer that comes two frames late opens a gap between sending and answering, in which the
    // test can see that the show is still counted as running.
    script.answer = ScriptedGameServer::Answer::AfterFrames;
    script.frames = 2;
    server_->ScriptCommand("interstitialShowed", script);
    // Records the music state when the event is raised, which proves that the sound is back before
    // listeners hear of the end.
    Ads::GameAds::interstitialAdsShowed.Add([] {
        Trace().push_back(std::string("interstitialAdsShowed, music ") +
                          (Corvel::Brolt::Music::mute() ? "muted" : "on"));
    });
    Engine::RoutineHandle routine;
    ASSERT_TRUE(ads_->ShowInterstitialAds(routine));
    EXPECT_TRUE(routine);
    EXPECT_TRUE(ads_->showing());
    player.Step();
    EXPECT_TRUE(server_->sent().empty()) << "nothing is sent before the provider ends";
    Provider()->EndInterstitial();
    player.Step();
    ASSERT_EQ(server_->sent().size(), 1u);
    EXPECT_TRUE(ads_->showing()) << "the command is waited for";
    // Six frames are more than the two-frame delay, which leaves room for the routine to finish
    // after the answer.
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_FALSE(ads_->showing());
    EXPECT_FALSE(Corvel::Brolt::Music::mute());
    EXPECT_EQ(Trace(), (Texts{"interstitial, music muted", "provider end", "sent interstitialShowed",
                              "interstitialAdsShowed, music on"}));
    // The command carries no data of its own beside the pipeline's.
    const auto& data = *server_->sent().front()->data;
    // The loop accepts an empty hash as well; it fails on a key other than messageGuid.
    for (const auto& [key, value] : data) EXPECT_EQ(key, "messageGuid");
}

TEST_F(InterstitialTest, AFailingCommandStillEndsTheInterstitial) {
    Start();
    ScriptedGameServer::Script script;
    // The server answers but refuses. The show must still end and the event must still be raised
    // once, otherwise one failed command would block later adverts through the showing state.
    script.reply = [](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": false, "error": "Nope", "errorCode": 500})");
    };
    server_->ScriptCommand("interstitialShowed", script);
    int raised = 0;
    Ads::GameAds::interstitialAdsShowed.Add([&raised] { ++raised; });
    Engine::RoutineHandle routine;
    ASSERT_TRUE(ads_->ShowInterstitialAds(routine));
    Provider()->EndInterstitial();
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_EQ(server_->sent().size(), 1u);
    EXPECT_FALSE(ads_->showing());
    EXPECT_EQ(raised, 1);
}

TEST_F(InterstitialTest, WithoutAProviderThatCanShowNothingIsOpenedSentOrRaised) {
    Start();
    // The provider item still declares interstitials, so the feature stays enabled; there is just
    // nothing to show at this moment.
    Provider()->interstitialReady = false;
    int raised = 0;
    Ads::GameAds::interstitialAdsShowed.Add([&raised] { ++raised; });
    Engine::RoutineHandle routine;
    // True means that the call was accepted, not that an advert was seen. The warning and the
    // empty trace are what tell the two apart.
    EXPECT_TRUE(ads_->ShowInterstitialAds(routine)) << "the caller gets the routine, which ends at once";
    player.Step();
    EXPECT_EQ(Count(LogType::Warning, "No ads module for interstitial ads"), 1);
    EXPECT_FALSE(ads_->showing());
    EXPECT_FALSE(Corvel::Brolt::Music::mute());
    EXPECT_TRUE(server_->sent().empty());
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(InterstitialTest, ARewardedAdvertAndAnInterstitialRefuseEachOther) {
    // Gives the AdsAttempts counter five attempts for the rewarded show; the key is the item name,
    // an @ and the field.
    Start(kSettings, R"({"AdsAttempts@count": 5})");
    ads_->ShowAds(Target("AdsCoins"), Claim());
    ASSERT_TRUE(ads_->showing());
    Engine::RoutineHandle routine;
    // A refusal returns false and leaves the handle empty, unlike the case of a provider with
    // nothing ready, where the caller gets a routine that ends at once.
    EXPECT_FALSE(ads_->ShowInterstitialAds(routine));
    EXPECT_FALSE(routine);
    EXPECT_EQ(Count(LogType::Warning, "Already showing"), 1);
    Provider()->EndRewarded();
    for (int i = 0; i < 4; ++i) player.Step();
    ASSERT_FALSE(ads_->showing());

    ASSERT_TRUE(ads_->ShowInterstitialAds(routine));
    // The claim made here is refused along with the show and never sent, so it leaves no entry in
    // the trace. No frame is stepped after the interstitial starts, yet its entry is there: the
    // provider is opened within the call itself.
    ads_->ShowAds(Target("AdsCoins"), Claim());
    EXPECT_EQ(Count(LogType::Warning, "Already showing"), 2);
    EXPECT_EQ(Trace(), (Texts{"rewarded", "sent claimAdsReward", "interstitial, music muted"}));
}

TEST_F(InterstitialTest, TheInterstitialStepShowsADueInterstitialAndClearsTheDueFlag) {
    Start();
    ASSERT_TRUE(ads_->interstitialAdsEnabled());
    // The step sits on a node of its own outside the module tree, so it survives the Stop below
    // and is started a second time against the new modules.
    auto& step = Engine::SceneNode::Create("Step").AddComponent<Corvel::Brolt::Actions::AppActionShowInterstitialAds>();
    ads_->set_needInterstitialAds(true);
    ASSERT_TRUE(step.StartAction());
    EXPECT_TRUE(step.executing());
    EXPECT_TRUE(ads_->showing());
    Provider()->EndInterstitial();
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_FALSE(step.executing());
    EXPECT_FALSE(ads_->needInterstitialAds());
    EXPECT_EQ(server_->sent().size(), 1u);

    // Refused while a rewarded advert runs: the step ends and the flag stays.
    Stop();
    Start(kSettings, R"({"AdsAttempts@count": 5})");
    ads_->set_needInterstitialAds(true);
    ads_->ShowAds(Target("AdsCoins"), Claim());
    ASSERT_TRUE(ads_->showing());
    // StartAction still returns true, but the step is over at once. A flow is thus not held up by
    // the running advert, and the kept flag lets a later flow show the interstitial.
    ASSERT_TRUE(step.StartAction());
    EXPECT_FALSE(step.executing());
    EXPECT_TRUE(ads_->needInterstitialAds());
}

TEST_F(InterstitialTest, RacesMakeAnInterstitialDueByTheTableRowForTheStartCount) {
    struct Case {
        const char* label;
        const char* table;
        int32_t starts;
        int races;
        std::vector<int> due;
    };
    // In the first case the races list is 3, 2 and its last number repeats: 3, then 5, 7 and 9. In
    // the second, a start count of 7 qualifies for both rows, and the later one wins although its
    // session is lower, which gives 2 and 4. With no usable row an interstitial is due after each
    // race.
    const Case cases[] = {
        {"first 3, then 2", R"([{"session": 0, "races": [3, 2]}])", 1, 9, {3, 5, 7, 9}},
        {"the last qualifying row wins",
         R"([{"session": 5, "races": [4]}, {"session": 1, "races": [2]}])",
         7,
         4,
         {2, 4}},
        {"below every row: 1", R"([{"session": 5, "races": [4]}])", 2, 2, {1, 2}},
        {"an empty row: 1", R"([{"session": 0, "races": []}])", 1, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stop();
        // The settings leave out interstitialAdsEnabled and the race lock, so the due flag is seen
        // to depend on neither being given.
        const std::string settings = std::string(R"({"adsRaceSessions": )") + c.table + "}";
        Start(settings.c_str(), "{}", c.starts);
        std::vector<int> due;
        for (int race = 1; race <= c.races; ++race) {
            Races(1);
            if (ads_->needInterstitialAds()) due.push_back(race);
            // A flow shows it and clears the flag.
            ads_->set_needInterstitialAds(false);
        }
        EXPECT_EQ(due, c.due);
        // The row index grows by one with each due interstitial and runs on past the end of the
        // races list: the first case ends at 4 with a list of two numbers.
        EXPECT_EQ(trigger_->_row, static_cast<int32_t>(c.due.size()));
    }
}

TEST_F(InterstitialTest, RacesAreNotCountedWithoutSettingsOrWithTheRaceLockUnmet) {
    Start(nullptr);
    Races(5);
    EXPECT_EQ(trigger_->_racesInRow, 0);
    EXPECT_FALSE(ads_->needInterstitialAds());

    Login(R"({"adsSettings": {"adsRaceSessions": [{"session": 0, "races": [3]}]}})");
    Races(2);
    EXPECT_EQ(trigger_->_racesInRow, 2);
    // The second login brings the same table and a closed lock. The count of 2 survives it, and
    // one more counted race would reach 3 and raise the flag, so the four races that follow show
    // that the lock stops the counting.
    Login(std::string(R"({"adsSettings": {"adsRaceSessions": [{"session": 0, "races": [3]}], "raceAdsLock": )") +
          kUnmetLock + "}}");
    Races(4);
    EXPECT_EQ(trigger_->_racesInRow, 2) << "the count stays where it was";
    EXPECT_FALSE(ads_->needInterstitialAds());
}

TEST_F(InterstitialTest, ADueFlagNoFlowClearsStaysWhileTheRowGoesOn) {
    Start();
    Races(3);
    ASSERT_TRUE(ads_->needInterstitialAds());
    EXPECT_EQ(trigger_->_row, 1);
    // The flag is still up from the third race. Two more races meet the second number of the row,
    // so the row moves to 2 and the race count returns to 0, while the flag simply stays set.
    Races(2);
    EXPECT_TRUE(ads_->needInterstitialAds());
    EXPECT_EQ(trigger_->_row, 2);
    EXPECT_EQ(trigger_->_racesInRow, 0);
}

TEST_F(InterstitialTest, AReturnAfterTheCooldownStartsTheActionOnce) {
    Start();
    using Corvel::Brolt::App;
    // A resume without a pause.
    App::appUnpaused.Invoke();
    EXPECT_EQ(CountingStep::starts, 0);

    // A resume sooner than the cooldown: nothing, and the pause is forgotten.
    App::appPaused.Invoke();
    EXPECT_TRUE(focus_->_paused);
    // Ten steps of 5 make 50, short of the cooldown of 60.
    for (int i = 0; i < 10; ++i) player.Step(5.0f);
    App::appUnpaused.Invoke();
    EXPECT_EQ(CountingStep::starts, 0);
    EXPECT_FALSE(focus_->_paused);
    // Now 100 have passed since the pause. Had it been remembered, this resume would be late
    // enough to start the action.
    for (int i = 0; i < 10; ++i) player.Step(5.0f);
    App::appUnpaused.Invoke();
    EXPECT_EQ(CountingStep::starts, 0) << "the earlier pause no longer counts";

    App::appPaused.Invoke();
    // Thirteen steps of 5 make 65, just over the cooldown.
    for (int i = 0; i < 13; ++i) player.Step(5.0f);
    App::appUnpaused.Invoke();
    EXPECT_EQ(CountingStep::starts, 1);
    // The first resume used up the pause, so a second one in a row starts nothing.
    App::appUnpaused.Invoke();
    EXPECT_EQ(CountingStep::starts, 1);
}

// No conditions is open even where the game has no lockers module; a condition then is shut.
TEST_F(InterstitialTest, AnEmptyLockIsOpenWithoutTheLockersModule) {
    // Start is not called here, so there is no lockers module to ask.
    Corvel::Brolt::LockData none;
    none.Decode(Hash::FromString(R"({"lockItems": []})"));
    Corvel::Brolt::LockData one;
    one.Decode(Hash::FromString(kUnmetLock));
    ASSERT_EQ(one.lockItems().size(), 1u);
    EXPECT_TRUE(Ads::ServerAdsSettingLoader::IsUnlocked(none));
    EXPECT_FALSE(Ads::ServerAdsSettingLoader::IsUnlocked(one));
    // The shared helper says no even to an empty lock when the module is absent. The loader's own
    // check therefore has to settle the empty case before it relies on that helper.
    EXPECT_FALSE(Corvel::Brolt::LocakableUtils::IsUnlocked(&none)) << "the shared answer without the module";
}

// The advert target view over the same modules.
class AdsTargetViewTest : public InterstitialTest {
protected:
    // Each call makes a new view on a node outside the module tree, so Stop does not remove it.
    // The item is handed over as a reference to the general item type, which lets the same helper
    // pass an item that is no advert target.
    Corvel::Brolt::Views::GUIItemViewAdsTargetInfo& View(const std::string& target) {
        auto& view = Engine::SceneNode::Create("View").AddComponent<Corvel::Brolt::Views::GUIItemViewAdsTargetInfo>();
        view.set_item(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem(target).get())));
        return view;
    }
    static Corvel::Json::HashPtr Attempts(int count, int usedAgoSeconds) {
        auto profile = Hash::FromString("{}");
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@count", count);
        // A second is 10,000,000 ticks, so 10 s ago is 100,000,000 ticks back. The cast must come
        // before the multiplication: from 215 s on the product no longer fits in 32 bits, and the
        // tests use up to 1000 s.
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@lastUsage",
                                           kNow.AddTicks(-static_cast<int64_t>(usedAgoSeconds) * 10'000'000));
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@refreshTime", kNow);
        return profile;
    }
    // Refreshes the counters and then the manager, in the order Start uses. It does not touch
    // ads_, so the interstitial state from Start stays as it was.
    void Reload(const Corvel::Json::HashPtr& profile) {
        counters_->Reload(true, ServerProfileData(profile, "player"));
        manager_->Reload(false, ServerProfileData(profile, "player"));
    }
};

TEST_F(AdsTargetViewTest, CanUseWaitsForTheCooldownAndAsksTheProviderOnlyWithAnAttempt) {
    Start();
    auto& view = View("AdsCoins");
    ASSERT_TRUE(view.hasAdsModule());
    EXPECT_EQ(view.targetInfo(), Target("AdsCoins"));
    EXPECT_TRUE(view.hasReward());
    EXPECT_EQ(view.rewardInfo()->name(), "Coins");
    struct Case {
        const char* label;
        int count;
        int usedAgo;
        bool ready;
        bool attemptReady;
        bool canUse;
    };
    // The cooldown is 30 s, so a use 10 s ago blocks the attempt and one 100 s ago does not. The
    // first two rows have an advert ready but no attempt, which keeps the two conditions apart.
    const Case cases[] = {
        {"cooldown running, advert ready", 3, 10, true, false, false},
        {"no attempts", 0, 100, true, false, false},
        {"attempt and advert", 3, 100, true, true, true},
        {"attempt, no advert", 3, 100, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reload(Attempts(c.count, c.usedAgo));
        Provider()->rewardedReady = c.ready;
        EXPECT_EQ(view.attemptReady(), c.attemptReady);
        EXPECT_EQ(view.isReady(), c.ready);
        // Taken after isReady, which asks the provider too, so that the difference below belongs
        // to canUse alone.
        const int asked = Provider()->readyAsked;
        EXPECT_EQ(view.canUse(), c.canUse);
        EXPECT_EQ(Provider()->readyAsked - asked, c.attemptReady ? 1 : 0) << "the provider is asked after an attempt";
    }
    Reload(Attempts(3, 10));
    // 30 s of cooldown less the 10 s already gone leaves 20; the tolerance allows for a clock that
    // moves on a little meanwhile.
    EXPECT_NEAR(view.cooldownLeft(), 20.0f, 0.01f);
}

TEST_F(AdsTargetViewTest, ShowAdsHandsTheTargetsCommandToTheFront) {
    Start();
    ScriptedGameServer::Script script;
    script.reply = [](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(R"({"result": true})"); };
    server_->ScriptCommand("claimAdsReward", script);
    for (const bool dontShow : {false, true}) {
        SCOPED_TRACE(dontShow ? "no reward display" : "reward display");
        // Refills the attempts and puts the last use far back, so the second pass is not held up
        // by the claim of the first.
        Reload(Attempts(5, 1000));
        auto& view = View("AdsCoins");
        view.dontShowRewardsOnClaim = dontShow;
        // The list of sent commands grows over both passes, so the check is made against the size
        // before this one.
        const size_t before = server_->sent().size();
        view.ShowAds();
        ASSERT_TRUE(ads_->showing());
        Provider()->EndRewarded();
        for (int i = 0; i < 4; ++i) player.Step();
        ASSERT_EQ(server_->sent().size(), before + 1);
        const auto& sent = *server_->sent().back();
        // The item name travels in the command's data, while the advert target is noted in its
        // options.
        EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*sent.data, "item"), "AdsCoins");
        EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*sent.options, "adsTarget"), "AdsCoins");
        // The callback is there to display the reward, so it is attached just when the view has
        // not been told to leave that display out.
        EXPECT_EQ(static_cast<bool>(sent.callback), !dontShow);
    }
    // A view without an item sends nothing.
    auto& empty = Engine::SceneNode::Create("Empty").AddComponent<Corvel::Brolt::Views::GUIItemViewAdsTargetInfo>();
    const size_t before = server_->sent().size();
    empty.ShowAds();
    player.Step();
    EXPECT_EQ(server_->sent().size(), before);
    EXPECT_FALSE(ads_->showing());
}

TEST_F(AdsTargetViewTest, WithoutARewardedProviderOrAnEntryTheViewReadsEmpty) {
    // Must come before Start, since the manager reads the item when it is made.
    ProviderItem().enabled = false;
    Start();
    Reload(Attempts(5, 1000));
    auto& view = View("AdsCoins");
    EXPECT_FALSE(view.hasAdsModule());
    EXPECT_FALSE(view.isReady());
    EXPECT_FALSE(view.canUse());
    // Calling this without a module is allowed: it logs one error that names the target, and no
    // show begins.
    view.ShowAds();
    EXPECT_EQ(Count(LogType::Error, "No ads module for target: " + Target("AdsCoins")->ToString()), 1);

    // An item that is no advert target has no entry.
    auto& other = View("NoEntry");
    EXPECT_FALSE(other.targetInfo());
    EXPECT_FALSE(other.attemptReady());
    EXPECT_EQ(other.cooldownLeft(), 0.0f);
    EXPECT_FALSE(other.hasReward());

    // Without the advert module: "No ads manager" and nothing sent.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&ads_->sceneNode()));
    auto& orphan = View("AdsCoins");
    EXPECT_FALSE(orphan.attemptReady());
    EXPECT_FALSE(orphan.hasAdsModule());
    orphan.ShowAds();
    EXPECT_EQ(Count(LogType::Error, "No ads manager"), 1);
    EXPECT_TRUE(server_->sent().empty());
}

}  // namespace InterstitialTests

/*
 * Checks the advert manager, the target entries and the GameAds front with scripted providers and
 * a scripted server. A test adds its provider items first, then calls Start, which writes the
 * loader and builds server, counters, manager and front; Reload feeds a new profile to the same
 * objects. A watched advert runs from ShowAds through the provider's PlatformShowAds to Finish,
 * which the test calls, and on to the server command and the closing events. Providers and
 * listeners write into one shared list, so tests can compare the order of steps across objects.
 * Static state is reset around a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_module.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"
#include "support/item_data_test.h"

namespace AdsTests {

namespace Ads = Corvel::Brolt::Ads;
using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameCounters;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using Engine::LogType;
using ServerTests::ScriptedGameServer;
using Texts = std::vector<std::string>;

// The server timer is synced to this fixed moment and profile times are computed back from it, so
// cooldowns come out at known values.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// A function-level static, because providers are made from templates and the listeners capture
// nothing, so neither has a fixture to write to. Reset empties it between tests.
Texts& Calls() {
    static Texts calls;
    return calls;
}

// A provider whose readiness and outcome the test decides.
class ScriptedAdsModule : public Ads::AdsModule {
public:
    // Both flags are registered for reflection below, so a template's JSON can set them; left out,
    // as in "{}", they stay false.
    bool ready = false;
    bool initialized = false;

    bool isInitialized() const override { return initialized; }
    // Records the request and leaves `initialized` as it was, so the flag keeps the value the test
    // gave it.
    void Initialize() override { Calls().push_back("Initialize " + sceneNode().name()); }
    bool IsAdsTargetReady(const Ads::AdsTargetInfo*) const override { return ready; }
    // The advert stays open after this until the test calls Finish. A null target is recorded as
    // "none".
    void PlatformShowAds(const Engine::Ref<Ads::AdsTargetInfo>& target) override {
        Calls().push_back("show " + (target ? target->name() : std::string("none")));
    }
    // Ends the advert for the target held in the inherited _currentTarget. Canceled is the
    // opposite of success, so Finish(false, "") reports a cancelled advert without a token.
    void Finish(bool success, const std::string& token) {
        OnAdsShowed(Ads::AdsResult{_currentTarget, success, !success, token});
    }
};

void RegisterTypes() {
    Engine::Reflect::Registry::RegisterLibrary("ads tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("AdsTests");
        // AddProvider writes this same name into its templates, so the two strings must stay
        // equal, and the type has to be registered before those templates are loaded.
        Engine::ComponentClass<ScriptedAdsModule>(module, "AdsTests.ScriptedAdsModule")
            .Base<Ads::AdsModule>()
            .Field("ready", &ScriptedAdsModule::ready)
            .Field("initialized", &ScriptedAdsModule::initialized);
    });
}

// AdsAttempts (5, 30 s between uses, 3,600 s refill) on the server clock at kNow; the targets
// AdsCoins (over AdsAttempts, command ClaimAdsReward), NoCounter (no counter) and OddCounter
// (a counter item whose counter is of another kind); the platform items Desktop and Android.
// Provider items come from each test; Start makes the modules.
class AdsTest : public TestSupport::ItemDataTest {
protected:
    // Writes the items but not the loader; Start does that, so a test can still add providers of
    // its own after SetUp.
    void SetUp() override {
        ItemDataTest::SetUp();
        RegisterTypes();
        Corvel::SyncTime::serverTimer().Sync(kNow);
        Reset();
        Add("Desktop", "Corvel.DB.App.AppPlatformInfo", R"({"enabled": true, "runtimePlatforms": ["LinuxPlayer"]})");
        Add("Android", "Corvel.DB.App.AppPlatformInfo", R"({"enabled": true, "runtimePlatforms": ["Android"]})");
        Add("Coins", "Corvel.Brolt.GameCurrencyInfo", R"({"absoluteRatio": 1})");
        Add("AdsAttempts", "Corvel.Brolt.RefreshableGameCounterInfo",
            R"({"max": 5, "usageCooldown": 30, "refreshCooldown": 3600})",
            R"({"type": "Corvel.Brolt.RefreshableGameCounter,Corvel.Brolt"})");
        // The item describes a refreshable counter, but its template holds a ScoreCounter.
        // OddCounter thus has an attempts item and still no usable counter.
        Add("OddAttempts", "Corvel.Brolt.RefreshableGameCounterInfo", R"({"max": 5})",
            R"({"type": "Corvel.Brolt.ScoreCounter,Corvel.Brolt"})");
        Add("ClaimAdsReward", "Corvel.Brolt.GameServerCommandInfo", R"({"commandName": "claimAdsReward"})");
        Add("AdsCoins", kTarget,
            R"({"rewardInfo": "Items/Coins", "attemptsInfo": "Items/AdsAttempts", "commandInfo": "Items/ClaimAdsReward"})");
        Add("NoCounter", kTarget, R"({"commandInfo": "Items/ClaimAdsReward"})");
        Add("OddCounter", kTarget, R"({"attemptsInfo": "Items/OddAttempts", "commandInfo": "Items/ClaimAdsReward"})");
    }
    void TearDown() override {
        Reset();
        ItemDataTest::TearDown();
    }
    // Runs before and after a test, because server, modules, front, events, music and the call
    // list keep static state that the next test would otherwise read.
    void Reset() {
        GameServer::Reset();
        AppModules::Reset();
        Ads::GameAds::ResetState();
        Ads::GameAds::ResetEvents();
        Ads::AdsModule::ResetEvents();
        Corvel::Brolt::MusicUtils::ResetState();
        Corvel::Brolt::Music::ResetState();
        Corvel::Brolt::GameCountersUtils::ResetReported();
        Calls().clear();
    }

    static constexpr const char* kTarget = "Corvel.Brolt.Ads.AdsTargetInfo";
    static constexpr const char* kProvider = "Corvel.Brolt.Ads.AdsModuleInfo";

    // An item at "Items/<name>" with its fields, listed in the loader in the order added; with
    // `component`, a template of that component beside the item's resource.
    void Add(const std::string& name, const std::string& type, const std::string& fields = "{}",
             const std::string& component = "") {
        // Callers pass the type name alone; the part after the comma is the same for these items
        // and is added here.
        WriteItem("Items/" + name, type + ",Corvel.Brolt", name, fields);
        if (!component.empty()) {
            Write("Items/" + name + "@Prefab.json",
                  R"([{"type": "Engine.SceneNode,Engine", "name": "T", "components": [)"
                  R"({"type": "Corvel.DB.DBResource,Corvel.Brolt", "fields": {"_itemReference": {"itemName": ")" +
                      name + R"(", "itemGuid": ""}}}, )" + component + "]}]");
        }
        // The order of adding matters: it becomes the loader order, which the manager's provider
        // list follows.
        names_.push_back(name);
    }
    // `fields` belongs to the item, such as its advert flags, while `scripted` sets `ready` and
    // `initialized` on the component. With "{}" for `scripted` the provider is neither ready nor
    // initialised.
    void AddProvider(const std::string& name, const std::string& fields, const std::string& scripted) {
        Add(name, kProvider, fields, R"({"type": "AdsTests.ScriptedAdsModule,AdsTests", "fields": )" + scripted + "}");
    }

    // Writes the loader; makes the server, the counters and the advert module (manager and
    // front on one node), all loaded from `profile`.
    void Start(const Corvel::Json::HashPtr& profile = Hash::FromString("{}")) {
        // Built from the names added so far, so an item added after Start is missing from the
        // loader.
        std::string list = "[";
        for (const std::string& name : names_) {
            if (list.size() > 1) list += ",";
            list += R"({"name": ")" + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" + name + "\"}";
        }
        WriteLoader(list + "]");
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& counters = Engine::SceneNode::Create("Counters");
        // The parent is set before the component is added, so whatever GameCounters does on being
        // added already finds AppModules above it. The Ads node below follows the same order.
        counters.transform().SetParent(&root.transform());
        counters_ = &counters.AddComponent<GameCounters>();
        Engine::SceneNode& node = Engine::SceneNode::Create("Ads");
        node.transform().SetParent(&root.transform());
        manager_ = &node.AddComponent<Ads::AdsManager>();
        ads_ = &node.AddComponent<Ads::GameAds>();
        Reload(profile);
    }
    // Needs the objects made by Start. The counters take the profile first, so the manager reloads
    // its entries over counters that already hold the new values.
    void Reload(const Corvel::Json::HashPtr& profile) {
        const ServerProfileData data(profile, "player");
        counters_->Reload(true, data);
        manager_->Reload(false, data);
    }
    // Profile keys of AdsAttempts: its count, and its last use and refill `ago` seconds ago.
    static Engine::DateTime Ago(double seconds) { return kNow.AddTicks(-static_cast<int64_t>(seconds * 10'000'000.0)); }
    // Ago counts 10,000,000 ticks to the second. Attempts(2, 10, 10) therefore gives a count of 2
    // with last use and refill both at 03:03:55, ten seconds before kNow. The keys are the item's
    // name, "@" and the value's name.
    static Corvel::Json::HashPtr Attempts(int count, double usedAgo, double refilledAgo) {
        auto profile = Hash::FromString("{}");
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@count", count);
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@lastUsage", Ago(usedAgo));
        Corvel::Json::JsonValuesUtils::Set(profile, "AdsAttempts@refreshTime", Ago(refilledAgo));
        return profile;
    }
    static Engine::Ref<Ads::AdsTargetInfo> Target(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Ads::AdsTargetInfo>(name);
    }
    // The index follows the manager's list and not the order of AddProvider calls, since items the
    // manager leaves out take no place. Returns null past the end or for a module of another type.
    ScriptedAdsModule* Provider(size_t index = 0) {
        const auto modules = manager_->modules();
        return index < modules.size() ? dynamic_cast<ScriptedAdsModule*>(modules[index].get()) : nullptr;
    }
    static Texts Names(const std::vector<Engine::Ref<Ads::AdsModuleInfo>>& items) {
        Texts names;
        // A null item becomes "none", so a gap in the list shows up as a failed comparison instead
        // of a crash.
        for (const auto& item : items) names.push_back(item ? item->name() : "none");
        return names;
    }

    Texts names_;
    ScriptedGameServer* server_ = nullptr;
    GameCounters* counters_ = nullptr;
    Ads::AdsManager* manager_ = nullptr;
    Ads::GameAds* ads_ = nullptr;
};

TEST_F(AdsTest, TheManagerMakesProvidersOfEnabledSupportedItemsInRegistryOrder) {
    // Off and Elsewhere carry both advert flags on purpose: if the manager counted either,
    // hasInterstitialAdsModule would turn true below.
    AddProvider("Off", R"({"enabled": false, "rewardedAds": true, "interstitialAds": true})", "{}");
    AddProvider("Elsewhere", R"({"rewardedAds": true, "interstitialAds": true, "appPlatforms": {"platformSettings":
        [{"platformInfo": {"itemName": "Android", "itemGuid": ""}, "runtime": true, "editor": false}]}})",
                "{}");
    // Zed is added before Alpha, so a list sorted by name would fail the order check.
    AddProvider("Zed", R"({"rewardedAds": true})", "{}");
    AddProvider("Alpha", "{}", R"({"initialized": true})");
    Start();
    EXPECT_EQ(Names(manager_->moduleInfoList()), (Texts{"Zed", "Alpha"}));
    for (const auto& provider : manager_->modules()) {
        ASSERT_TRUE(provider);
        // Providers hang below the manager's own node.
        EXPECT_EQ(provider->transform().parent(), &manager_->transform());
    }
    // Only the provider not yet initialised is started.
    EXPECT_EQ(Calls(), Texts{"Initialize Zed"});
    // The disabled and the foreign providers count for neither flag.
    EXPECT_TRUE(manager_->hasRewardedAdsModule());
    // Zed has rewardedAds and Alpha has no flag, so the accepted providers leave this one false.
    EXPECT_FALSE(manager_->hasInterstitialAdsModule());

    // Every target item has its entry; an item of another registry has none.
    for (const char* name : {"AdsCoins", "NoCounter", "OddCounter"}) {
        // OddCounter and NoCounter get entries too; lacking a usable counter shows in the
        // attempts, not in the lookup.
        const Ads::AdsTargetEntry* entry = manager_->GetTargetEnrty(Target(name).get());
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->info, Target(name));
    }
    EXPECT_EQ(manager_->GetTargetEnrty(nullptr), nullptr);

    // Ready when any provider is.
    EXPECT_FALSE(manager_->IsReady(Target("AdsCoins").get()));
    // Index 1 is Alpha here. Zed stays unready, so one ready provider is enough.
    Provider(1)->ready = true;
    EXPECT_TRUE(manager_->IsReady(Target("AdsCoins").get()));
}

TEST_F(AdsTest, WithoutProvidersNoTargetIsReadyAndEveryAdvertIsRefused) {
    // Full attempts and a cooldown long past leave the missing provider as the reason for refusing
    // AdsCoins.
    Start(Attempts(5, 1000, 1000));
    EXPECT_TRUE(manager_->modules().empty());
    EXPECT_FALSE(manager_->hasRewardedAdsModule());
    for (const char* name : {"AdsCoins", "NoCounter", "OddCounter"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(manager_->IsReady(Target(name).get()));
        ads_->ShowAds(Target(name),
                      server_->CreateCommand(*Corvel::DB::DBList::GetItem<GameServerCommandInfo>("ClaimAdsReward")));
        // The message holds the target's own text, so a count of 1 is per target. NoCounter and
        // OddCounter get this error as well, not one about attempts.
        EXPECT_EQ(Count(LogType::Error, "No ads module for target: " + Target(name)->ToString()), 1);
        EXPECT_FALSE(ads_->showing());
    }
    EXPECT_TRUE(server_->sent().empty());
}

TEST_F(AdsTest, AnEntryTakesItsAttemptsFromTheCounterOnTheServerClock) {
    Start();
    struct Case {
        const char* label;
        int count;
        double usedAgo;
        double refilledAgo;
        int attempts;
        float cooldown;
        bool canUse;
    };
    // With attempts left, the usage cooldown decides: 30 - 10 = 20 s, and after 40 s nothing
    // remains. With none left, the refill decides: 3600 - 100 = 3500 s, although the last use is
    // far more than 30 s back.
    const Case cases[] = {
        {"two left, used 10 s ago", 2, 10, 10, 2, 20, false},
        {"two left, used 40 s ago", 2, 40, 40, 2, 0, true},
        {"none left", 0, 100, 100, 0, 3500, false},
    };
    // The reference is kept across the reloads below, so the manager has to update its entries in
    // place and not rebuild them.
    const Ads::AdsTargetEntry& entry = *manager_->GetTargetEnrty(Target("AdsCoins").get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Reload(Attempts(c.count, c.usedAgo, c.refilledAgo));
        EXPECT_EQ(entry.attempts(), c.attempts);
        // Clamped at zero, because the check accepts a negative value for a cooldown that has
        // already passed.
        EXPECT_NEAR(std::max(entry.cooldownLeft(), 0.0f), c.cooldown, 0.5f);
        EXPECT_EQ(entry.canUseAttempt(), c.canUse);
    }
    // The last use follows its profile key on every reload.
    auto profile = Hash::FromString("{}");
    Corvel::Json::JsonValuesUtils::Set(profile, "AdsCoins@lastUsage", Ago(60));
    Reload(profile);
    EXPECT_EQ(entry.lastUsage, Ago(60));
    // A profile without the key sets the last use back to MinValue; the time from the previous
    // profile must not survive.
    Reload(Hash::FromString("{}"));
    EXPECT_EQ(entry.lastUsage, Engine::DateTime::MinValue);
}

TEST_F(AdsTest, AnEntryWithoutARefreshableCounterHasNoAttemptsAndOneError) {
    // The five attempts belong to AdsAttempts, which neither target below uses, so none of them
    // may appear in their entries.
    Start(Attempts(5, 1000, 1000));
    for (const char* name : {"NoCounter", "OddCounter"}) {
        SCOPED_TRACE(name);
        const Ads::AdsTargetEntry& entry = *manager_->GetTargetEnrty(Target(name).get());
        EXPECT_EQ(entry.attempts(), 0);
        EXPECT_EQ(entry.cooldownLeft(), 0.0f);
        EXPECT_FALSE(entry.canUseAttempt());
        EXPECT_FALSE(entry.attemptsCounter());
        // Four queries were made on the entry by now, yet the error is logged once.
        EXPECT_EQ(Count(LogType::Error, std::string("No refreshable attempts counter for the ads target ") + name), 1);
    }
}

// The front over one scripted provider, the target AdsCoins and its command, recording the
// events, the failure callback and the command's own callback in one list.
class GameAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Ready and already initialised, so no "Initialize" entry gets into the call list. Tests
        // call Start themselves, after this provider is in place.
        AddProvider("Scripted", R"({"rewardedAds": true})", R"({"ready": true, "initialized": true})");
        Ads::GameAds::adsShowedSuccess.Add(
            [](Engine::Ref<Ads::AdsTargetInfo> target) { Calls().push_back("adsShowedSuccess " + target->name()); });
        Ads::GameAds::adsRewardClaimed.Add(
            [](Engine::Ref<Ads::AdsTargetInfo> target) { Calls().push_back("adsRewardClaimed " + target->name()); });
        Ads::GameAds::rewardedAdsShowed.Add([] { Calls().push_back("rewardedAdsShowed"); });
    }
    // Makes a fresh command on each call and needs Start to have run. The "item" value is set
    // beforehand so that a test can check it is still there once the front has added its token.
    Corvel::Server::ServerCommandPtr Command() {
        auto command = server_->CreateCommand(*Corvel::DB::DBList::GetItem<GameServerCommandInfo>("ClaimAdsReward"));
        command->data->SetValue("item", Engine::Any(std::string("AdsCoins")));
        command->callback = [] { Calls().push_back("callback"); };
        return command;
    }
    void Show(const Corvel::Server::ServerCommandPtr& command) {
        ads_->ShowAds(Target("AdsCoins"), command, [] { Calls().push_back("adsFailed"); });
    }
    // The calls after the provider's "show AdsCoins".
    static Texts AfterShow() {
        // The flag is updated after the push, so the first "show AdsCoins" is itself left out. The
        // list is empty if no advert was shown.
        Texts after;
        bool shown = false;
        for (const std::string& call : Calls()) {
            if (shown) after.push_back(call);
            shown = shown || call == "show AdsCoins";
        }
        return after;
    }
};

TEST_F(GameAdsTest, ARefusedTargetLeavesNoTrace) {
    struct Case {
        const char* label;
        bool ready;
        Corvel::Json::HashPtr profile;
        std::string error;
    };
    // Attempts(3, 10, 10) still has 20 s of usage cooldown to run, and Attempts(0, 100, 100) waits
    // for its refill; both are refused with the same text.
    const Case cases[] = {
        // The provider comes first: with none ready the counter is not looked at.
        {"no provider ready, cooldown running", false, Attempts(3, 10, 10), "No ads module for target: "},
        {"no provider ready, attempts left", false, Attempts(3, 100, 100), "No ads module for target: "},
        {"cooldown running", true, Attempts(3, 10, 10), "Ads target cooldown"},
        {"no attempts left", true, Attempts(0, 100, 100), "Ads target cooldown"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Calls().clear();
        Reload(c.profile);
        Provider()->ready = c.ready;
        // The cooldown error is a fixed text, while the provider error ends with the target's own
        // text, which can be looked up once Start has written the loader.
        const std::string error = c.error == "Ads target cooldown" ? c.error : c.error + Target("AdsCoins")->ToString();
        // The log is not cleared between cases and two cases share each message, so the check is
        // for one more than before.
        const int32_t before = Count(LogType::Error, error);
        Show(Command());
        player.Step();
        EXPECT_EQ(Count(LogType::Error, error), before + 1);
        EXPECT_FALSE(ads_->showing());
        EXPECT_FALSE(Corvel::Brolt::Music::mute());
        // The list stays empty, which also means that a refusal does not call the failure callback
        // given to Show.
        EXPECT_EQ(Calls(), Texts{});
    }
    EXPECT_TRUE(server_->sent().empty());
}

TEST_F(GameAdsTest, AWatchedAdvertStartsTheCommandWithTheTargetAndTheViewToken) {
    Start(Attempts(5, 1000, 1000));
    ScriptedGameServer::Script script;
    script.answer = ScriptedGameServer::Answer::AfterFrames;
    script.frames = 2;
    // The script is keyed by the item's commandName, "claimAdsReward", not by the item name
    // ClaimAdsReward.
    server_->ScriptCommand("claimAdsReward", script);
    Show(Command());
    // Both hold before a frame has passed: the showing flag and the music mute are set inside the
    // ShowAds call.
    EXPECT_TRUE(ads_->showing());
    EXPECT_TRUE(Corvel::Brolt::Music::mute());
    player.Step();
    EXPECT_EQ(Calls(), Texts{"show AdsCoins"});
    // Nothing goes to the server while the advert is open; the command waits for Finish to report
    // success.
    EXPECT_TRUE(server_->sent().empty());
    Provider()->Finish(true, kToken);
    // Six frames leave room for the scripted answer, which takes two, and for the closing events
    // after it.
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_FALSE(ads_->showing());
    EXPECT_FALSE(Corvel::Brolt::Music::mute());
    // The order is the contract: success is announced before the command's answer, the command's
    // own callback comes next, and the two closing events follow.
    EXPECT_EQ(AfterShow(),
              (Texts{"adsShowedSuccess AdsCoins", "callback", "adsRewardClaimed AdsCoins", "rewardedAdsShowed"}));
    ASSERT_EQ(server_->sent().size(), 1u);
    const auto& sent = *server_->sent().front();
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*sent.data, "adsViewToken"), kToken);
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*sent.data, "item"), "AdsCoins");
    // The target's name travels in the command's options, apart from the view token and the item
    // in its data.
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*sent.options, "adsTarget"), "AdsCoins");
}

TEST_F(GameAdsTest, ACanceledAdvertCallsTheFailureAndSendsNothing) {
    Start(Attempts(5, 1000, 1000));
    Show(Command());
    player.Step();
    Provider()->Finish(false, "");
    for (int i = 0; i < 3; ++i) player.Step();
    EXPECT_TRUE(player.log().Contains(LogType::Log, "Ads canceled"));
    // adsRewardClaimed is raised on this path too, so a listener can't take it as proof of a
    // reward; rewardedAdsShowed is not raised.
    EXPECT_EQ(AfterShow(), (Texts{"adsFailed", "adsRewardClaimed AdsCoins"}));
    EXPECT_TRUE(server_->sent().empty());
    EXPECT_FALSE(ads_->showing());
    EXPECT_FALSE(Corvel::Brolt::Music::mute());
}

TEST_F(GameAdsTest, AFailingCommandIsWaitedForAndTheAdvertStillEnds) {
    Start(Attempts(5, 1000, 1000));
    ScriptedGameServer::Script script;
    script.answer = ScriptedGameServer::Answer::AfterFrames;
    script.frames = 2;
    // The reply arrives normally but says the command failed, so this covers a refusal by the
    // server and not a lost answer.
    script.reply = [](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": false, "error": "Cooldown", "errorCode": 409})");
    };
    server_->ScriptCommand("claimAdsReward", script);
    Show(Command());
    player.Step();
    Provider()->Finish(true, kToken);
    player.Step();
    // Sent and not yet answered: the advert waits for it.
    EXPECT_EQ(server_->sent().size(), 1u);
    EXPECT_TRUE(ads_->showing());
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_FALSE(ads_->showing());
    EXPECT_FALSE(Corvel::Brolt::Music::mute());
    const Texts after = AfterShow();
    // Stops the test here if the list is too short, since end() - 2 below would otherwise point
    // before its start.
    ASSERT_GE(after.size(), 2u);
    // The same two events close a successful advert, so they tell that it ended and not that the
    // command succeeded. What comes before them is left open.
    EXPECT_EQ(Texts(after.end() - 2, after.end()), (Texts{"adsRewardClaimed AdsCoins", "rewardedAdsShowed"}));
}

TEST_F(GameAdsTest, ASecondAdvertInTheSameFrameIsRefused) {
    Start(Attempts(5, 1000, 1000));
    Show(Command());
    const auto second = Command();
    bool secondStarted = false;
    second->callback = [&secondStarted] { secondStarted = true; };
    // No frame lies between the two calls, so the front must already count as showing when the
    // first call returns.
    Show(second);
    EXPECT_EQ(Count(LogType::Warning, "Already showing"), 1);
    Provider()->Finish(true, kToken);
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_EQ(server_->sent().size(), 1u);
    // The refused command is dropped, not queued: its callback stays uncalled even after the first
    // advert has ended.
    EXPECT_FALSE(secondStarted);
    // Once it has ended, the next is taken.
    Reload(Attempts(4, 1000, 1000));
    // The reloaded profile has attempts left and its cooldown behind it, so a refusal here could
    // come only from state left by the first advert or from the provider.
    Show(Command());
    EXPECT_TRUE(ads_->showing());
}

}  // namespace AdsTests
